#include "mainwindow/command_set.h"

#include <QAction>
#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <cstring>
#include <iterator>

#include "exercise/stage_model.h"
#include "mainwindow/main_window.h"
#include "mainwindow/scale_switcher.h"

namespace quorvane {

namespace {

// When a command can be chosen.
enum class Enablement {
  Always,
  EditorUnlocked,   // the editor's password was entered
  ExamplesAllowed,  // the lab shows the examples, or the editor is unlocked
  EditingRecord,    // a trigger is being authored or edited
  VariantsEnabled,  // the lab gives individual variants
  VariantWorked,    // a variant's exercise is on the worksheet
  ScaleLarger,      // the next size up has room and loses nothing
  ScaleSmaller,     // the same for the next size down
  ScaleNormal,      // the same for 100 %
};

struct Command {
  const char* name;           // objectName
  const char* menu;           // its menu's objectName; nullptr: the window's own
  const char* text;           // "&" before the mnemonic
  QKeyCombination key;        // Qt::Key_unknown for none
  QKeyCombination otherKey;   // a second shortcut
  const char* statusTip;      // while it can be chosen
  void (MainWindow::*run)();  // nullptr for a help command
  const char* helpTopic;      // the topic a help command opens
  Enablement enabled;
};

struct MenuEntry {
  const char* name;
  const char* parent;  // nullptr: on the menu bar
  const char* text;
  bool toolTips;  // its commands show their status tip as a tool tip
};

// A menu is made where its first command is.
constexpr MenuEntry kMenus[] = {
    {"N1", nullptr, "&Файл", false},
    {"N5", "N1", "&Редактирование базы", false},
    {"N6", nullptr, "&Выполнение", false},
    // Qt 6.4 scales whole programs, not windows: a step starts the program again.
    {"N32", nullptr, "В&ид", true},
    {"N4", nullptr, "&Помощь", false},
};

constexpr QKeyCombination kNone = Qt::Key_unknown;
using E = Enablement;
using W = MainWindow;

// name, menu, text, shortcuts, status tip, function, help topic, enabled
constexpr Command kCommands[] = {
    {"N2", "N1", "&Экспортировать результат в файл", kNone, kNone, nullptr, &W::exportWorksheet,
     nullptr, E::Always},
    {"N16", "N5", "&Добавить триггер", kNone, kNone, nullptr, &W::addTrigger, nullptr,
     E::EditorUnlocked},
    {"N18", "N5", "&Редактировать триггер", kNone, kNone, nullptr, &W::editTrigger, nullptr,
     E::EditorUnlocked},
    // A menu item, not a button: a 3-input worksheet leaves no room beside Accept.
    {"N24", "N5", "Заполнить по &таблице переходов", Qt::CTRL | Qt::Key_T, kNone, nullptr,
     &W::fillFromFullTable, nullptr, E::EditingRecord},
    {"N19", "N5", "&Удалить триггер", kNone, kNone, nullptr, &W::deleteTrigger, nullptr,
     E::EditorUnlocked},
    {"N22", "N5", "&Изменить пароль", kNone, kNone, nullptr, &W::changePassword, nullptr,
     E::EditorUnlocked},
    {"N23", "N5", "&Настройки лаборатории", kNone, kNone, nullptr, &W::openLabSettings, nullptr,
     E::EditorUnlocked},
    {"N17", "N5", "&Ввести пароль", kNone, kNone, nullptr, &W::enterPassword, nullptr, E::Always},
    {"N20", "N1", "Прекратить &заполнение", kNone, kNone, nullptr, &W::stopFilling, nullptr,
     E::Always},
    {"N3", "N1", "В&ыход", kNone, kNone, nullptr, &W::quit, nullptr, E::Always},

    {"N7", "N6", "&Синхронный", kNone, kNone, nullptr, &W::chooseSynchronous, nullptr, E::Always},
    {"N8", "N6", "&Асинхронный", kNone, kNone, nullptr, &W::chooseAsynchronous, nullptr, E::Always},
    {"N25", "N6", "&Индивидуальный вариант…", kNone, kNone, nullptr, &W::openVariant, nullptr,
     E::VariantsEnabled},
    {"N29", "N6", "&Задание варианта", kNone, kNone, nullptr, &W::showTaskCard, nullptr,
     E::VariantWorked},

    {"N26", "N32", "&Крупнее", Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal,
     "Показать окна крупнее; программа запустится заново", &W::showLarger, nullptr, E::ScaleLarger},
    {"N27", "N32", "&Мельче", Qt::CTRL | Qt::Key_Minus, kNone,
     "Показать окна мельче; программа запустится заново", &W::showSmaller, nullptr,
     E::ScaleSmaller},
    {"N28", "N32", "&Обычный размер", Qt::CTRL | Qt::Key_0, kNone, "Показать окна в размере 100 %",
     &W::showNormalSize, nullptr, E::ScaleNormal},

    {"N10", "N4", "&Общие сведения", kNone, kNone, nullptr, nullptr, "common", E::Always},
    {"RS1", "N4", "&RS-триггер", kNone, kNone, nullptr, nullptr, "rs1vrs2vrs3vrs4vrs5", E::Always},
    {"CT1", "N4", "&CT-триггер", kNone, kNone, nullptr, nullptr, "ct1vct2vct3vct4", E::Always},
    {"N11", "N4", "&Пример триггеров", kNone, kNone, nullptr, &W::openExample, nullptr,
     E::ExamplesAllowed},
    {"N12", "N4", "&Сокращённая таблица переходов", kNone, kNone, nullptr, nullptr, "stp",
     E::Always},
    {"N13", "N4", "&Матрица переходов триггера", kNone, kNone, nullptr, nullptr, "matrvmatr2",
     E::Always},
    {"N14", "N4", "Составление &графа переходов", kNone, kNone, nullptr, nullptr, "grafvgraf2",
     E::Always},
    {"N15", "N4", "Минимизация с помощью карт &Карно", kNone, kNone, nullptr, nullptr,
     "karnovfunctvkarno3vfunct3", E::Always},
    {"N21", "N4", "О &заполнении формы", kNone, kNone, nullptr, nullptr, "infovinfo2", E::Always},
    {"N9", "N4", "Об &авторах", kNone, kNone, nullptr, nullptr, "about", E::Always},

    // F1, in no menu: the help at the page of the open stage.
    {"HelpF1", nullptr, nullptr, Qt::Key_F1, kNone, nullptr, &W::helpForStage, nullptr, E::Always},
};

const MenuEntry& FindMenuEntry(const char* name) {
  for (const MenuEntry& menu : kMenus)
    if (std::strcmp(menu.name, name) == 0) return menu;
  qFatal("no menu %s", name);
}

struct Availability {
  bool enabled;
  QString refusal;  // why not, where the rule can tell
};

Availability Evaluate(Enablement rule, const CommandContext& context) {
  const ExerciseState& state = context.state;
  auto scaleStep = [&](ScaleSwitcher::Step step) {
    const QString refusal = context.scale.Refusal(context.scale.Target(step));
    return Availability{refusal.isEmpty(), refusal};
  };
  switch (rule) {
    case Enablement::Always:
      break;
    case Enablement::EditorUnlocked:
      return {context.editorUnlocked, {}};
    case Enablement::ExamplesAllowed:
      return {context.editorUnlocked || state.Settings.ExamplesEnabled, {}};
    case Enablement::EditingRecord:
      return {state.EditingRecord, {}};
    case Enablement::VariantsEnabled:
      if (state.Settings.Variants.Enabled) return {true, {}};
      return {false, QStringLiteral("Индивидуальные варианты не включены")};
    case Enablement::VariantWorked:
      return {state.Exercising && state.Student.variant > 0 && !state.Stage.IsNone(), {}};
    case Enablement::ScaleLarger:
      return scaleStep(ScaleSwitcher::Step::Larger);
    case Enablement::ScaleSmaller:
      return scaleStep(ScaleSwitcher::Step::Smaller);
    case Enablement::ScaleNormal:
      return scaleStep(ScaleSwitcher::Step::Normal);
  }
  return {true, {}};
}

}  // namespace

CommandSet::CommandSet(MainWindow& window) : m_window(window) {
  m_window.menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  for (const Command& command : kCommands) {
    QAction* action = nullptr;
    if (command.menu) {
      action = Menu(command.menu)->addAction(QString::fromUtf8(command.text));
    } else {
      action = new QAction(&m_window);
      m_window.addAction(action);
    }
    action->setObjectName(QString::fromLatin1(command.name));
    QList<QKeySequence> shortcuts;
    for (QKeyCombination key : {command.key, command.otherKey})
      if (key != kNone) shortcuts << QKeySequence(key);
    if (!shortcuts.isEmpty()) action->setShortcuts(shortcuts);
    if (command.run) {
      QObject::connect(action, &QAction::triggered, &m_window, command.run);
    } else {
      const QString topic = QString::fromLatin1(command.helpTopic);
      MainWindow* window = &m_window;
      QObject::connect(action, &QAction::triggered, window,
                       [window, topic] { window->OpenHelpTopic(topic); });
    }
    m_actions.push_back(action);
  }
}

QMenu* CommandSet::Menu(const char* name) {
  for (const auto& [made, menu] : m_menus)
    if (std::strcmp(made, name) == 0) return menu;
  const MenuEntry& row = FindMenuEntry(name);
  const QString text = QString::fromUtf8(row.text);
  QMenu* menu = row.parent ? Menu(row.parent)->addMenu(text) : m_window.menuBar()->addMenu(text);
  menu->setObjectName(QString::fromLatin1(row.name));
  if (row.toolTips) menu->setToolTipsVisible(true);
  m_menus.emplace_back(row.name, menu);
  return menu;
}

void CommandSet::Follow(const CommandContext& context) {
  for (std::size_t k = 0; k < std::size(kCommands); ++k) {
    const Command& command = kCommands[k];
    if (command.enabled == Enablement::Always) continue;
    const Availability now = Evaluate(command.enabled, context);
    QAction* action = m_actions[k];
    action->setEnabled(now.enabled);
    const QString tip =
        now.enabled ? QString::fromUtf8(command.statusTip ? command.statusTip : "") : now.refusal;
    action->setStatusTip(tip);
    if (command.menu && FindMenuEntry(command.menu).toolTips) action->setToolTip(tip);
  }
}

}  // namespace quorvane
