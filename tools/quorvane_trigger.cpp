// quorvane-trigger: the workbench for the teachers who keep a trigger library.
// It shows, checks, derives and makes trigger files, sets the editor password
// and the lab's settings, and reads the variants and the hand-ins of a lab.
// Each command declares itself in tools/commands/; this file lists them.

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <exception>

#include "tools/command.h"
#include "tools/commands/commands.h"
#include "tools/host_bytes.h"
#include "tools/tool_common.h"

using namespace quorvane;

namespace {

// In the order the usage lists them.
Commands AllCommands() {
  Commands commands;
  for (auto make : {ShowCommand, CheckCommand, DeriveCommand, NewCommand, PasswordCommand,
                    DefaultPasswordCommand, SettingsCommand, HandinsCommand, VariantsCommand})
    commands.push_back(make());
  return commands;
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file size limit a write fails with EFBIG and is reported; the
  // signal would kill the tool with a temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("quorvane-trigger");
  // Every byte of a file name reaches the commands, UTF-8 or not.
  const QStringList arguments = ArgumentsKeepingBytes(argc, argv);
  const QString name = arguments.value(1);
  const Commands commands = AllCommands();
  const QByteArray usage = ToolUsage(commands).toUtf8();
  if (name == "--help" || name == "-h" || name == "help") {
    std::fputs(usage.constData(), stdout);
    return 0;
  }
  const Command* command = FindCommand(commands, name);
  if (!command) {
    if (!name.isEmpty()) PrintError("unknown command \"" + name + "\"");
    std::fputs(usage.constData(), stderr);
    return kExitFailure;
  }
  try {
    return command->Run(arguments);
  } catch (const ToolError& error) {
    PrintError(QString::fromStdString(error.Text()));
  } catch (const std::exception& error) {
    PrintError(QString::fromUtf8(error.what()));
  }
  return kExitFailure;
}
