// The teacher's editor through the real windows: the worksheet filled from the
// full table, the check before saving, the lab's settings.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "analysis/worksheet_check.h"
#include "data/trigger_record.h"
#include "dialogs_util.h"
#include "editor_util.h"
#include "main_util.h"
#include "mainwindow/editor_texts.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"
#include "widgets/cp1251.h"

using namespace testutil;
using quorvane::EnteredAnswers;

namespace {

// Every cell the answer controls hold, in one list, to see that nothing changed.
QStringList AllCells(const quorvane::MainWindow& w) {
  EnteredAnswers a;
  w.CollectEnteredAnswers(a);
  QStringList cells;
  auto add = [&](const std::string& text) { cells << QString::fromStdString(text); };
  for (const auto& c : a.FullTable) add(c);
  for (const auto& c : a.ReducedTable) add(c);
  for (const auto& row : a.Matrix)
    for (const auto& c : row) add(c);
  for (const auto& row : a.Alphabet)
    for (const auto& c : row) add(c);
  for (const auto& c : a.GraphArcs) add(c);
  for (const auto& column : a.Karnaugh)
    for (const auto& c : column) add(c);
  add(a.Formula);
  return cells;
}

void PickFullTable(Program& p, const std::vector<std::string>& full) {
  // A combo box joins keys pressed within this interval into one search text; the wait keeps
  // earlier keys out of the first pick.
  QTest::qWait(QApplication::keyboardInputInterval() + 10);
  // Control names count from 1: full[0] goes to FullTableBox1. A list shorter than the table
  // leaves the later boxes as they were, which the "one row" case relies on.
  for (size_t k = 0; k < full.size(); ++k)
    PickByKey(Child<QComboBox>(p.main.get(), QStringLiteral("FullTableBox%1").arg(k + 1)), full[k]);
}

// The cells in use of stages 2 to 7 must be exactly those of `expected`.
void CompareDerivedStages(const quorvane::TriggerRecord& saved, const EnteredAnswers& expected) {
  // A failing QCOMPARE returns from this helper only: the test is marked failed, but the caller's
  // next statement still runs.
  const int n = saved.InputCount;
  const quorvane::AnswerSheet& s = saved.Answers;
  for (int r = 0; r < quorvane::FullTableRows(n); ++r)
    QCOMPARE(s.FullTable[r].Str(), expected.FullTable[r]);
  for (int r = 0; r < quorvane::ReducedTableRows(n); ++r)
    QCOMPARE(s.ReducedTable[r].Str(), expected.ReducedTable[r]);
  // The two stages are indexed in opposite ways: Alphabet by transition, then input; Matrix by
  // input, then transition.
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < n; ++i) {
      QCOMPARE(s.Alphabet[t][i].Str(), expected.Alphabet[t][i]);
      QCOMPARE(s.Matrix[i][t].Str(), expected.Matrix[i][t]);
    }
  for (int a = 0; a < 4; ++a) QCOMPARE(s.GraphArcs[a].Str(), expected.GraphArcs[a]);
  for (int c = 0; c < quorvane::KarnaughColumns(n); ++c)
    for (int r = 0; r < quorvane::KarnaughRows(n); ++r)
      QCOMPARE(s.Karnaugh[c][r].Str(), expected.Karnaugh[c][r]);
  QCOMPARE(s.Formula.Str(), expected.Formula);
}

// A trigger whose every stage is the derivation of `full`.
TriggerWorksheet Derived(const std::string& name, const std::vector<std::string>& inputs,
                         const std::vector<std::string>& full) {
  // The full table goes into a record first, because ReadFullTable works on one; the derived
  // stages are then copied back into t, only as many rows and columns as n inputs use.
  TriggerWorksheet t;
  t.name = name;
  t.inputs = inputs;
  t.full = full;
  const quorvane::TriggerRecord record = MakeRecord(t, "SYNC\\10000.tgr");
  const int n = int(inputs.size());
  const EnteredAnswers d = quorvane::DeriveWorksheet(quorvane::ReadFullTable(record), inputs);
  for (int r = 0; r < quorvane::ReducedTableRows(n); ++r) t.reduced.push_back(d.ReducedTable[r]);
  t.alphabet.assign(4, {});
  for (int tr = 0; tr < 4; ++tr)
    for (int i = 0; i < n; ++i) t.alphabet[tr].push_back(d.Alphabet[tr][i]);
  t.matrix.assign(n, {});
  for (int i = 0; i < n; ++i)
    for (int tr = 0; tr < 4; ++tr) t.matrix[i].push_back(d.Matrix[i][tr]);
  t.arcs.assign(std::begin(d.GraphArcs), std::end(d.GraphArcs));
  t.karnaugh.assign(quorvane::KarnaughColumns(n), {});
  for (int c = 0; c < quorvane::KarnaughColumns(n); ++c)
    for (int r = 0; r < quorvane::KarnaughRows(n); ++r) t.karnaugh[c].push_back(d.Karnaugh[c][r]);
  t.formula = d.Formula;
  return t;
}

