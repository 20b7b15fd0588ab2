#pragma once
// The interface's language. The program's messages are English in the code and
// the core (kinds and arguments, see data/error.h); a Russian translation,
// compiled into the program, words them unless English is asked for.

#include <QString>
#include <optional>
#include <string>

#include "data/error.h"

class QCoreApplication;

namespace quorvane {

// English when --lang says "en", or, without --lang, when the first entry of
// LANGUAGE (a colon-separated list, as gettext reads it) is English.
bool EnglishWanted(const std::optional<std::string>& langOption, const char* languageVariable);

// Loads the program's Russian translation and Qt's own into the application,
// unless english. A translation that is missing or cannot be read leaves the
// English texts, without a word. qmFile: the program's translation, by default
// the one compiled in. Gives whether the program's translation is in use.
bool InstallTranslations(QCoreApplication& app, bool english, const QString& qmFile = {});

// The message in the interface's language, causes and reasons included.
QString MessageText(const Message& message);

// The translation context of the message kinds and of the errno reasons.
inline constexpr const char* kMessageContext = "Message";
inline constexpr const char* kReasonContext = "Reason";

}  // namespace quorvane
