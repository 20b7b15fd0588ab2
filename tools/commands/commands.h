#pragma once
// The workbench's commands, one file each (a family in one) in tools/commands/.
// A new command is a file there, a line here and a line in the tool's list.

#include <memory>

#include "tools/command.h"

namespace quorvane {

std::unique_ptr<Command> ShowCommand();
std::unique_ptr<Command> CheckCommand();
std::unique_ptr<Command> DeriveCommand();
std::unique_ptr<Command> NewCommand();
std::unique_ptr<Command> PasswordCommand();
std::unique_ptr<Command> DefaultPasswordCommand();
std::unique_ptr<Command> SettingsCommand();
std::unique_ptr<Command> HandinsCommand();
std::unique_ptr<Command> VariantsCommand();

}  // namespace quorvane
