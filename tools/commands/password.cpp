// password and default-password: the editor password of a library, and the one
// in force where a library has none.

#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "data/password_store.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "tools/commands/commands.h"
#include "tools/record_text.h"
#include "tools/tool_common.h"

namespace quorvane {

namespace {

// The default password is cut to this many bytes before hashing. ReadPassword hands over a
// single-byte code page, so a byte is also a character and the cut splits none.
constexpr std::size_t kMaxPassword = 255;

// Echo stays off only while a line is read; an interrupt puts it back.
termios g_savedTerminal;
// Puts the saved terminal state back, then restores the signal's default action and raises it
// again, so that the process still ends as interrupted and its parent sees that, not a normal
// exit.
void RestoreTerminal(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

std::string ReadHiddenLine(const char* prompt) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  // The state is saved before the handler is installed, because the handler writes back whatever
  // g_savedTerminal holds.
  tcgetattr(STDIN_FILENO, &g_savedTerminal);
  termios quiet = g_savedTerminal;
  // Echo is the one flag cleared: line editing and the interrupt key work as before while the
  // password is typed.
  quiet.c_lflag &= tcflag_t(~ECHO);
  // The handler goes in before echo goes off; the other way round, an interrupt between the two
  // calls would leave the shell silent.
  auto previous = std::signal(SIGINT, RestoreTerminal);
  // TCSAFLUSH also drops input typed ahead, so keys pressed before the prompt do not become part
  // of the password.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string line;
  // The outcome is kept and thrown on only below, once the terminal and the old handler are back;
  // throwing here would leave echo off.
  const bool got = bool(std::getline(std::cin, line));
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
  std::signal(SIGINT, previous);
  // The Enter key was not echoed, so the line is ended by hand, on standard error like the prompt.
  std::fputs("\n", stderr);
  if (!got) throw ToolError("no password was entered");
  return line;
}

// The password in the program's code page: asked twice without echo on a
// terminal, otherwise the first line of standard input. Never an argument, so
// it shows in no process list.
std::string ReadPassword(const char* prompt) {
  std::string line;
  if (isatty(STDIN_FILENO)) {
    line = ReadHiddenLine(prompt);
    if (ReadHiddenLine("Once more: ") != line)
      throw ToolError("the two entries differ; nothing was changed");
  } else if (!std::getline(std::cin, line)) {
    throw ToolError("no password on standard input");
  }
  // A line piped in with a CR LF ending loses its CR: "abc\r" becomes "abc". A lone "\r" becomes
  // empty and is refused next.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // An empty password would unlock nothing.
  if (line.empty()) throw ToolError("the password must not be empty; nothing was changed");
  // The decoder object remembers malformed bytes for hasError; a plain conversion would swap in
  // replacement characters and a different password would be hashed.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArray::fromStdString(line));
  if (utf8.hasError()) throw ToolError("the password is not UTF-8 text");
  return ToCp1251(text, "the password");
}

class Password : public Command {
 public:
  Password()
      : Command("password", "LIBRARY", "set the editor password of a library",
                "Sets the editor password of a library: the salted hash of the lower-cased "
                "password goes into ASYNC/10000.trg. On a terminal it is asked twice without "
                "echo; otherwise the first line of standard input is taken.") {
    AddArgument("LIBRARY", "The library folder (holding ASYNC).");
  }

 private:
  int Execute(const QCommandLineParser&, const QStringList& arguments) const override {
    const QString library = arguments.front();
    // The folder is checked before the prompt, so a mistyped path fails before a password is typed
    // twice.
    if (!QFileInfo(library + "/" + QLatin1String(kAsyncFolder.data())).isDir())
      throw ToolError(library.toStdString() + " has no ASYNC folder");
    const std::string password = ReadPassword("New editor password: ");
    EditorPasswordStore store(Bytes(QFileInfo(library).absoluteFilePath()), std::nullopt);
    const SaveResult saved = store.ChangeEditorPassword(password);
    // For display only: the constant's backslashes become slashes and doubled separators are
    // cleaned away.
    const QString file = QDir::cleanPath(
        library + "/" + QString::fromLatin1(kPasswordFile.data()).replace('\\', '/'));
    Print(file + ": editor password set\n");
    // A save that went through can still carry a warning; it is passed on and the exit status
    // stays 0.
    ReportWarning(file, saved);
    return 0;
  }
};

class DefaultPassword : public Command {
 public:
  DefaultPassword()
      : Command("default-password", "", "store the hashed default password in the settings",
                "Stores the hashed DefaultEditorPassword in the program's settings: the "
                "password in force while a library has no password file. Asked twice "
                "without echo on a terminal; otherwise the first line of standard input.") {
    Takes(0, 0);
  }

 private:
  int Execute(const QCommandLineParser&, const QStringList&) const override {
    std::string password = ReadPassword("Default editor password: ");
    // The program lower-cases every entry; a capital here could never be matched.
    if (password != AsciiLower(password))
      throw ToolError(
          "the program lower-cases every entry, so a password with capital Latin "
          "letters could never be entered; type it in lower case");
    // A shorter password keeps its length, since min picks the smaller: 12 bytes stay 12, 300
    // become 255.
    password.resize(std::min(password.size(), kMaxPassword));
    QSettings settings("Quorvane", "Quorvane");
    settings.setValue("DefaultEditorPassword",
                      QString::fromLatin1(EditorPasswordStore::MakeHashedLine(password)));
    // setValue alone only changes the object in memory. Syncing here makes a failed write show in
    // status(), before success is printed.
    settings.sync();
    if (settings.status() != QSettings::NoError)
      throw ToolError("cannot write " + settings.fileName().toStdString());
    Print(settings.fileName() + ": default editor password stored\n");
    return 0;
  }
};

}  // namespace

std::unique_ptr<Command> PasswordCommand() { return std::make_unique<Password>(); }
std::unique_ptr<Command> DefaultPasswordCommand() { return std::make_unique<DefaultPassword>(); }

}  // namespace quorvane
