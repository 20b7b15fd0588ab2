#pragma once
// File names are bytes: a pile unzipped from another system may hold names
// that are no UTF-8 (Windows-1251, say). These keep every byte from the
// command line to the file system; EscapeForTerminal shows such names.

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace quorvane {

// The arguments as text that keeps every byte: UTF-8 decodes as usual, and a
// byte that is no part of UTF-8 becomes the lone surrogate U+DC00 + byte, which
// no real text holds. ArgumentBytes gives the bytes back.
QStringList ArgumentsKeepingBytes(int argc, char** argv);
std::string ArgumentBytes(const QString& argument);

}  // namespace quorvane
