// What a screen reader finds: every answer control named by its place, valued
// by its text, a framed cell described by its frame's meaning, and every
// control of the title panel and the dialogs named.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include "dialogs/add_trigger_dialog.h"
#include "dialogs/lab_settings_dialog.h"
#include "dialogs/password_dialog.h"
#include "dialogs/trigger_chooser.h"
#include "help/help_viewer.h"
#include "main_util.h"
#include "mainwindow/accessible_names.h"
#include "mainwindow/export_dialog.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"

using namespace testutil;
using quorvane::MainWindow;

namespace {

// Builds the real main window over a temporary library, reads it through Qt's accessibility tree
// and compares the names, values and descriptions found there with fixed Russian texts. One path
// walks a whole window into a flat list, to prove that no control is unnamed; the other queries a
// single control looked up by its object name. The tree reports only what is visible, so a test
// must show the window, and bring the sheet to the right stage, before it reads anything.
QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The controls a reader stops at, as it walks the shown tree.
struct Found {
  QString name;
  QString value;
  QAccessible::Role role;
};

// Walks depth first, parent before children. A null or invisible node ends its whole branch, so
// controls of stages not yet shown are left out. A recorded control's children are still visited,
// and a control whose role is missing from the switch goes unnoticed by every test that walks.
void Walk(QAccessibleInterface* node, QList<Found>& out) {
  if (!node || node->state().invisible) return;
  switch (node->role()) {
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::Graphic:
    case QAccessible::SpinBox:
      // The texts are copied here, so the list stays valid after the window it came from has
      // closed.
      out.append({node->text(QAccessible::Name), node->text(QAccessible::Value), node->role()});
      break;
    default:
      break;
  }
  for (int k = 0; k < node->childCount(); ++k) Walk(node->child(k), out);
}

QList<Found> Controls(QWidget* window) {
  QList<Found> found;
  Walk(Of(window), found);
  return found;
}

// Starts at the client area rather than the window, so that controls outside the sheet do not
// enter the count of answers.
QList<Found> AnswerControls(MainWindow& w) {
  QList<Found> answers;
  for (const Found& f : Controls(w.ClientArea()))
    if (f.role == QAccessible::ComboBox || f.role == QAccessible::EditableText) answers << f;
  return answers;
}

// The three-input trigger at stage 7, every earlier stage answered right.
struct AtStageSeven {
  // p is built from lib's root, so lib must stay declared before p; in reverse order of
  // destruction the program then goes before its folder.
  AtStageSeven() : p(lib.Root()) {
    WriteTrigger(lib.Root(), sheet, "SYNC\\10000.tgr");
    p.main->show();
    Choose(*p.main, "N7", 0);
    for (int k = 1; k < 7; ++k) PassStage(*p.main, sheet, k);
    // qFatal ends the whole run. A QVERIFY here would only return from the constructor, and the
    // test would go on at the wrong stage.
    if (Number(p.state.Stage) != 7) qFatal("stage 7 not reached");
  }
  TriggerWorksheet sheet = ThreeInputCJK();
  TempLibrary lib;
  Program p;
};

}  // namespace