// Next states for SRQ = 000 to 111, the index read as three bits: SR = 00 keeps Q (0, 1), 01
// resets (0, 0), 10 sets (1, 1) and 11 is forbidden (X, X).
const std::vector<std::string> kRsFull = {"0", "1", "0", "0", "1", "1", "X", "X"};

// The question box that Accept raised, answered with `save`.
struct Question {
  QString text, title;
  bool yesAndNo = false;
  bool noIsDefault = false;
};

// The box's properties are copied inside the callback, while it is open. If no box appears, both
// flags stay false and the caller's checks on them fail. *message receives the text Accept
// returns, which has to be empty after a successful save.
Question AcceptAsked(Program& p, bool save, QString* message = nullptr) {
  Question q;
  const QString shown = Accept(p, &q.text, save, [&](QMessageBox* box) {
    q.title = box->windowTitle();
    q.yesAndNo = box->standardButtons() == (QMessageBox::Yes | QMessageBox::No);
    q.noIsDefault =
        static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::No);
  });
  if (message) *message = shown;
  return q;
}

}  // namespace

// Each test makes its own TempLibrary and Program, so none depends on what another saved. Among
// the menu commands, N24 fills the worksheet, N8 opens a trigger as an exercise and N18 opens it
// for editing. A test that expects a save to go through compares the result of Accept with an
// empty string.
class EditorTest : public QObject {
  Q_OBJECT

 private slots:
  // Registers the resources by hand, which is needed when they are linked in from a static
  // library. The macro declares a function, so it must stay outside any namespace.
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void fillCommandOnlyWhileEditing() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    // Switching the editing commands on is not enough: the fill command stays off until a trigger
    // is open for editing.
    p.main->SetEditingCommandsEnabled(true);
    QAction* fill = Action(p, "N24");
    QCOMPARE(Caption(fill), QStringLiteral("Заполнить по таблице переходов"));
    QCOMPARE(fill->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    QVERIFY(!fill->isEnabled());
    Choose(p, "N8", false, 0);  // an exercise
    QVERIFY(!fill->isEnabled());
    Choose(p, "N18", false, 0);
    QVERIFY(fill->isEnabled());
    // After N20 the command is off again, so the next check shows that adding a trigger turns it
    // on by itself.
    Action(p, "N20")->trigger();
    QVERIFY(!fill->isEnabled());
    AddTrigger(p, QStringLiteral("T"), false, {"T"});
    QVERIFY(fill->isEnabled());
    // Saved: the editor is closed again.
    FillWorksheet(*p.main, OneInputT());
    QCOMPARE(Accept(p), QString());
    QVERIFY(!fill->isEnabled());
  }

  // The same full table is derived twice: through the window's fill command, and directly by
  // DeriveWorksheet on a record built without the window. Both must agree in the shown formula and
  // in the saved file.
  void fillsAThreeInputTriggerAsTheDerivationDoes() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    const TriggerWorksheet t = ThreeInputCJK();
    AddTrigger(p, QStringLiteral("CJK"), true, {"C", "J", "K"});
    PickFullTable(p, t.full);
    // The menu item itself: a shortcut sent on the offscreen platform depends on window
    // activation, which a loaded machine delivers late (the shortcut is checked above).
    Action(p, "N24")->trigger();
    const quorvane::TriggerRecord typed = MakeRecord(t, "SYNC\\10000.tgr");
    const EnteredAnswers expected =
        quorvane::DeriveWorksheet(quorvane::ReadFullTable(typed), quorvane::InputNamesOf(typed));
    QCOMPARE(Child<QLineEdit>(p.main.get(), QStringLiteral("Edit5"))->text(),
             QString::fromStdString(expected.Formula));
    QCOMPARE(Accept(p), QString());
    QCOMPARE(Number(p.state.Stage), 0);

