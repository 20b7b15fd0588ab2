#pragma once
// The interface's language, Russian whatever the desktop's. The program's
// messages are English in the code and the core (kinds and arguments, see
// data/error.h); a Russian translation, compiled into the program, words them.

#include <QString>

#include "data/error.h"

class QCoreApplication;

namespace quorvane {

// Makes the interface Russian whatever LANG, LANGUAGE and LC_* say: the locale
// (Qt's own dialogs write dates and sizes in it), Qt's own Russian and the
// program's. A translation that is missing or cannot be read leaves its English
// texts, without a word. qmFile: the program's translation, by default the one
// compiled in. Gives whether the program's translation is in use.
bool InstallRussian(QCoreApplication& app, const QString& qmFile = {});

// The message in the interface's language, causes and reasons included.
QString MessageText(const Message& message);

// The translation context of the message kinds and of the errno reasons.
inline constexpr const char* kMessageContext = "Message";
inline constexpr const char* kReasonContext = "Reason";

}  // namespace quorvane
