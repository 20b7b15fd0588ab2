// The main window driven through its real widgets: start-up, whole exercises,
// the example, stopping, the answer controls' layout and filters.

#include "mainwindow/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/answer_cells.h"
#include "dialogs/add_trigger_dialog.h"
#include "dialogs/trigger_chooser.h"
#include "help/help_viewer.h"
#include "help_util.h"
#include "main_util.h"
#include "mainwindow/focus_frame.h"
#include "tests/stage_numbers.h"

using namespace testutil;
using quorvane::AddTriggerDialog;
using quorvane::EnteredAnswers;
using quorvane::ExerciseState;
using quorvane::MainWindow;
using quorvane::TriggerChooser;
using quorvane::TriggerRecord;

namespace {

// The whole box for two wrong cells: the heading, a line break and the count with the plural form
// that goes with two. It is compared in full, so a box with an added explanation or frame legend
// would not match.
const QString kErrors2 = QStringLiteral("Ошибки!\nСделано 2 ошибки.");

// The first full-table box, shown at stage 1 of a one-input trigger.
QComboBox* FirstBoxOfOneInput(Program& p) {
  // InputCount is set before SetStage because the change of stage places and shows the cells by
  // that count. The box is looked up last: a group's cells do not exist until the group is first
  // shown, and Child ends the run when the name is not found.
  p.main->show();
  p.state.CurrentTrigger.InputCount = 1;
  p.state.SetStage(StageNo(1));
  return Child<QComboBox>(p.main.get(), QStringLiteral("FullTableBox1"));
}

// The rectangles of the paint events a widget gets.
class PaintLog : public QObject {
 public:
  // The log only watches the widget and does not own it. Each test declares its log after the
  // Program, so the log goes first, and Qt drops a destroyed event filter from the widget by
  // itself.
  explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
  // Returning false lets the event go on to the widget; true would swallow the paint and the
  // widget would no longer be drawn.
  bool eventFilter(QObject*, QEvent* event) override {
    // rect() is the bounding rectangle of the region to repaint, in the watched widget's own
    // coordinates.
    if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }
  // One entry per paint event, in order of arrival, so the size is the number of paints and an
  // empty list means there was none.
  std::vector<QRect> rects;
};

}  // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows that its
// namesake reads with QFETCH. The tests share no fixture: each makes its own TempLibrary and
// windows, so none depends on the state another left. The library is declared before the Program
// or the state, so its folder outlives the windows that use it.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first test. The macro registers the compiled-in resources by hand, which
  // Qt needs when they are linked from a static library, and it must be expanded outside any
  // namespace, as it is in this global class.
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void startsAtTheTitlePanel() {
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    QCOMPARE(w.objectName(), QStringLiteral("Form1"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Лабораторная работа №1"));
    // The client area at the size the tests count from; stepRefusedWhenItDoesNotFit scales the
    // same width of 592.
    QCOMPARE(w.ClientArea()->size(), QSize(592, 434));
    QVERIFY(Child<QWidget>(&w, QStringLiteral("Panel1"))->isVisible());
    QVERIFY(!Child<QToolButton>(&w, QStringLiteral("SpeedButton1"))->isVisible());
    for (const char* name : {"N16", "N18", "N19", "N22"}) QVERIFY(!Action(w, name)->isEnabled());
    for (const char* name : {"N2", "N17", "N20", "N3", "N7", "N8", "N10", "RS1", "CT1", "N11",
                             "N12", "N13", "N14", "N15", "N21", "N9"})
      QVERIFY2(Action(w, name)->isEnabled(), name);
    QCOMPARE(Caption(Action(w, "N7")), QStringLiteral("Синхронный"));
    QCOMPARE(Caption(Action(w, "N15")), QStringLiteral("Минимизация с помощью карт Карно"));
    QCOMPARE(Caption(Action(w, "N12")), QStringLiteral("Сокращённая таблица переходов"));
    QCOMPARE(Number(p.state.Stage), 0);
    // A greyed editing command does nothing.
    Action(w, "N16")->trigger();
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  void fontAndKeyboardOrder() {
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    QCOMPARE(QFontMetrics(w.ClientArea()->font()).height(), 13);
    // Start-up makes only the window's own edits; each group's cells are made
    // when it is first shown, here in the order the stages show them.
    QCOMPARE(w.ClientArea()->findChild<QWidget*>(QStringLiteral("FullTableBox1")), nullptr);
    // Groups 5 and 7 are left out because their cells are the window's own edits: Edit1 to Edit4
    // for the arcs and Edit5 for the formula.
    for (int group : {1, 2, 3, 4, 6}) w.MakeAnswerControls(group);
    // The keyboard order: the window's own edits (the arcs by transition: 0→0 is
    // Edit3, 0→1 Edit1, 1→0 Edit4, 1→1 Edit2), then the run-time cells group by
    // group in the order the window makes them, each group in the order the help
    // and the box name its cells: the matrix and the map row by row.
    QStringList expected = {"Edit3", "Edit1", "Edit4", "Edit2", "Edit5"};
    // The stacking, bottom to top, is the order the controls are made in.
    QStringList made = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"};
    for (int k = 1; k <= 16; ++k) expected << QStringLiteral("FullTableBox%1").arg(k);
    for (int k = 1; k <= 16; ++k) made << QStringLiteral("FullTableBox%1").arg(k);
    for (int k = 1; k <= 8; ++k) expected << QStringLiteral("ReducedTableBox%1").arg(k);
    for (int k = 1; k <= 8; ++k) made << QStringLiteral("ReducedTableBox%1").arg(k);
    // A map cell is named by column, then row. The keyboard goes along a row, so the row is the
    // outer loop here: 11, 21, 31, 41, 12 and so on. The cells are made column by column, which
    // gives 11, 12, 13, 14, 21 in the other list.
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 4; ++c) expected << QStringLiteral("KarnaughBox%1%2").arg(c).arg(r);
    for (int c = 1; c <= 4; ++c)
      for (int r = 1; r <= 4; ++r) made << QStringLiteral("KarnaughBox%1%2").arg(c).arg(r);
    // Matrix cells are named by input, then transition, and the keyboard takes one transition at a
    // time: 11, 21, 31, then 12. They are made input by input, hence the swapped loops for the
    // second list.
    for (int t = 1; t <= 4; ++t)
      for (int i = 1; i <= 3; ++i) expected << QStringLiteral("MatrixEdit%1%2").arg(i).arg(t);
    for (int i = 1; i <= 3; ++i)
      for (int t = 1; t <= 4; ++t) made << QStringLiteral("MatrixEdit%1%2").arg(i).arg(t);
    // For the alphabet, the order of making and the keyboard order agree, so one pair of loops
    // fills both lists.
    for (int t = 1; t <= 4; ++t)
      for (int i = 1; i <= 3; ++i) {
        expected << QStringLiteral("AlphabetEdit%1%2").arg(t).arg(i);
        made << QStringLiteral("AlphabetEdit%1%2").arg(t).arg(i);
      }
    QStringList chain;
    QWidget* start = Child<QWidget>(&w, QStringLiteral("Edit3"));
    // The focus chain is a ring, so the walk ends when it meets Edit3 again. The limit of 69
    // expected names plus 20 stops it if the ring runs through cells but never returns to the
    // start.
    for (QWidget* x = start; chain.size() < expected.size() + 20; x = x->nextInFocusChain()) {
      if (x == start && !chain.isEmpty()) break;
      // The ring also holds widgets that Tab skips and ones that are not answer cells; both are
      // passed over, so only the relative order of the cells is compared.
      if (x->focusPolicy() & Qt::TabFocus && expected.contains(x->objectName()))
        chain << x->objectName();
    }
    QCOMPARE(chain, expected);
    // Under the frames of wrong cells.
    QStringList stacked;
    // Qt keeps sibling widgets in children() from bottom to top, so the list order is the stacking
    // order. The frames have to come last, and exactly once, to lie over every cell.
    for (QObject* child : w.ClientArea()->children())
      if (made.contains(child->objectName()) || child->inherits("quorvane::CellFrames"))
        stacked << (child->inherits("quorvane::CellFrames") ? QStringLiteral("frames")
                                                            : child->objectName());
    QCOMPARE(stacked, made + QStringList{QStringLiteral("frames")});
  }

  // Not a test, although it stands among the slots: Qt Test calls only slots that return void. The
  // name is empty when no widget has the keyboard.
  static QString FocusedName() {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
  }

  // After a trigger is chosen, a stage closes and work is taken up again, the
  // keyboard is in the first empty cell of the open stage, and Tab goes on in
  // the order the cells are named.
  void focusFollowsTheOpenStage() {
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    // QApplication::focusWidget() gives nothing until the window is active, so each later check of
    // the focus depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TriggerRecord rs{};
    quorvane::LoadTriggerRecord(std::string(QUORVANE_SOURCE_DIR) + "/library", "ASYNC\\10000.tgr",
                                rs);
    // LoadAnswers puts the record's answers into the controls and ClearAnswers empties them again.
    // The sheet is therefore blank when BeginExercise looks for the first empty cell, which has to
    // be the very first one.
    p.state.CurrentTrigger = rs;
    w.LoadAnswers(rs);
    w.ClearAnswers();
    w.BeginExercise();
    QCOMPARE(FocusedName(), QStringLiteral("FullTableBox1"));
    // Every stage passed in turn: the next stage's first cell takes the keyboard.
    const EnteredAnswers key = quorvane::AnswersAsEntered(rs.Answers);
    // Entry k - 1 is the first cell of stage k + 1: after stage 5 (k = 5) is passed, entry 4 names
    // KarnaughBox11 of stage 6. The entry for stage 5 is Edit3, not Edit1, because the keyboard
    // order of the arcs starts with 0→0.
    const char* firstOf[] = {"ReducedTableBox1", "AlphabetEdit11", "MatrixEdit11", "Edit3",
                             "KarnaughBox11",    "Edit5"};
    for (int k = 1; k <= 6; ++k) {
      // The key is shown on the sheet and also handed straight to the state, so this loop checks
      // the move between stages without the Accept button or any typing.
      w.ShowEnteredAnswers(key);
      p.state.AcceptAnswers(key);
      QCOMPARE(Number(p.state.Stage), k + 1);
      QCOMPARE(FocusedName(), QString::fromLatin1(firstOf[k - 1]));
    }
    // With some cells of the open stage filled, the first empty one takes it.
    w.ClearAnswers();
    p.state.SetStage(StageNo(6));
    // With KarnaughBox11 filled, the next empty cell is KarnaughBox21, column 2 of row 1, and not
    // KarnaughBox12, because the keyboard goes through the map row by row.
    Child<QComboBox>(&w, QStringLiteral("KarnaughBox11"))->setCurrentIndex(1);
    p.state.ResumeExercise(StageNo(6));
    QCOMPARE(FocusedName(), QStringLiteral("KarnaughBox21"));
    // The cell with the keyboard is framed on the screen, two device pixels just
    // outside it, and the worksheet's picture leaves the frame out.
    QWidget* cell = Child<QWidget>(&w, QStringLiteral("KarnaughBox21"));
    // Lets the pending move and repaint of the frame happen before the picture is taken.
    QCoreApplication::processEvents();
    const QImage screen = w.ClientArea()->grab().toImage();
    // A point halfway down the cell and one pixel to its left. KarnaughBox21 stands at x = 256, so
    // the frame covers 254 and 255: the point at 255 must have the frame's colour, and the one two
    // pixels further out, at 253, must not.
    const QPoint left(cell->x() - 1, cell->y() + cell->height() / 2);
    QCOMPARE(screen.pixel(left), quorvane::kFocusFrameColour);
    QCOMPARE(screen.pixel(left - QPoint(2, 0)) == quorvane::kFocusFrameColour, false);
    // Every pixel of the picture is compared, so this also requires that nothing else drawn on the
    // worksheet uses exactly the frame's colour.
    const QImage picture = w.RenderWorksheet();
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, y) == quorvane::kFocusFrameColour)
          QFAIL("the focus frame is in the worksheet's picture");
    // The keyboard gone from the cells takes the frame away.
    cell->clearFocus();
    QVERIFY(!Child<QWidget>(&w, QStringLiteral("FocusFrame"))->isVisible());
  }

  void wholeExercise_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("folder");
    QTest::newRow("one input") << 1 << "ASYNC";
    QTest::newRow("two inputs") << 2 << "ASYNC";
    QTest::newRow("three inputs") << 3 << "SYNC";
  }

  void wholeExercise() {
    QFETCH(int, which);
    QFETCH(QString, folder);
    const TriggerWorksheet t = which == 1   ? OneInputT()
                               : which == 2 ? TwoInputRS()
                                            : ThreeInputCJK();
    // Bounds the alphabet and matrix loops below: cells of inputs above n are hidden and take no
    // part in the exercise.
    const int n = int(t.inputs.size());
    TempLibrary lib;
    // The trigger is written before the windows are made. It is the only file in the fresh
    // library, so row 0 of its group is sure to be this one.
    WriteTrigger(lib.Root(), t, folder.toStdString() + "\\10000.tgr");
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    Choose(w, folder == "SYNC" ? "N7" : "N8", 0);
    QCOMPARE(Number(p.state.Stage), 1);
    QVERIFY(!p.state.EditingRecord);
    QVERIFY(!Child<QWidget>(&w, QStringLiteral("Panel1"))->isVisible());

    // Stage 1: two cells wrong, then right.
    for (size_t k = 0; k < t.full.size(); ++k)
      Pick(w, QStringLiteral("FullTableBox%1").arg(k + 1), t.full[k] == "0" ? "1" : "0");
    // The first pass makes every row wrong: a "0" becomes "1" and anything else becomes "0". This
    // pass puts the rows from the third on right again, so FullTableBox1 and FullTableBox2 are
    // left as exactly two errors.
    for (size_t k = 2; k < t.full.size(); ++k)
      Pick(w, QStringLiteral("FullTableBox%1").arg(k + 1), t.full[k]);
    QCOMPARE(Accept(w), kErrors2);
    QCOMPARE(Number(p.state.Stage), 1);
    // A refused answer keeps the stage open and its cells editable, so only the two wrong cells
    // have to be entered again.
    QVERIFY(Child<QComboBox>(&w, QStringLiteral("FullTableBox1"))->isEnabled());
    for (size_t k = 0; k < 2; ++k) Pick(w, QStringLiteral("FullTableBox%1").arg(k + 1), t.full[k]);
    // An empty string from Accept means no box came up: passing one of the first six stages is
    // silent, and only the last one is announced.
    QCOMPARE(Accept(w), QString());
    QCOMPARE(Number(p.state.Stage), 2);
    QVERIFY(!Child<QComboBox>(&w, QStringLiteral("FullTableBox1"))->isEnabled());

    for (size_t k = 0; k < t.reduced.size(); ++k)
      Pick(w, QStringLiteral("ReducedTableBox%1").arg(k + 1), t.reduced[k]);
    QCOMPARE(Accept(w), QString());
    QCOMPARE(Number(p.state.Stage), 3);

    // The sheet's index order matches the name's: alphabet[transition][input] goes to AlphabetEdit
    // with the transition first, while matrix[input][transition] below goes to MatrixEdit with the
    // input first.
    for (int tr = 0; tr < 4; ++tr)
      for (int i = 0; i < n; ++i)
        Type(w, QStringLiteral("AlphabetEdit%1%2").arg(tr + 1).arg(i + 1), t.alphabet[tr][i]);
    QCOMPARE(Accept(w), QString());
    QCOMPARE(Number(p.state.Stage), 4);

    for (int i = 0; i < n; ++i)
      for (int tr = 0; tr < 4; ++tr)
        Type(w, QStringLiteral("MatrixEdit%1%2").arg(i + 1).arg(tr + 1), t.matrix[i][tr]);
    QCOMPARE(Accept(w), QString());
    QCOMPARE(Number(p.state.Stage), 5);

    // Graph: every arc wrong first, typed in lower case as a student might;
    // the box explains the first three.
    for (int a = 0; a < 4; ++a) Type(w, QStringLiteral("Edit%1").arg(a + 1), "x");
    // All four arcs count as errors but only three are explained, in the order of the edits'
    // numbers: Edit1 is 0→1, Edit2 is 1→1 and Edit3 is 0→0. Edit4, the arc 1→0, is the one left
    // out.
    QCOMPARE(Accept(w), QStringLiteral("Ошибки!\nСделано 4 ошибки.\n"
                                       "Граф, дуга 0→1: запись не разбирается.\n"
                                       "Граф, дуга 1→1: запись не разбирается.\n"
                                       "Граф, дуга 0→0: запись не разбирается."));
    // Lower-case input is accepted because the edit corrects the case as the keys arrive: a typed
    // q becomes Q, while n and v stay small.
    for (int a = 0; a < 4; ++a)
      Type(w, QStringLiteral("Edit%1").arg(a + 1),
           QString::fromStdString(t.arcs[a]).toLower().toStdString());
    QCOMPARE(Accept(w), QString());
    QCOMPARE(Number(p.state.Stage), 6);

    // The sheet's own sizes bound the loops, so only the cells in use are picked. The first index
    // is the column, as in the cell's name.
    for (size_t c = 0; c < t.karnaugh.size(); ++c)
      for (size_t r = 0; r < t.karnaugh[c].size(); ++r)
        Pick(w, QStringLiteral("KarnaughBox%1%2").arg(c + 1).arg(r + 1), t.karnaugh[c][r]);
    QCOMPARE(Accept(w), QString());
    QCOMPARE(Number(p.state.Stage), 7);
    // Passed groups stay on view but locked, so the student can still read the earlier answers
    // while writing the formula.
    for (int g = 1; g <= 6; ++g) QVERIFY(p.state.GroupShown[g] && !p.state.GroupEnabled[g]);

    // The formula: one term short is one error, with where it differs from the
    // table; the terms in another order are right.
    const QString formula = QString::fromStdString(t.formula);
    // The letter v separates the terms. For SvnRQ they are S and nRQ: without the first, nRQ is
    // typed and counts as one error; reversed, nRQvS is accepted. The step needs a formula of at
    // least two terms, or the shortened one would be empty.
    QStringList terms = formula.split(QLatin1Char('v'));
    Type(w, QStringLiteral("Edit5"), terms.mid(1).join(QLatin1Char('v')).toStdString());
    const QString box = Accept(w);
    // Only the beginning is compared, since the rest of the line depends on the trigger being
    // worked.
    QVERIFY2(box.startsWith(QStringLiteral("Ошибки!\nСделана 1 ошибка.\nФункция: при ")),
             qPrintable(box));
    std::reverse(terms.begin(), terms.end());
    Type(w, QStringLiteral("Edit5"), terms.join(QLatin1Char('v')).toStdString());
    QCOMPARE(Accept(w), kFinishedText);
    // Stage 8 is the finished state: Accept is gone, and the formula stays visible but can no
    // longer be changed.
    QCOMPARE(Number(p.state.Stage), 8);
    QVERIFY(!Child<QToolButton>(&w, QStringLiteral("SpeedButton1"))->isVisible());
    QVERIFY(!Child<QLineEdit>(&w, QStringLiteral("Edit5"))->isEnabled());
    QVERIFY(Child<QLineEdit>(&w, QStringLiteral("Edit5"))->isVisible());
  }

  void exampleShowsEverythingDisabled() {
    TempLibrary lib;
    const TriggerWorksheet t = TwoInputRS();
    WriteTrigger(lib.Root(), t, "ASYNC\\10000.tgr");
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    // N7 and N8 each stand for one group, but the example command shows the group already
    // selected. False selects the asynchronous one, where the trigger was written.
    p.chooser->SelectGroup(false);
    Choose(w, "N11", 0);
    // Stage 10 is the example's own stage, outside the 1 to 7 of an exercise. All seven groups are
    // on view at once and none is enabled.
    QCOMPARE(Number(p.state.Stage), 10);
    QVERIFY(!p.state.EditingRecord);
    QVERIFY(!Child<QToolButton>(&w, QStringLiteral("SpeedButton1"))->isVisible());
    for (int g = 1; g <= 7; ++g) QVERIFY(p.state.GroupShown[g] && !p.state.GroupEnabled[g]);
    QCOMPARE(Child<QComboBox>(&w, QStringLiteral("ReducedTableBox1"))->currentText(),
             QStringLiteral("Q(t)"));
    // Column 1, row 3 of the map. With the checks around it, this samples a drop-down with longer
    // items, a map cell, a matrix edit and the formula, so each way of loading an answer is
    // touched.
    QCOMPARE(Child<QComboBox>(&w, QStringLiteral("KarnaughBox13"))->currentText(),
             QStringLiteral("X"));
    QCOMPARE(Child<QLineEdit>(&w, QStringLiteral("MatrixEdit14"))->text(), QStringLiteral("b2"));
    QCOMPARE(Child<QLineEdit>(&w, QStringLiteral("Edit5"))->text(), QStringLiteral("SvnRQ"));
    QVERIFY(!Child<QLineEdit>(&w, QStringLiteral("Edit5"))->isEnabled());
  }

  void stopFillingAtStageFour() {
    TempLibrary lib;
    const TriggerWorksheet t = TwoInputRS();
    WriteTrigger(lib.Root(), t, "SYNC\\10000.tgr");
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    Choose(w, "N7", 0);
    // Opens stage 4 directly, without answering the first three; the question asked further down
    // must then name stage 4.
    p.state.SetStage(StageNo(4));
    Type(w, QStringLiteral("MatrixEdit11"), "b1");
    Action(w, "N20")->trigger();
    QCOMPARE(Number(p.state.Stage), 0);
    QVERIFY(Child<QWidget>(&w, QStringLiteral("Panel1"))->isVisible());
    QVERIFY(!Child<QLineEdit>(&w, QStringLiteral("MatrixEdit11"))->isVisible());
    // Stopping hides the cell but does not empty it.
    QCOMPARE(Child<QLineEdit>(&w, QStringLiteral("MatrixEdit11"))->text(), QStringLiteral("b1"));
    // Stopping keeps the exercise; declining to take it up starts afresh.
    QCOMPARE(AnswerProgressQuestion(p.chooser, false, [&] { Choose(w, "N7", 0); }),
             QStringLiteral("Продолжить выполнение с этапа 4 (матрица переходов)?"));
    QCOMPARE(Number(p.state.Stage), 1);
  }

  void layoutFollowsInputCount_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("n=1") << 1;
    QTest::newRow("n=2") << 2;
    QTest::newRow("n=3") << 3;
  }

  void layoutFollowsInputCount() {
    QFETCH(int, n);
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    p.state.CurrentTrigger.InputCount = std::uint8_t(n);
    // Shows every group at once, so the layout of all the cells can be checked without working
    // through the stages.
    p.state.ShowAllForEditing();
    // The full table has a row for each combination of the inputs and the present state, the
    // reduced one for each combination of the inputs alone: 8 and 4 rows for two inputs, 16 and 8
    // for three.
    const int fullRows = 1 << (n + 1), reducedRows = 1 << n;
    for (int k = 1; k <= 16; ++k) {
      auto* box = Child<QComboBox>(&w, QStringLiteral("FullTableBox%1").arg(k));
      QCOMPARE(box->isVisible(), k <= fullRows);
      // The row position does not depend on n and is checked for hidden boxes too. The x does,
      // since each input adds 27 pixels to the left of the column: 68, 95 and 122 for one, two and
      // three inputs. It is checked only for the boxes in use, as a hidden one need not have been
      // moved.
      QCOMPARE(box->y(), 23 * k + 34);
      if (k <= fullRows) QCOMPARE(box->x(), 27 * n + 41);
    }
    for (int k = 1; k <= 8; ++k) {
      auto* box = Child<QComboBox>(&w, QStringLiteral("ReducedTableBox%1").arg(k));
      QCOMPARE(box->isVisible(), k <= reducedRows);
      if (k <= reducedRows) QCOMPARE(box->pos(), QPoint(27 * n + 184, 23 * k + 34));
    }
    for (int t = 1; t <= 4; ++t)
      for (int i = 1; i <= 3; ++i) {
        auto* a = Child<QLineEdit>(&w, QStringLiteral("AlphabetEdit%1%2").arg(t).arg(i));
        QCOMPARE(a->isVisible(), i <= n);
        // Alphabet and matrix cells stay in place whatever n is, so hidden ones are checked as
        // well. The two grids are turned against each other: here transitions run across and
        // inputs down, in the matrix inputs run across and transitions down.
        QCOMPARE(a->geometry(), QRect(56 * t + 304, 23 * i + 133, 55, 21));
        auto* m = Child<QLineEdit>(&w, QStringLiteral("MatrixEdit%1%2").arg(i).arg(t));
        QCOMPARE(m->isVisible(), i <= n);
        QCOMPARE(m->pos(), QPoint(66 * i + 320, 23 * t + 11));
      }
    // The map has as many cells as the full table has rows: 2 × 2 = 4 for one input, 2 × 4 = 8 for
    // two and 4 × 4 = 16 for three.
    const int columns = n == 3 ? 4 : 2, rows = n == 1 ? 2 : 4;
    for (int c = 1; c <= 4; ++c)
      for (int r = 1; r <= 4; ++r) {
        auto* box = Child<QComboBox>(&w, QStringLiteral("KarnaughBox%1%2").arg(c).arg(r));
        QCOMPARE(box->isVisible(), c <= columns && r <= rows);
        QCOMPARE(box->pos(), QPoint(40 * c + 176, 23 * r + 263));
        QVERIFY(box->height() <= 22);  // fits between two grid lines
      }
    // Editing a whole record is shown as stage 7.
    QCOMPARE(Number(p.state.Stage), 7);
  }

  void smallerInputCountMovesBoxesAndKeepsValues() {
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    p.state.CurrentTrigger.InputCount = 3;
    p.state.SetStage(StageNo(1));
    Pick(w, QStringLiteral("FullTableBox9"), "X");
    // Going from three inputs to one cuts the table from 16 rows to 4. Box 1 moves from x = 122 to
    // 27 + 41 = 68, and box 9 falls out of use: it is hidden but keeps its X, so a value survives
    // a change of the count and back.
    p.state.CurrentTrigger.InputCount = 1;
    p.state.SetStage(StageNo(1));
    QCOMPARE(Child<QComboBox>(&w, QStringLiteral("FullTableBox1"))->x(), 68);
    QVERIFY(!Child<QComboBox>(&w, QStringLiteral("FullTableBox9"))->isVisible());
    QCOMPARE(Child<QComboBox>(&w, QStringLiteral("FullTableBox9"))->currentText(),
             QStringLiteral("X"));
  }

  void loadAnswersSelectsByFirstCharacter() {
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    quorvane::TriggerRecord r{};
    r.InputCount = 2;
    // The four rows cover the cases of the match: two exact texts that differ in their first
    // character, a text whose small x still selects the item X, and a character that no item
    // begins with.
    r.Answers.ReducedTable[0].Assign("nQ(t)");
    r.Answers.ReducedTable[1].Assign("Q(t)");
    r.Answers.ReducedTable[2].Assign("xyz");
    r.Answers.ReducedTable[3].Assign("?");
    w.LoadAnswers(r);
    // Boxes are numbered from 1 and the record's rows from 0, so text(3) shows what came from
    // ReducedTable[2].
    auto text = [&](int k) {
      return Child<QComboBox>(&w, QStringLiteral("ReducedTableBox%1").arg(k))->currentText();
    };
    QCOMPARE(text(1), QStringLiteral("nQ(t)"));
    QCOMPARE(text(2), QStringLiteral("Q(t)"));
    QCOMPARE(text(3), QStringLiteral("X"));
    // Index -1 is a box with nothing selected, which is how an unrecognised answer appears.
    QCOMPARE(Child<QComboBox>(&w, QStringLiteral("ReducedTableBox4"))->currentIndex(), -1);
    quorvane::EnteredAnswers entered;
    w.CollectEnteredAnswers(entered);
    // Answers are collected from what the boxes show, not from the record: the unmatched "?" comes
    // back empty and "xyz" comes back as X.
    QCOMPARE(entered.ReducedTable[3], std::string());
    QCOMPARE(entered.ReducedTable[2], std::string("X"));
  }

  void filtersOnTheEdits_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretAfter");
    // The text stays 01, yet the caret ends at 2, one place past where the rejected key was typed.
    QTest::newRow("alphabet drops 2") << "AlphabetEdit11"
                                      << "01" << 1 << "2"
                                      << "01" << 2;
    // Capitals become small, and the blanks and the x are dropped, which leaves seven characters
    // and the caret after the last.
    QTest::newRow("matrix lower-cases") << "MatrixEdit11"
                                        << "" << 0 << "(B1 V b2)x"
                                        << "(b1vb2)" << 7;
    // The same start and key as in the formula row below, with another result: in a graph edit, a
    // character rejected at the very beginning leaves the caret at 0, in the formula it ends at 1.
    QTest::newRow("graph first char removed") << "Edit1"
                                              << "AB" << 0 << "1"
                                              << "AB" << 0;
    QTest::newRow("formula keeps caret") << "Edit5"
                                         << "AB" << 0 << "1"
                                         << "AB" << 1;
    // n and v end up small and the other letters capital, whichever way they were typed; the star
    // passes unchanged.
    QTest::newRow("graph case mapping") << "Edit2"
                                        << "" << 0 << "nqVNa*"
                                        << "nQvnA*" << 6;
  }

  void filtersOnTheEdits() {
    QFETCH(QString, edit);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, caretAfter);
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    // One input is enough for the edits named in the rows, and showing everything for editing
    // makes them exist, visible and enabled, so the keys reach them.
    p.state.CurrentTrigger.InputCount = 1;
    p.state.ShowAllForEditing();
    auto* e = Child<QLineEdit>(&w, edit);
    e->setText(start);
    e->setCursorPosition(caret);
    // The keys arrive one at a time, so the filter runs on each character as it would for a user,
    // not once on the finished text.
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), text);
    QCOMPARE(e->cursorPosition(), caretAfter);
  }

  // A correct Accept by a real press and release changes the stage, and the
  // sheet is painted once for it: the button's own repaints stay on the button.
  void acceptPaintsTheSheetOnce() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), ThreeInputCJK(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    Choose(w, "N7", 0);
    // Fills in the correct answers so that the click below passes the stage. The events are then
    // processed before the log is attached, which keeps the paints of choosing and loading out of
    // the count.
    w.LoadAnswers(p.state.CurrentTrigger);
    QApplication::processEvents();
    PaintLog sheet(w.ClientArea());
    auto* accept = Child<QToolButton>(&w, QStringLiteral("SpeedButton1"));
    QTest::mouseClick(accept, Qt::LeftButton, {}, accept->rect().center());
    QApplication::processEvents();
    QCOMPARE(Number(p.state.Stage), 2);
    // Moving to stage 2 locks one group and shows another; the updates have to be merged into a
    // single paint of the sheet.
    QCOMPARE(sheet.rects.size(), size_t(1));
  }

  // Dialogs attached by their makers are made when first asked for, once.
  void dialogsMadeOnFirstUse() {
    TempLibrary lib;
    // This test makes its state and window without Program, so it has to switch to Qt's test
    // folder itself, before the state is made, to keep clear of the user's own exercises.
    QStandardPaths::setTestModeEnabled(true);
    ExerciseState state(lib.Root());
    MainWindow w(state);
    int made = 0;
    // The test owns the chooser and the window only receives a plain pointer. Declared after the
    // window, the chooser is destroyed before the window it refers to.
    std::unique_ptr<TriggerChooser> chooser;
    w.AttachDialogs([] { return static_cast<AddTriggerDialog*>(nullptr); },
                    [&] {
                      ++made;
                      chooser = std::make_unique<TriggerChooser>(state, w);
                      return chooser.get();
                    },
                    nullptr, nullptr);
    // Attaching only stores the makers; none has been called yet.
    QCOMPARE(made, 0);
    QVERIFY(w.findChild<TriggerChooser*>() == nullptr);
    TriggerChooser* first = w.Chooser();
    QVERIFY(first != nullptr);
    QCOMPARE(first, chooser.get());
    // A second request returns the same dialog without calling the maker again, so the count stays
    // at 1.
    QCOMPARE(w.Chooser(), first);
    QCOMPARE(made, 1);
    QCOMPARE(w.AddDialog(), nullptr);
  }

  // Typing in an answer field asks the sheet for the field's pixels alone.
  void keystrokePaintsItsFieldOnly() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    Choose(w, "N7", 0);
    // The matrix is opened and fully painted before the log starts, so only the paints caused by
    // the keystroke are recorded.
    p.state.SetStage(StageNo(4));
    QApplication::processEvents();
    auto* edit = Child<QLineEdit>(&w, QStringLiteral("MatrixEdit11"));
    PaintLog sheet(w.ClientArea());
    QTest::keyClick(edit, Qt::Key_1);
    QApplication::processEvents();
    QCOMPARE(edit->text(), QStringLiteral("1"));
    // Without this check, the loop below would pass on an empty log, when nothing was painted at
    // all.
    QVERIFY(!sheet.rects.empty());
    // The paint rectangles and the edit's geometry can be compared directly because the edit is a
    // child of the client area, so both use its coordinates.
    for (const QRect& r : sheet.rects)
      QVERIFY2(
          edit->geometry().contains(r),
          qPrintable(
              QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
  }

  // The list of a drop-down, made at its first opening, has 16-pixel items.
  void dropDownListItems() {
    TempLibrary lib;
    Program p(lib.Root());
    QComboBox* box = FirstBoxOfOneInput(p);
    // Opening the popup makes the list, and the processed events lay it out; its item height means
    // nothing before that.
    box->showPopup();
    QApplication::processEvents();
    QVERIFY(box->view()->isVisible());
    QCOMPARE(box->view()->visualRect(box->model()->index(0, 0)).height(), 16);
    // Three items: 0, 1 and X.
    QCOMPARE(box->view()->model()->rowCount(), 3);
    box->hidePopup();
  }

  void disabledBoxLooksLikeEnabled() {
    TempLibrary lib;
    Program p(lib.Root());
    QComboBox* box = FirstBoxOfOneInput(p);
    // An entry is selected so that the comparison covers drawn text, which is where a style
    // normally shows the disabled state.
    box->setCurrentIndex(1);
    const QImage enabled = box->grab().toImage();
    // Locks the group without leaving the stage, so the box stays in place and only its enabled
    // state differs between the two pictures.
    p.state.DisableStageGroup(1);
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->grab().toImage(), enabled);
  }

  // Each Help menu entry opens its topic in the help window, every page in order.
  void helpMenuOpensTopics_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("pages");
    // The topics come from a table kept in the help tests' helper, and each row is named after its
    // menu action, so a failure names the entry at fault.
    for (const quorvane::test::HelpTopicCase& row : quorvane::test::HelpTopicCases())
      QTest::newRow(qPrintable(row.action)) << row.action << row.pages;
  }

  void helpMenuOpensTopics() {
    QFETCH(QString, action);
    QFETCH(QStringList, pages);
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    Action(*p.main, qPrintable(action))->trigger();
    // Beside the worksheet, not over it: the main window still takes input.
    QVERIFY(p.help->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Joined into one string, the lists must agree in length and order as well as content. Only
    // the actual names are put in capitals, so the table has to hold capitals already.
    QCOMPARE(p.help->HelpPages().join('|').toUpper(), pages.join('|'));
    QCOMPARE(p.help->HelpPageIndex(), 0);
  }

  // F1 opens the help at the page of the open stage.
  void f1OpensTheStagesPage_data() {
    // The third input changes the page at stages 6 and 7 only, and the alphabet and the matrix
    // share one page. Editing takes precedence over the stage: at stage 7 it gives INFO2 where an
    // exercise gives FUNCT.
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("threeInputs");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("page");
    QTest::newRow("title") << 0 << false << false << "COMMON";
    QTest::newRow("full table") << 1 << false << false << "RS2";
    QTest::newRow("reduced table") << 2 << false << false << "STP";
    QTest::newRow("alphabet") << 3 << false << false << "MATR";
    QTest::newRow("matrix") << 4 << false << false << "MATR";
    QTest::newRow("graph") << 5 << false << false << "GRAF";
    QTest::newRow("karnaugh") << 6 << false << false << "KARNO";
    QTest::newRow("karnaugh, three inputs") << 6 << true << false << "KARNO3";
    QTest::newRow("function") << 7 << false << false << "FUNCT";
    QTest::newRow("function, three inputs") << 7 << true << false << "FUNCT3";
    QTest::newRow("done") << 8 << false << false << "INFO";
    QTest::newRow("example") << 10 << true << false << "INFO";
    QTest::newRow("editing") << 7 << false << true << "INFO2";
  }

  void f1OpensTheStagesPage() {
    QFETCH(int, stage);
    QFETCH(bool, threeInputs);
    QFETCH(bool, editing);
    QFETCH(QString, page);
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    // The record is put straight into the state, so no file is needed. Both the record and the
    // editing flag are in place before SetStage, so the stage change already sees them.
    p.state.CurrentTrigger =
        MakeRecord(threeInputs ? ThreeInputCJK() : TwoInputRS(), "SYNC\\10000.tgr");
    p.state.EditingRecord = editing;
    p.state.SetStage(StageNo(std::uint8_t(stage)));
    Child<QAction>(p.main.get(), QStringLiteral("HelpF1"))->trigger();
    QVERIFY(p.help->isVisible());
    // value() gives an empty string for an index out of range, so a wrong index shows up as a
    // failed comparison and not as a crash.
    QCOMPARE(p.help->HelpPages().value(p.help->HelpPageIndex()).toUpper(), page);
    QCOMPARE(Child<QAction>(p.main.get(), QStringLiteral("HelpF1"))->shortcut(),
             QKeySequence(Qt::Key_F1));
  }

  // The menus' mnemonics, and the size steps under "Вид" after "Выполнение".
  void menusHaveMnemonics() {
    TempLibrary lib;
    Program p(lib.Root());
    QStringList titles;
    for (QAction* menu : p.main->menuBar()->actions()) titles << menu->text();
    QCOMPARE(titles, QStringList({"&Файл", "&Выполнение", "В&ид", "&Помощь"}));
    // findChildren also goes down into submenus, so their entries are checked too. A letter has to
    // be unique within its own menu but may be used again in another.
    for (QMenu* menu : p.main->menuBar()->findChildren<QMenu*>()) {
      QStringList keys;
      for (QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        // The sequence is empty when the text has no "&" before a letter; otherwise it is Alt with
        // that letter, and its text form is what the duplicates are compared by.
        const QKeySequence key = QKeySequence::mnemonic(item->text());
        QVERIFY2(!key.isEmpty(), qPrintable(item->text()));
        QVERIFY2(!keys.contains(key.toString()), qPrintable(item->text()));
        keys << key.toString();
      }
    }
    const struct {
      const char* name;
      const char* caption;
      QKeySequence key;
    } steps[] = {{"N26", "Крупнее", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
                 {"N27", "Мельче", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                 {"N28", "Обычный размер", QKeySequence(Qt::CTRL | Qt::Key_0)}};
    for (const auto& step : steps) {
      QCOMPARE(Caption(Action(*p.main, step.name)), QString::fromUtf8(step.caption));
      QCOMPARE(Action(*p.main, step.name)->shortcut(), step.key);
    }
  }

  // Every menu by its objectName, its items in order; "N25" names the variant
  // command alone, the "Вид" menu is N32.
  void menusByObjectName() {
    TempLibrary lib;
    Program p(lib.Root());
    const struct {
      const char* menu;
      QStringList items;
    } menus[] = {
        {"N1", {"N2", "N5", "N20", "N3"}},
        {"N5", {"N16", "N18", "N24", "N19", "N22", "N23", "N17"}},
        {"N6", {"N7", "N8", "N25", "N29"}},
        {"N32", {"N26", "N27", "N28"}},
        {"N4", {"N10", "RS1", "CT1", "N11", "N12", "N13", "N14", "N15", "N21", "N9"}},
    };
    for (const auto& row : menus) {
      QStringList items;
      // An entry that opens a submenu is listed under the submenu's name, so N1 contains N5 and
      // the items of N5 have a row of their own.
      for (QAction* item : Child<QMenu>(p.main.get(), QString::fromLatin1(row.menu))->actions())
        items << (item->menu() ? item->menu()->objectName() : item->objectName());
      QCOMPARE(items, row.items);
    }
    QStringList bar;
    for (QAction* menu : p.main->menuBar()->actions()) bar << menu->menu()->objectName();
    QCOMPARE(bar, QStringList({"N1", "N6", "N32", "N4"}));
    // The name must not also belong to a menu, or a lookup by objectName could mean either of the
    // two.
    QCOMPARE(p.main->findChild<QMenu*>(QStringLiteral("N25")), nullptr);
    QCOMPARE(Caption(Action(*p.main, "N25")), QStringLiteral("Индивидуальный вариант…"));
  }

  // A command follows the state as it changes, not when its menu is next
  // opened: its shortcut acts, or does not, at once.
  void commandsFollowTheStateAtOnce() {
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    w.show();
    ExerciseState& s = p.state;
    // The steps are one sequence, not separate cases: each starts from the state the one before
    // left, so their order matters. A step with an empty action looks at a further command after
    // the same change. The first field is only the label a failure prints.
    const struct {
      const char* change;
      std::function<void()> apply;
      const char* command;
      bool enabled;
      const char* tip;  // the status tip's start; nullptr: not looked at
    } steps[] = {
        {"start", [] {}, "N16", false, nullptr},
        {"unlocked", [&] { w.SetEditingCommandsEnabled(true); }, "N23", true, nullptr},
        {"examples off, unlocked",
         [&] {
           // The setting is a plain field, so the window has to be told through
           // LabSettingsChanged. With examples off, N11 is available only while the editing
           // commands are unlocked, as this step and the next show.
           s.Settings.ExamplesEnabled = false;
           w.LabSettingsChanged();
         },
         "N11", true, nullptr},
        {"locked", [&] { w.SetEditingCommandsEnabled(false); }, "N11", false, nullptr},
        {"locked", [] {}, "N18", false, nullptr},
        {"editing",
         [&] {
           // The flag is set first and the stage after it, so that the commands are worked out
           // anew with the flag already in place.
           s.EditingRecord = true;
           s.SetStage(StageNo(7));
         },
         "N24", true, nullptr},
        {"editing", [] {}, "N26", false, "Сначала сохраните"},
        {"stopped", [&] { Action(w, "N20")->trigger(); }, "N24", false, nullptr},
        {"stopped", [] {}, "N26", true, "Показать окна крупнее"},
        {"variants on",
         [&] {
           s.Settings.Variants.Enabled = true;
           w.LabSettingsChanged();
         },
         "N25", true, ""},
        {"variants off",
         [&] {
           s.Settings.Variants.Enabled = false;
           w.LabSettingsChanged();
         },
         "N25", false, "Индивидуальные варианты не включены"},
    };
    for (const auto& step : steps) {
      step.apply();
      const QAction* command = Action(w, step.command);
      QVERIFY2(command->isEnabled() == step.enabled, step.change);
      if (step.tip) {
        QVERIFY2(command->statusTip().startsWith(QString::fromUtf8(step.tip)), step.change);
        // Every string starts with an empty one, so the check above would accept any tip; this one
        // makes "" mean that there is no tip.
        if (!*step.tip) QVERIFY2(command->statusTip().isEmpty(), step.change);
      }
    }
  }

  // The offscreen screen is 800 x 800: at 100 % the step to 125 % fits, 150 %
  // would not and is refused with the reason; while a trigger is edited, or at
  // the size already shown, no step is taken.
  void stepRefusedWhenItDoesNotFit() {
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    int restarts = 0;
    // Stands in for the real restart: it only counts the calls and reports success, so the test
    // can tell a step that was taken from one that was refused.
    w.SetRestarter([&](const QStringList&, const QString&) {
      ++restarts;
      return true;
    });
    w.show();
    w.SetScale(100);
    QCOMPARE(w.ScaleRefusal(125), QString());
    const QSize room = w.screen()->availableGeometry().size();
    // Makes sure the screen really is too narrow for the case: 150 % of 592 is 888, more than 800,
    // while 125 % is 740 and fits.
    QVERIFY(room.width() < 592 * 3 / 2);
    for (int percent : {150, 200}) {
      // The reason has to give both numbers the user needs: the room on the screen and the size
      // that was asked for.
      const QString refusal = w.ScaleRefusal(percent);
      QVERIFY2(refusal.contains(QStringLiteral("не помещается на экране (%1 × %2)")
                                    .arg(room.width())
                                    .arg(room.height())),
               qPrintable(refusal));
      QVERIFY2(refusal.contains(QString::number(percent) + QStringLiteral(" %")),
               qPrintable(refusal));
    }
    QAction* larger = Action(w, "N26");
    QVERIFY(larger->isEnabled());
    for (const char* name : {"N27", "N28"}) {  // nothing smaller than 100 %
      QVERIFY(!Action(w, name)->isEnabled());
      QCOMPARE(Action(w, name)->statusTip(), QStringLiteral("Окно уже показано в размере 100 %"));
      // The slots are called directly, past the greyed menu items, so they have to refuse by
      // themselves. The zero checked further down covers these calls and the one made while
      // editing.
      w.showSmaller();
      w.showNormalSize();
    }
    p.state.EditingRecord = true;
    p.state.SetStage(StageNo(7));
    w.showLarger();
    QVERIFY(!larger->isEnabled());
    QVERIFY(larger->statusTip().startsWith(QStringLiteral("Сначала сохраните")));
    // The reason for a greyed command is given in the tooltip as well as in the status line.
    QCOMPARE(larger->toolTip(), larger->statusTip());
    QCOMPARE(restarts, 0);
    QVERIFY(w.isVisible());
    p.state.EditingRecord = false;
    p.state.SetStage(StageNo(0));
    // The same call as before, now with editing over: it asks for one restart, and the present
    // window is hidden.
    w.showLarger();
    QCOMPARE(restarts, 1);
    QVERIFY(!w.isVisible());
  }

  // The first box after which frames show says once what they mean.
  void framesExplainedOnce() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    // The record is set in the state directly, not picked in the chooser, so no question about a
    // kept exercise can come up.
    p.state.CurrentTrigger = MakeRecord(TwoInputRS(), "ASYNC\\10000.tgr");
    p.state.BeginExercise();
    const QString legend = QStringLiteral("Красная сплошная рамка — ошибка");
    Pick(*p.main, QStringLiteral("FullTableBox1"), "1");  // one cell filled, wrong
    QVERIFY(!Accept(*p.main).contains(legend));           // no frames without ShowWrongCells
    p.state.Settings.ShowWrongCells = true;
    // The same answers again, now with the setting on. The legend still comes, so the box raised
    // while frames were off did not use up its single showing.
    const QString first = Accept(*p.main);
    QVERIFY2(first.startsWith(QStringLiteral("Ошибки!")) && first.contains(legend),
             qPrintable(first));
    QVERIFY(first.contains(QStringLiteral("пунктирная")));
    QVERIFY(!Accept(*p.main).contains(legend));
  }
};

// Supplies main() with an application object and runs the test class. The moc output is included
// after it because a class with Q_OBJECT defined in a .cpp file needs its generated code in the
// same file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