    quorvane::TriggerRecord saved{};
    // Read back from disk, so the comparison covers the writing of the cells as well as the
    // filling.
    quorvane::LoadTriggerRecord(lib.Root(), "SYNC\\10000.tgr", saved);
    CompareDerivedStages(saved, expected);
  }

  void questionBeforeSavingAWrongCell() {
    TempLibrary lib;
    // Every stage is derived from the table, so the cell changed below is the only mismatch and
    // the question has exactly one finding.
    TriggerWorksheet t = Derived("RS", {"S", "R"}, kRsFull);
    WriteTrigger(lib.Root(), t, "SYNC\\10000.tgr");
    const QString file = lib.Path(QStringLiteral("SYNC/10000.tgr"));
    const QByteArray before = quorvane::test::ReadAll(file);
    const QStringList listing = quorvane::test::Entries(lib.Path(QStringLiteral("SYNC")));
    Program p(lib.Root());
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    Choose(p, "N18", true, 0);
    // The matrix's S at 0->0 is "0"; "1" would admit S = 1.
    QCOMPARE(t.matrix[0][0], std::string("0"));
    // MatrixEdit11 is Matrix[0][0]: the digits in the name count from 1.
    auto* cell = Child<QLineEdit>(p.main.get(), QStringLiteral("MatrixEdit11"));
    TypeInto(cell, "1");

    const Question no = AcceptAsked(p, false);
    QCOMPARE(no.title, QStringLiteral("Quorvane"));
    QVERIFY(no.yesAndNo);
    QVERIFY(no.noIsDefault);
    const QStringList lines = no.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Проверка нашла расхождения с таблицей переходов:"));
    // The first row of kRsFull (S = 0, R = 0, Q = 0) gives 0, so 0->0 does happen with S = 0, and
    // a 1 in this cell shuts that combination out.
    QVERIFY2(lines[1].startsWith(QStringLiteral("Матрица, переход 0->0, вход S: «1»")),
             qPrintable(lines[1]));
    // The student's box would say the same, the full table the reference.
    QCOMPARE(lines[2], QStringLiteral("Матрица, переход 0→0: при комбинации S = 0, R = 0 переход "
                                      "0→0 происходит, а ваша строка её не допускает."));
    QCOMPARE(lines[3], QStringLiteral("Сохранить триггер всё равно?"));
    // No: nothing written, the editor open as it was.
    QCOMPARE(quorvane::test::ReadAll(file), before);
    // An unchanged listing also rules out a temporary or backup file left beside the record; the
    // empty ASYNC rules out a copy in the other folder.
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("SYNC"))), listing);
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("ASYNC"))), QStringList());
    QVERIFY(p.state.EditingRecord);
    QCOMPARE(Number(p.state.Stage), 7);
    QCOMPARE(cell->text(), QStringLiteral("1"));
    QVERIFY(cell->isVisible() && cell->isEnabled());

    // Every Accept checks again; Yes saves.
    QString message;
    // Nothing was edited between the two answers, so the second check must word the question the
    // same way.
    const Question yes = AcceptAsked(p, true, &message);
    QCOMPARE(yes.text, no.text);
    QCOMPARE(message, QString());
    QVERIFY(!p.state.EditingRecord);
    QCOMPARE(Number(p.state.Stage), 0);
    quorvane::TriggerRecord saved{};
    quorvane::LoadTriggerRecord(lib.Root(), "SYNC\\10000.tgr", saved);
    QCOMPARE(saved.Answers.Matrix[0][0].Str(), std::string("1"));
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("SYNC"))), listing);
  }

  void questionListsAtMostFifteenFindings() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    AddTrigger(p, QStringLiteral("CJK"), true, {"C", "J", "K"});
    PickFullTable(p, ThreeInputCJK().full);
    // Only the full table and an over-long formula: every other cell differs.
    const std::string formula(60, 'C');
    TypeInto(Child<QLineEdit>(p.main.get(), QStringLiteral("Edit5")), formula);
    EnteredAnswers entered;
    p.main->CollectEnteredAnswers(entered);
    const auto findings = quorvane::CheckEnteredWorksheet(p.state.CurrentTrigger, entered);
    // More than 16, so that the cut at 15 is really reached and more than one finding is left to
    // count.
    QVERIFY(findings.size() > 16);

    const Question q = AcceptAsked(p, false);
    const QStringList lines = q.text.split(QLatin1Char('\n'));
    // The findings, the rest counted, the formula's counterexample (the empty
    // stages have none), the question.
    QCOMPARE(lines.size(), 1 + 15 + 1 + 1 + 1);
    QCOMPARE(lines[16], QStringLiteral("… и ещё %1").arg(findings.size() - 15));
    QVERIFY2(lines[17].startsWith(QStringLiteral("Функция: при C = 0, J = 0, K = 0, Q(t) = 1")),
             qPrintable(lines[17]));
    QCOMPARE(lines.last(), QStringLiteral("Сохранить триггер всё равно?"));
    for (const QString& line : lines) QVERIFY2(line.size() <= 160, qPrintable(line));
    // Declining the question for a new trigger leaves no file at all.
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("SYNC"))), QStringList());

    // The formula's line, had it been listed, cuts the cell at 40 characters.
    const QString formulaLine = quorvane::FindingText(findings.back(), p.state.CurrentTrigger);
    // The formula's finding is expected last, hence back(); its 60 letters have to appear as 40
    // and an ellipsis.
    QVERIFY2(formulaLine.startsWith(
                 QStringLiteral("Функция Q(t+1): «%1…»").arg(QString(40, QLatin1Char('C')))),
             qPrintable(formulaLine));
  }

  // The first four rows spoil the table under good input names, the last four spoil one name over
  // a good table, so each message has a single cause.
  void refusesWhatCannotBeDerived_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("full");
    QTest::addColumn<QString>("message");
    const QStringList rs = {"S", "R"};
    QTest::newRow("all X") << rs << QStringList(8, QStringLiteral("X"))
                           << QStringLiteral(
                                  "Полная таблица: все комбинации запрещены (X), выводить "
                                  "нечего.");
    // Seven rows are missing, but the message names only the first: row 2 has index 1, which is
    // 001 in binary.
    QTest::newRow("one row") << rs << QStringList{"0"}
                             << QStringLiteral(
                                    "Полная таблица, строка 2 (SRQ = 001): не заполнена.");
    QStringList fifteen;
    // Sixteen entries, fifteen of them filled. Index 12 is 1100 in binary, so the gap is row 13
    // with C = 1, J = 1, K = 0, Q = 0.
    for (int r = 0; r < 16; ++r) fifteen << (r == 12 ? QString() : QStringLiteral("0"));
    QTest::newRow("16 rows, one empty")
        << QStringList{"C", "J", "K"} << fifteen
        << QStringLiteral("Полная таблица, строка 13 (CJKQ = 1100): не заполнена.");
    // Index 6 is X and index 7 is 1: the same inputs S = 1, R = 1 are forbidden at Q = 0 but not
    // at Q = 1.
    QTest::newRow("X in one state")
        << rs << QStringList{"0", "1", "0", "0", "1", "1", "X", "1"}
        << QStringLiteral(
               "Полная таблица, строки 7 и 8 (SR = 11): X только в одном состоянии; отметьте X "
               "в обеих строках или ни в одной.");
    const QStringList rsFull = {"0", "1", "0", "0", "1", "1", "X", "X"};
    QTest::newRow("Cyrillic") << QStringList{"S", "Р"} << rsFull
                              << QStringLiteral(
                                     "Имя входа 2: «Р» нельзя ввести в поля графа и формулы: они "
                                     "принимают только заглавные латинские буквы.");
    QTest::newRow("digit") << QStringList{"S1", "R"} << rsFull
                           << QStringLiteral(
                                  "Имя входа 1: «S1» нельзя ввести в поля графа и формулы: они "
                                  "принимают только заглавные латинские буквы.");
    QTest::newRow("N") << QStringList{"N", "R"} << rsFull
                       << QStringLiteral(
                              "Имя входа 1: «N» нельзя ввести в поля графа и формулы: они "
                              "превращают N и V в знаки n и v.");
    QTest::newRow("Q") << QStringList{"S", "Q"} << rsFull
                       << QStringLiteral(
                              "Имя входа 2: «Q» нельзя ввести в поля графа и формулы: Q — это "
                              "состояние триггера.");
  }

  void refusesWhatCannotBeDerived() {
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, full);
    QFETCH(QString, message);
    TempLibrary lib;
    // Names the add-trigger dialog takes as typed come from an older file here.
    TriggerWorksheet t;
    t.name = "X";
    // value() throws when a name has a character outside Windows-1251, so the names in the data
    // rows must stay within that table.
    for (const QString& name : inputs) t.inputs.push_back(quorvane::ToCp1251(name).value());
    // Answers already present make it visible if a refused fill cleared or overwrote them.
    t.formula = "kept";
    t.arcs = {"SnR", "", "", ""};
    WriteTrigger(lib.Root(), t, "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    Choose(p, "N18", true, 0);
    QVERIFY(p.state.EditingRecord);
    std::vector<std::string> cells;
    for (const QString& cell : full) cells.push_back(cell.toStdString());
    PickFullTable(p, cells);
    // Taken after the picks, so a later difference can only come from the fill command.
    const QStringList before = AllCells(*p.main);
    QString shown;
    QString title;
    // The box is read and closed in the second callback. A failed check in there leaves only the
    // lambda, so the texts are carried out and compared in the test itself.
    AnswerModal([&] { Action(p, "N24")->trigger(); },
                [&](QWidget* w) {
                  auto* box = qobject_cast<QMessageBox*>(w);
                  QVERIFY(box);
                  QCOMPARE(box->objectName(), QStringLiteral("ErrorBox"));
                  shown = box->text();
                  title = box->windowTitle();
                  box->button(QMessageBox::Ok)->click();
                });
    QCOMPARE(shown, message);
    QCOMPARE(title, QStringLiteral("Quorvane"));
    // Refusal is all or nothing: no stage may be filled in part.
    QCOMPARE(AllCells(*p.main), before);
    QVERIFY(p.state.EditingRecord);
  }
};

// Widgets need a QApplication, which QTEST_MAIN creates; the guiless variant would not do here.
QTEST_MAIN(EditorTest)
#include "editor_test.moc"
