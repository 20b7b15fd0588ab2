#pragma once
// The main window's commands, each declared once in the table of
// command_set.cpp: its object name, its text with the mnemonic, its shortcuts,
// its status tip, the window's function it calls and the rule that enables it.
// The menu bar is built from the table in its order; Follow sets every
// command's state from the exercise's, in one place.

#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace quorvane {

class ExerciseState;
class MainWindow;
class ScaleSwitcher;

// What the commands' rules read.
struct CommandContext {
  const ExerciseState& state;
  bool editorUnlocked;
  const ScaleSwitcher& scale;
};

class CommandSet {
 public:
  // Builds the window's menu bar, each command connected to its function.
  explicit CommandSet(MainWindow& window);
  CommandSet(const CommandSet&) = delete;
  CommandSet& operator=(const CommandSet&) = delete;

  // Every command enabled by its rule; where the rule says why a command
  // cannot be chosen, its status tip says it.
  void Follow(const CommandContext& context);

 private:
  // The menu of that objectName, made and put in its place at the first call.
  QMenu* Menu(const char* name);

  MainWindow& m_window;
  std::vector<std::pair<const char*, QMenu*>> m_menus;
  std::vector<QAction*> m_actions;  // by the table's rows
};

}  // namespace quorvane
