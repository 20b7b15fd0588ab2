#pragma once
// Shared pieces of the window tests: a temporary library, triggers written into
// it, the five windows made as the program makes them, and answering modal boxes.

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/password_store.h"
#include "data/trigger_record.h"
#include "exercise/stage_model.h"

namespace quorvane {
class MainWindow;
class AddTriggerDialog;
class TriggerChooser;
class PasswordDialog;
class HelpViewer;
}  // namespace quorvane

class QAction;

namespace testutil {

template <typename T>
T* Child(QObject* parent, const QString& name) {
  T* child = parent->findChild<T*>(name);
  if (!child) qFatal("no child %s", qPrintable(name));
  return child;
}

// A fresh library root with SYNC and ASYNC folders; the exercises kept for it
// go with it.
class TempLibrary {
 public:
  TempLibrary();
  ~TempLibrary();
  std::string Root() const { return m_dir.path().toStdString(); }
  QString Path(const QString& relative) const { return m_dir.filePath(relative); }

 private:
  QTemporaryDir m_dir;
};

// Answers of a worksheet by cell, in the record's order; empty cells stay empty.
struct TriggerWorksheet {
  std::string name;
  std::vector<std::string> inputs;  // 1..3 names
  std::vector<std::string> full;    // FullTable rows
  std::vector<std::string> reduced;
  std::vector<std::vector<std::string>> alphabet;  // [transition][input]
  std::vector<std::vector<std::string>> matrix;    // [input][transition]
  std::vector<std::string> arcs;                   // 4
  std::vector<std::vector<std::string>> karnaugh;  // [column][row]
  std::string formula;
};

TriggerWorksheet OneInputT();
TriggerWorksheet TwoInputRS();
TriggerWorksheet ThreeInputCJK();

quorvane::TriggerRecord MakeRecord(const TriggerWorksheet& sheet, const std::string& storedPath);
// Writes the trigger to root/storedPath.
void WriteTrigger(const std::string& root, const TriggerWorksheet& sheet,
                  const std::string& storedPath);

// The five windows, made in the program's order. The kept exercises go to Qt's
// test folder, never to the user's.
struct Program {
  explicit Program(const std::string& root,
                   std::optional<std::string> defaultPassword = std::nullopt);
  ~Program();
  quorvane::ExerciseState state;
  quorvane::EditorPasswordStore passwords;
  std::unique_ptr<quorvane::MainWindow> main;
  quorvane::AddTriggerDialog* add = nullptr;
  quorvane::TriggerChooser* chooser = nullptr;
  quorvane::PasswordDialog* password = nullptr;
  quorvane::HelpViewer* help = nullptr;
};

// Runs action on the next modal widget (other than `except`) once it is up; the
// caller owns the returned watcher and deletes it when done.
QTimer* WhenModal(std::function<void(QWidget*)> action, QWidget* except = nullptr);
// Runs command (which opens a modal box) and answers the box with action;
// returns the box's text (QMessageBox) or its window title.
QString AnswerModal(const std::function<void()>& command,
                    const std::function<void(QWidget*)>& action = {});
// The text of the information box command raises, closed with OK ("" if none came).
QString MessageOf(const std::function<void()>& command);

// The question about a kept exercise as it was asked.
struct ProgressQuestion {
  QString text;  // "" when none was asked
  QString caption;
  bool yesNo = false;       // exactly the buttons Yes and No
  bool yesDefault = false;  // Yes is the default button
  QString other;            // the text of any other modal box that came instead
};

// Runs command, which picks a trigger in the chooser, and answers the question
// about a kept exercise it may raise with Yes or No; returns the question's text.
QString AnswerProgressQuestion(QWidget* chooser, bool yes, const std::function<void()>& command,
                               ProgressQuestion* asked = nullptr);

// The box after the last stage, as the window shows it.
inline const QString kFinishedText = QStringLiteral(
    "Задание выполнено!\nСохраните работу: «Файл» → «Экспортировать результат в файл».");

// Fills stage k (1..7) of the main window with the worksheet's answers through
// the real controls, and presses Accept; returns the information box's text.
QString PassStage(quorvane::MainWindow& w, const TriggerWorksheet& t, int k);

// The main window's menu item by objectName.
QAction* Action(quorvane::MainWindow& w, const char* name);
// A menu item's text as the user reads it, without its mnemonic's "&".
QString Caption(const QAction* action);
// Opens the chooser through a menu command and picks row `row` of the shown group.
void Choose(quorvane::MainWindow& w, const char* command, int row);
// Selects the item `value` of a drop-down answer box.
void Pick(quorvane::MainWindow& w, const QString& name, const std::string& value);
// Types `value` into an emptied answer edit, key by key.
void Type(quorvane::MainWindow& w, const QString& name, const std::string& value);
// Puts `value` into the answer cell `name`, a drop-down box or an edit.
void Enter(quorvane::MainWindow& w, const QString& name, const std::string& value);
// Stage k's cells in use (objectName) with the sheet's answers, in keyboard order.
std::vector<std::pair<QString, std::string>> StageCells(const TriggerWorksheet& t, int k);
// Fills stage k's cells in use with the sheet's answers.
void FillStage(quorvane::MainWindow& w, const TriggerWorksheet& sheet, int k);
// Presses "Принять"; the text of the box it raised, "" for none.
QString Accept(quorvane::MainWindow& w);

}  // namespace testutil
