/*
 * Builds sample trigger worksheets, stores them as records in a temporary library, and drives the
 * main window as a user would. A worksheet supplies both the record that WriteTrigger saves and
 * the cell values that FillStage enters, so a stage can be filled with the stored answers. Modal
 * dialogs block the code that opens them, so their answers come from a polling timer that is
 * started before the command runs. Program creates the window and its dialogs and deletes the
 * dialogs before the window.
 */
#include "main_util.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "data/trigger_record.h"
#include "dialogs/add_trigger_dialog.h"
#include "dialogs/password_dialog.h"
#include "dialogs/trigger_chooser.h"
#include "help/help_viewer.h"
#include "mainwindow/main_window.h"
#include "mainwindow/progress_keeper.h"
#include "widgets/interface_language.h"

namespace testutil {

TempLibrary::TempLibrary() {
  QDir(m_dir.path()).mkdir(QStringLiteral("SYNC"));
  QDir(m_dir.path()).mkdir(QStringLiteral("ASYNC"));
}

// The destructor body runs before the members are destroyed, so Root() can still be used here to
// find the progress files.
TempLibrary::~TempLibrary() {
  for (const QString& file : quorvane::ProgressKeeper::FilesOf(Root())) QFile::remove(file);
}

TriggerWorksheet OneInputT() {
  TriggerWorksheet t;
  t.name = "T";
  t.inputs = {"T"};
  t.full = {"0", "1", "1", "0"};
  t.reduced = {"Q(t)", "nQ(t)"};
  t.alphabet = {{"0"}, {"1"}, {"1"}, {"0"}};
  t.matrix = {{"0", "1", "1", "0"}};
  t.arcs = {"T", "nT", "nT", "T"};
  t.karnaugh = {{"0", "1"}, {"1", "0"}};
  t.formula = "TnQvnTQ";
  return t;
}

TriggerWorksheet TwoInputRS() {
  TriggerWorksheet t;
  t.name = "RS";
  t.inputs = {"S", "R"};
  // Rows count up in binary over S, R and Q(t). Row 3 (0, 1, 1) is a reset and gives 0, while rows
  // 6 and 7 have S and R both set and hold X.
  t.full = {"0", "1", "0", "0", "1", "1", "X", "X"};
  t.reduced = {"Q(t)", "0", "1", "X"};
  // The outer index is the transition of Q, in the order 0-0, 0-1, 1-0, 1-1. Staying at 0 allows
  // SR = 00 or 01, hence "00" for S and "01" for R. The matrix below swaps the two indices: input
  // first, then transition.
  t.alphabet = {{"00", "01"}, {"1", "0"}, {"0", "1"}, {"01", "00"}};
  t.matrix = {{"0", "1", "0", "b2"}, {"b1", "0", "1", "0"}};
  t.arcs = {"SnR", "nR", "nS", "nSR"};
  // The outer index is Q(t); the inner one runs over SR as 00, 01, 11, 10, so the X cells come
  // third.
  t.karnaugh = {{"0", "0", "X", "1"}, {"1", "0", "X", "1"}};
  t.formula = "SvnRQ";
  return t;
}

TriggerWorksheet ThreeInputCJK() {
  // Synchronous JK: Q(t+1) = nC Q v C (J nQ v nK Q).
  TriggerWorksheet t;
  t.name = "CJK";
  t.inputs = {"C", "J", "K"};
  for (int row = 0; row < 16; ++row) {
    // The row number holds C, J, K and Q from the highest bit down. Row 13 (1101) keeps its 1
    // because K is 0; row 15 (1111) toggles to 0.
    const int c = row >> 3 & 1, j = row >> 2 & 1, k = row >> 1 & 1, q = row & 1;
    const int next = c ? ((j && !q) || (!k && q)) : q;
    t.full.push_back(next ? "1" : "0");
  }
  t.reduced = {"Q(t)", "Q(t)", "Q(t)", "Q(t)", "Q(t)", "0", "1", "nQ(t)"};
  t.alphabet = {{"0000011", "0011001", "0101010"},
                {"11", "10", "01"},
                {"11", "01", "11"},
                {"0000011", "0011001", "0101010"}};
  t.matrix = {{"b1", "1", "1", "b4"}, {"b2", "1", "b3", "b5"}, {"b3", "b2", "1", "nb4b6"}};
  t.arcs = {"CJnK", "nCvnK", "nCvnJ", "CK"};
  t.karnaugh = {
      {"0", "0", "0", "0"}, {"1", "1", "0", "1"}, {"1", "1", "1", "0"}, {"0", "0", "1", "0"}};
  t.formula = "nCQvCJnQvnKQ";
  return t;
}

quorvane::TriggerRecord MakeRecord(const TriggerWorksheet& sheet, const std::string& storedPath) {
  // Value initialisation gives the slots that a smaller sheet leaves unassigned a defined starting
  // state.
  quorvane::TriggerRecord r{};
  r.Name.Assign(sheet.name);
  r.FilePath.Assign(storedPath);
  // This is a prefix test: a path starting with "ASYNC" contains "SYNC" only at position 1, so it
  // yields 0.
  r.IsSynchronous = storedPath.rfind("SYNC", 0) == 0 ? 1 : 0;
  // The loops run to the sheet's own sizes, so a sheet must fit the record's fixed dimensions.
  for (size_t i = 0; i < sheet.inputs.size(); ++i) r.InputNames[i].Assign(sheet.inputs[i]);
  r.InputCount = std::uint8_t(sheet.inputs.size());
  auto& a = r.Answers;
  for (size_t k = 0; k < sheet.full.size(); ++k) a.FullTable[k].Assign(sheet.full[k]);
  for (size_t k = 0; k < sheet.reduced.size(); ++k) a.ReducedTable[k].Assign(sheet.reduced[k]);
  for (size_t t = 0; t < sheet.alphabet.size(); ++t)
    for (size_t i = 0; i < sheet.alphabet[t].size(); ++i)
      a.Alphabet[t][i].Assign(sheet.alphabet[t][i]);
  for (size_t i = 0; i < sheet.matrix.size(); ++i)
    for (size_t t = 0; t < sheet.matrix[i].size(); ++t) a.Matrix[i][t].Assign(sheet.matrix[i][t]);
  for (size_t k = 0; k < sheet.arcs.size(); ++k) a.GraphArcs[k].Assign(sheet.arcs[k]);
  for (size_t c = 0; c < sheet.karnaugh.size(); ++c)
    for (size_t row = 0; row < sheet.karnaugh[c].size(); ++row)
      a.Karnaugh[c][row].Assign(sheet.karnaugh[c][row]);
  a.Formula.Assign(sheet.formula);
  return r;
}

void WriteTrigger(const std::string& root, const TriggerWorksheet& sheet,
                  const std::string& storedPath) {
  quorvane::SaveTriggerRecord(root, MakeRecord(sheet, storedPath));
}

Program::Program(const std::string& root, std::optional<std::string> defaultPassword)
    : state(root), passwords(root, std::move(defaultPassword)) {
  // Switches QStandardPaths to its test locations before the window and dialogs are built.
  QStandardPaths::setTestModeEnabled(true);
  // The interface's language, as the program starts it: the messages in Russian.
  static const bool translated = quorvane::InstallRussian(*QCoreApplication::instance());
  if (!translated) qFatal("the Russian translation is not in the program");
  main = std::make_unique<quorvane::MainWindow>(state);
  add = new quorvane::AddTriggerDialog(state, *main);
  chooser = new quorvane::TriggerChooser(state, *main);
  password = new quorvane::PasswordDialog(state, passwords, *main);
  help = new quorvane::HelpViewer(main.get());
  main->AttachDialogs(add, chooser, password, help);
}

// The dialogs were built on the main window, so they go first, in reverse order of creation; the
// member main is destroyed only after this body ends.
Program::~Program() {
  delete help;
  delete password;
  delete chooser;
  delete add;
}

// Polls every 5 ms for a visible modal widget other than except, and calls action at most once.
// After 10 seconds it gives up silently. The timer fires only while events are processed, which a
// dialog's own event loop does. The caller owns the returned timer and must delete it.
QTimer* WhenModal(std::function<void(QWidget*)> action, QWidget* except) {
  auto* timer = new QTimer;
  // Shared ownership keeps the clock alive in the lambda after this function returns.
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout, [timer, elapsed, action, except] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool up = modal && modal != except && modal->isVisible();
    if (up || elapsed->elapsed() > 10000) {
      // Stopped before the action runs, because the action may process events itself and would
      // otherwise be entered again.
      timer->stop();
      if (up) action(modal);
    }
  });
  timer->start(5);
  return timer;
}