// Each test builds its own library and Program, so a setting or judgement changed in one cannot
// reach another.
class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Q_INIT_RESOURCE(quorvane);
    // Switches accessibility on by hand, as no screen reader is attached during a test run.
    QAccessible::setActive(true);
  }

  // The places as the issue names them, for the two-input RS sheet.
  void placeNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // Table boxes count from 1 while their rows count in binary from 0: box 3 is row 2, binary
    // 010, hence S = 0, R = 1, Q(t) = 0.
    QTest::newRow("full") << "FullTableBox3"
                          << "ПТП, S = 0, R = 1, Q(t) = 0";
    QTest::newRow("reduced") << "ReducedTableBox2"
                             << "СТП, S = 0, R = 1";
    QTest::newRow("alphabet") << "AlphabetEdit21"
                              << "Алфавит, переход 0→1, вход S";
    // The matrix puts the input first and the transition second, the reverse of the alphabet: 12
    // is input S with transition 0→1, where the alphabet has 21.
    QTest::newRow("matrix") << "MatrixEdit12"
                            << "Матрица, переход 0→1, вход S";
    QTest::newRow("matrix second input") << "MatrixEdit24"
                                         << "Матрица, переход 1→1, вход R";
    QTest::newRow("top arc") << "Edit1"
                             << "Граф, дуга 0→1";
    QTest::newRow("right loop") << "Edit2"
                                << "Граф, дуга 1→1";
    QTest::newRow("left loop") << "Edit3"
                               << "Граф, дуга 0→0";
    QTest::newRow("bottom arc") << "Edit4"
                                << "Граф, дуга 1→0";
    QTest::newRow("karnaugh") << "KarnaughBox22"
                              << "Карта Карно, SR = 01, Q(t) = 1";
    // The second digit follows Gray order 00, 01, 11, 10, so 3 means SR = 11 and not 10; the first
    // digit gives Q(t).
    QTest::newRow("karnaugh gray row") << "KarnaughBox13"
                                       << "Карта Карно, SR = 11, Q(t) = 0";
    QTest::newRow("formula") << "Edit5"
                             << "Функция Q(t+1)";
  }

  void placeNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    TempLibrary lib;
    const TriggerWorksheet sheet = TwoInputRS();
    WriteTrigger(lib.Root(), sheet, "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    Choose(*p.main, "N7", 0);
    p.state.ShowAllForEditing();  // every group shown for the two inputs
    QWidget* widget = Child<QWidget>(p.main.get(), control);
    QCOMPARE(Of(widget)->text(QAccessible::Name), name);
    // The interface can fall back on other sources for a name, such as a label, so the widget's
    // own property is checked as well.
    QCOMPARE(widget->accessibleName(), name);
  }

  void threeInputNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("full first") << "FullTableBox1"
                                << "ПТП, C = 0, J = 0, K = 0, Q(t) = 0";
    QTest::newRow("full last") << "FullTableBox16"
                               << "ПТП, C = 1, J = 1, K = 1, Q(t) = 1";
    QTest::newRow("reduced") << "ReducedTableBox6"
                             << "СТП, C = 1, J = 0, K = 1";
    QTest::newRow("alphabet third input") << "AlphabetEdit43"
                                          << "Алфавит, переход 1→1, вход K";
    // With three inputs both digits follow Gray order: the first 4 gives KQ(t) = 10, the second CJ
    // = 10.
    QTest::newRow("karnaugh corner") << "KarnaughBox44"
                                     << "Карта Карно, CJ = 10, KQ(t) = 10";
    QTest::newRow("karnaugh column") << "KarnaughBox31"
                                     << "Карта Карно, CJ = 00, KQ(t) = 11";
  }

  // A whole three-input sheet at stage 7, walked as a reader walks it.
  void threeInputNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    AtStageSeven s;
    const QList<Found> answers = AnswerControls(*s.p.main);
    // For three inputs: 2^4 full rows, 2^3 reduced rows, 4 transitions by 3 inputs twice, 4 arcs,
    // 4 by 4 map cells and the formula, 69 in all.
    QCOMPARE(answers.size(), 16 + 8 + 12 + 12 + 4 + 16 + 1);
    QSet<QString> names;
    for (const Found& f : answers) {
      QVERIFY2(!f.name.isEmpty(), "an answer control without a name");
      // Two controls with the same name could not be told apart by ear, so a repeat fails too.
      QVERIFY2(!names.contains(f.name), qPrintable(f.name));
      names << f.name;
    }
    QVERIFY2(names.contains(name), qPrintable(name));
    QCOMPARE(Of(Child<QWidget>(s.p.main.get(), control))->text(QAccessible::Name), name);
  }

  // The value is the text: a box's chosen item, an edit's text.
  void valueIsTheText() {
    AtStageSeven s;
    auto* box = Child<QComboBox>(s.p.main.get(), "KarnaughBox11");
    QCOMPARE(Of(box)->text(QAccessible::Value), QString::fromStdString(s.sheet.karnaugh[0][0]));
    QCOMPARE(Of(box)->role(), QAccessible::ComboBox);
    // Read as text too, as a reader reads a combo box.
    QAccessibleTextInterface* text = Of(box)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QString::fromStdString(s.sheet.karnaugh[0][0]));
    auto* edit = Child<QLineEdit>(s.p.main.get(), "MatrixEdit11");
    QCOMPARE(Of(edit)->text(QAccessible::Value), edit->text());
    QVERIFY(!edit->text().isEmpty());
    Type(*s.p.main, "Edit5", "CvJ");
    QCOMPARE(Of(Child<QLineEdit>(s.p.main.get(), "Edit5"))->text(QAccessible::Value),
             QStringLiteral("CvJ"));
    // A box with no item chosen has an empty value, not its first item's.
    auto* unused = Child<QComboBox>(s.p.main.get(), "FullTableBox1");
    unused->setCurrentIndex(-1);
    QCOMPARE(Of(unused)->text(QAccessible::Value), QString());
  }

  void framedCellsAreDescribed() {
    TempLibrary lib;
    const TriggerWorksheet sheet = TwoInputRS();
    WriteTrigger(lib.Root(), sheet, "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.state.Settings.ShowWrongCells = true;
    p.main->show();
    Choose(*p.main, "N7", 0);
    FillStage(*p.main, sheet, 1);
    // Must follow FillStage, which would otherwise overwrite the one wrong answer.
    Pick(*p.main, "FullTableBox2", "0");  // stored "1"
    QVERIFY(!Accept(*p.main).isEmpty());
    auto description = [&](const char* name) {
      return Of(Child<QWidget>(p.main.get(), name))->text(QAccessible::Description);
    };
    QCOMPARE(description("FullTableBox2"), QStringLiteral("ошибка"));
    QCOMPARE(description("FullTableBox1"), QString());
    // Changing the cell takes its frame away, and so its description.
    Pick(*p.main, "FullTableBox2", "1");
    QCOMPARE(description("FullTableBox2"), QString());

    // A cell right in meaning but written otherwise says so; without the lab's
    // frames nothing is described.
    p.state.LastJudgement.cells = {{{1, 3, -1}, quorvane::Verdict::SameMeaning}};
    p.main->LabSettingsChanged();
    QCOMPARE(description("FullTableBox4"),
             QStringLiteral("верно по смыслу, но записано не по правилам ввода"));
    // The judgement stays in place, so only the setting can account for the description going
    // away.
    p.state.Settings.ShowWrongCells = false;
    p.main->LabSettingsChanged();
    QCOMPARE(description("FullTableBox4"), QString());
  }

  void titlePanelAndSheetAreNamed() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    QCOMPARE(Of(p.main->ClientArea())->text(QAccessible::Name), QStringLiteral("Рабочий лист"));
    const QList<Found> shown = Controls(p.main.get());
    int pictures = 0;
    for (const Found& f : shown) {
      QVERIFY2(!f.name.isEmpty(), "a control without a name on the title panel");
      if (f.role == QAccessible::Graphic) ++pictures;
    }
    // The loop checks only pictures it meets; the count also catches one that has dropped out of
    // the tree.
    QCOMPARE(pictures, 2);
    QCOMPARE(Of(Child<QWidget>(p.main.get(), "Image3"))->text(QAccessible::Name),
             QStringLiteral("Лабораторная работа №1. Исследование триггеров"));
    QCOMPARE(Of(Child<QWidget>(p.main.get(), "SpeedButton1"))->text(QAccessible::Name),
             QStringLiteral("Принять"));
    QVERIFY(!Of(Child<QWidget>(p.main.get(), "Image1"))->text(QAccessible::Name).isEmpty());
  }

  void everyDialogControlIsNamed_data() {
    QTest::addColumn<QString>("dialog");
    for (const char* d : {"chooser", "add", "password", "help", "lab settings", "export"})
      QTest::newRow(d) << QString::fromLatin1(d);
  }

  void everyDialogControlIsNamed() {
    QFETCH(QString, dialog);
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    // Holds only the dialogs built below. Declared after p, it is destroyed first, while the state
    // and main window they were given still exist, and before the main window could delete a child
    // of its own.
    std::unique_ptr<QWidget> owned;
    QWidget* window = nullptr;
    if (dialog == "chooser") window = p.chooser;
    if (dialog == "add") window = p.add;
    if (dialog == "password") window = p.password;
    QList<Found> controls;
    if (dialog == "help") {
      // Walked while it is up, modal or beside the sheet.
      QTimer* watcher = WhenModal([&](QWidget* w) {
        controls = Controls(w);
        // If the help is modal, OpenHelpTopic returns only once the window closes, so the walk has
        // to happen in this callback.
        w->close();
      });
      p.help->OpenHelpTopic(QStringLiteral("stp"));
      // Without this the timer could outlive the step and act on a later window.
      delete watcher;
      // Still empty if the help opened beside the sheet, without a modal window for the callback.
      if (controls.isEmpty()) controls = Controls(p.help);
      window = p.help;
    }
    if (dialog == "lab settings") {
      owned = std::make_unique<quorvane::LabSettingsDialog>(p.state, *p.main);
      window = owned.get();
    }
    if (dialog == "export") {
      owned = std::make_unique<quorvane::ExportDialog>(p.main.get());
      window = owned.get();
    }
    QVERIFY(window);
    if (controls.isEmpty()) {
      window->show();
      // Controls skips invisible nodes, so the dialog has to be on screen before it is walked.
      QVERIFY(QTest::qWaitForWindowExposed(window));
      controls = Controls(window);
    }
    // An empty list would let the loop below pass without checking anything.
    QVERIFY(!controls.isEmpty());
    for (const Found& f : controls)
      QVERIFY2(!f.name.isEmpty(),
               qPrintable(QStringLiteral("unnamed control of role %1").arg(int(f.role))));
    window->hide();
  }
};

// Supplies main with the application object that widgets need.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