// Runs command and answers the first new modal widget it raises. Returns a message box's text,
// another dialog's title, or an empty string if nothing was caught. Without an action, a message
// box must have an Ok button to click; other widgets are closed.
QString AnswerModal(const std::function<void()>& command,
                    const std::function<void(QWidget*)>& action) {
  QString text;
  // A dialog already open must not be mistaken for the one the command raises.
  QWidget* before = QApplication::activeModalWidget();
  QTimer* timer = WhenModal(
      [&](QWidget* w) {
        // The text is read before the action, which may close the box.
        if (auto* box = qobject_cast<QMessageBox*>(w))
          text = box->text();
        else
          text = w->windowTitle();
        if (action)
          action(w);
        else if (auto* box = qobject_cast<QMessageBox*>(w))
          box->button(QMessageBox::Ok)->click();
        else
          w->close();
      },
      before);
  command();
  // A command that raised no box must not leave a watcher behind for the next one.
  delete timer;
  return text;
}

QString MessageOf(const std::function<void()>& command) { return AnswerModal(command); }

// The chooser is itself modal while the question is up, so it is passed as the widget to ignore. A
// different dialog is closed and noted in other, leaving the returned text empty.
QString AnswerProgressQuestion(QWidget* chooser, bool yes, const std::function<void()>& command,
                               ProgressQuestion* asked) {
  ProgressQuestion seen;
  QTimer* timer = WhenModal(
      [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || box->objectName() != QLatin1String("ProgressQuestion")) {
          seen.other = box ? box->text() : w->windowTitle();
          w->close();
          return;
        }
        seen.text = box->text();
        seen.caption = box->windowTitle();
        // Exact equality: a box with any further standard button gives false.
        seen.yesNo = box->standardButtons() == (QMessageBox::Yes | QMessageBox::No);
        seen.yesDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      },
      chooser);
  command();
  delete timer;
  if (asked) *asked = seen;
  return seen.text;
}

QString PassStage(quorvane::MainWindow& w, const TriggerWorksheet& t, int k) {
  FillStage(w, t, k);
  return Accept(w);
}

QAction* Action(quorvane::MainWindow& w, const char* name) {
  return Child<QAction>(&w, QString::fromLatin1(name));
}

// Strips the mnemonic marks, so "&Open" becomes "Open"; text() returns a copy, so the action keeps
// its own.
QString Caption(const QAction* action) { return action->text().remove(QLatin1Char('&')); }

// The row is zero-based. The lambda runs while trigger() is still blocked in the dialog, and
// clicking the button there is what lets it return.
void Choose(quorvane::MainWindow& w, const char* command, int row) {
  AnswerModal([&] { Action(w, command)->trigger(); },
              [row](QWidget* dialog) {
                auto* list = Child<QListWidget>(dialog, QStringLiteral("ListBox1"));
                list->setCurrentRow(row);
                Child<QToolButton>(dialog, QStringLiteral("SpeedButton1"))->click();
              });
}

void Pick(quorvane::MainWindow& w, const QString& name, const std::string& value) {
  auto* box = Child<QComboBox>(&w, name);
  // A value not in the list gives index -1, which leaves the box with no selection.
  box->setCurrentIndex(box->findText(QString::fromStdString(value)));
}

// Sends key events instead of calling setText, so validators and input limits apply as they do for
// a user. Keys insert into existing text, hence the clear first.
void Type(quorvane::MainWindow& w, const QString& name, const std::string& value) {
  auto* edit = Child<QLineEdit>(&w, name);
  edit->clear();
  QTest::keyClicks(edit, QString::fromStdString(value));
}

void Enter(quorvane::MainWindow& w, const QString& name, const std::string& value) {
  if (name.contains(QStringLiteral("Box")))
    Pick(w, name, value);
  else
    Type(w, name, value);
}

// Pairs each widget name of stage k (1 to 7) with its answer, in entry order; any other k gives an
// empty list. Stages 3 to 5 expect four transitions or arcs.
std::vector<std::pair<QString, std::string>> StageCells(const TriggerWorksheet& t, int k) {
  const int n = int(t.inputs.size());
  std::vector<std::pair<QString, std::string>> cells;
  switch (k) {
    case 1:
      for (size_t r = 0; r < t.full.size(); ++r)
        cells.emplace_back(QStringLiteral("FullTableBox%1").arg(r + 1), t.full[r]);
      break;
    case 2:
      for (size_t r = 0; r < t.reduced.size(); ++r)
        cells.emplace_back(QStringLiteral("ReducedTableBox%1").arg(r + 1), t.reduced[r]);
      break;
    case 3:
      for (int tr = 0; tr < 4; ++tr)
        for (int i = 0; i < n; ++i)
          cells.emplace_back(QStringLiteral("AlphabetEdit%1%2").arg(tr + 1).arg(i + 1),
                             t.alphabet[tr][i]);
      break;
    case 4:
      for (int i = 0; i < n; ++i)
        for (int tr = 0; tr < 4; ++tr)
          cells.emplace_back(QStringLiteral("MatrixEdit%1%2").arg(i + 1).arg(tr + 1),
                             t.matrix[i][tr]);
      break;
    case 5:
      for (int a = 0; a < 4; ++a)
        cells.emplace_back(QStringLiteral("Edit%1").arg(a + 1), t.arcs[a]);
      break;
    case 6:
      for (size_t c = 0; c < t.karnaugh.size(); ++c)
        for (size_t r = 0; r < t.karnaugh[c].size(); ++r)
          cells.emplace_back(QStringLiteral("KarnaughBox%1%2").arg(c + 1).arg(r + 1),
                             t.karnaugh[c][r]);
      break;
    case 7:
      cells.emplace_back(QStringLiteral("Edit5"), t.formula);
      break;
  }
  return cells;
}

void FillStage(quorvane::MainWindow& w, const TriggerWorksheet& t, int k) {
  for (const auto& [name, value] : StageCells(t, k)) Enter(w, name, value);
}

// Returns the text of the box the click raises, or an empty string if none appears.
QString Accept(quorvane::MainWindow& w) {
  return MessageOf([&] { Child<QToolButton>(&w, QStringLiteral("SpeedButton1"))->click(); });
}

}  // namespace testutil
