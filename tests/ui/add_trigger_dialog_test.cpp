// The add-trigger dialog: its controls, the check-box rules, the emptying on
// every opening, and the head of the new trigger that "Далее" writes.

#include "dialogs/add_trigger_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <cstring>

#include "dialogs_util.h"
#include "main_util.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"
#include "widgets/cp1251.h"

using namespace testutil;
using quorvane::TriggerRecord;

namespace {

// Looks the control up by object name among all descendants of d. findChild gives null when
// nothing matches, and the callers use the pointer at once, so k must be a number the dialog
// really has: 1 to 3 here, 1 to 4 in Edit, 1 or 2 in Radio.
QCheckBox* Box(QWidget* d, int k) {
  return d->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(k));
}
QLineEdit* Edit(QWidget* d, int k) {
  return d->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k));
}
QRadioButton* Radio(QWidget* d, int k) {
  return d->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(k));
}
void ClickNext(QWidget* d) {
  QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
}
void ClickBox(QWidget* d, int k) {
  // On the indicator, at the left of the box.
  QCheckBox* box = Box(d, k);
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2));
}

// Opens the dialog with "Добавить триггер" and runs body inside; closes it if body did not.
void InDialog(Program& p, const std::function<void(QWidget*)>& body) {
  // QAction::trigger does nothing on a disabled action, so without this line the dialog would not
  // open. It takes the place of typing the teacher's password.
  p.main->SetEditingCommandsEnabled(true);
  AnswerModal([&] { p.main->findChild<QAction*>(QStringLiteral("N16"))->trigger(); },
              [&](QWidget* dialog) {
                QCOMPARE(dialog, static_cast<QWidget*>(p.add));
                body(dialog);
                // A failed QVERIFY or QCOMPARE in body returns from body alone, so control still
                // gets here and the dialog is closed. Left open, it would hold up the trigger()
                // call that opened it.
                if (dialog->isVisible()) dialog->close();
              });
}

// Steps on the dialog: "clickK" clicks CheckBoxK, "typeK" types a letter into
// EditK, "eraseK" deletes its last character.
void Run(QWidget* d, const QString& steps) {
  // Empty steps give an empty list, and nothing is done. The last character is the number, so it
  // must be a single digit. For one input the two numbers differ by one: CheckBox2 goes with
  // Edit3, CheckBox3 with Edit4.
  for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const int k = step.right(1).toInt();
    if (step.startsWith(QLatin1String("click")))
      ClickBox(d, k);
    else if (step.startsWith(QLatin1String("type")))
      QTest::keyClick(Edit(d, k), 'a');
    else
      QTest::keyClick(Edit(d, k), Qt::Key_Backspace);
    // Only three states are possible: input 3 never without input 2.
    QVERIFY2(!Box(d, 3)->isChecked() || Box(d, 2)->isChecked(), qPrintable(step));
  }
}

std::string Bytes(const QString& text) { return quorvane::ToCp1251(text).value(); }

// Compares the raw bytes of the answers and nothing else in the records, so a change behind the
// end of a stored text is noticed too.
bool SameSheet(const TriggerRecord& a, const TriggerRecord& b) {
  return std::memcmp(&a.Answers, &b.Answers, sizeof a.Answers) == 0;
}

// isVisible is true only while the parents are shown as well, so the main window must be on screen
// before the boxes are counted.
int VisibleFullTableBoxes(Program& p) {
  int shown = 0;
  for (int k = 1; k <= 16; ++k)
    shown += p.main->findChild<QWidget*>(QStringLiteral("FullTableBox%1").arg(k))->isVisible();
  return shown;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test it is named after. The tests declare their TempLibrary before the Program: locals are
// destroyed in reverse order, so the program is gone before its folder.
class AddTriggerDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label1") << "Label1" << QRect(8, 8, 101, 13) << "Название триггера:";
    QTest::newRow("Label2") << "Label2" << QRect(11, 32, 98, 13) << "Добавить в группу:";
    // This label serves as the caption of CheckBox1, whose own text is empty: the box ends at x =
    // 61 + 18 = 79, just where the label begins.
    QTest::newRow("Label3") << "Label3" << QRect(79, 73, 30, 13) << "Вход1";
    QTest::newRow("Edit1") << "Edit1" << QRect(120, 8, 97, 21) << "";
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(61, 72, 18, 17) << "";
    QTest::newRow("CheckBox2") << "CheckBox2" << QRect(61, 96, 57, 17) << "Вход2";
    QTest::newRow("CheckBox3") << "CheckBox3" << QRect(61, 120, 57, 17) << "Вход3";
    QTest::newRow("Edit2") << "Edit2" << QRect(120, 70, 49, 21) << "";
    QTest::newRow("Edit3") << "Edit3" << QRect(120, 94, 49, 21) << "";
    QTest::newRow("Edit4") << "Edit4" << QRect(120, 118, 49, 21) << "";
    QTest::newRow("RadioButton1") << "RadioButton1" << QRect(120, 32, 97, 17) << "Синхронный";
    QTest::newRow("RadioButton2") << "RadioButton2" << QRect(120, 48, 97, 17) << "Асинхронный";
    QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(71, 149, 89, 33) << "Далее";
  }

  void controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    TempLibrary lib;
    Program p(lib.Root());
    InDialog(p, [&](QWidget* d) {
      QWidget* control = d->findChild<QWidget*>(name);
      QVERIFY(control);
      QCOMPARE(quorvane::test::MnemonicProblem(d), QString());
      if (qobject_cast<QLabel*>(control)) {
        // A label grows to its text, never shrinks below its place.
        QCOMPARE(control->pos(), geometry.topLeft());
        QCOMPARE(control->height(), geometry.height());
        QVERIFY(control->width() >= geometry.width());
        QVERIFY(control->width() >= control->fontMetrics().horizontalAdvance(text));
      } else {
        QCOMPARE(control->geometry(), geometry);
      }
      QCOMPARE(quorvane::test::Shown(control->property("text").toString()), text);
      const QColor face = QApplication::palette().color(QPalette::Button);
      const bool onButtonFace = qobject_cast<QCheckBox*>(control) ||
                                qobject_cast<QRadioButton*>(control) ||
                                name == QLatin1String("Label1") || name == QLatin1String("Label2");
      // A widget with autoFillBackground paints its own background, so the flag and the colour are
      // checked together; either alone would not prove that the button face shows.
      if (onButtonFace) {
        QVERIFY(control->autoFillBackground());
        QCOMPARE(control->palette().color(QPalette::Window), face);
      }
      if (name == QLatin1String("Label3")) QVERIFY(!control->autoFillBackground());
    });
  }

  void window() {
    TempLibrary lib;
    Program p(lib.Root());
    InDialog(p, [&](QWidget* d) {
      QCOMPARE(d->objectName(), QStringLiteral("Form2"));
      QCOMPARE(d->windowTitle(), QStringLiteral("Добавить триггер"));
      QCOMPARE(d->size(), QSize(232, 196));
      // Silver between the controls, through the transparent Label3 too.
      const QImage face = d->grab().toImage();
      QCOMPARE(face.pixelColor(3, 190), QColor(192, 192, 192));
      // In its table place Label3 covers x from 79 to 108 and y from 73 to 85, so this point is
      // inside it, near the lower right corner and clear of the letters. The other point, at y =
      // 190, is below the button, which ends at 149 + 33 = 182.
      QCOMPARE(face.pixelColor(108, 84), QColor(192, 192, 192));
      QVERIFY(Box(d, 1)->isChecked());
      QVERIFY(!Box(d, 1)->isEnabled());
      QVERIFY(Radio(d, 1)->isChecked());
      QCOMPARE(d->focusWidget(), static_cast<QWidget*>(Edit(d, 1)));
      // The tab order of the table.
      const QStringList expected = {"Edit1", "CheckBox1", "CheckBox2",    "CheckBox3",   "Edit2",
                                    "Edit3", "Edit4",     "RadioButton1", "RadioButton2"};
      // The focus chain is a ring, so the walk ends when it comes back to Edit1. Widgets outside
      // the table are passed over, and the disabled CheckBox1 still has its place in the chain.
      QStringList order;
      QWidget* w = Edit(d, 1);
      do {
        if (expected.contains(w->objectName()) && !order.contains(w->objectName()))
          order << w->objectName();
        w = w->nextInFocusChain();
      } while (w != Edit(d, 1));
      QCOMPARE(order, expected);
    });
  }

  // The expected count is 1 plus one for each ticked box. In "type4 click2 erase4" typing ticks 3
  // and 2, clearing 2 clears 3, and deleting the letter ticks both again, so 1 + 1 + 1 = 3. A
  // change of the text ticks the box even when it leaves the field empty.
  void checkBoxRules_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("third");
    QTest::addColumn<int>("inputCount");
    QTest::newRow("nothing") << "" << false << false << 1;
    QTest::newRow("CheckBox2") << "click2" << true << false << 2;
    QTest::newRow("CheckBox2 twice") << "click2 click2" << false << false << 1;
    QTest::newRow("CheckBox3 ticks 2") << "click3" << true << true << 3;
    QTest::newRow("CheckBox3 twice keeps 2") << "click3 click3" << true << false << 2;
    QTest::newRow("clearing 2 clears 3") << "click3 click2" << false << false << 1;
    QTest::newRow("typing in Edit3 ticks 2") << "type3" << true << false << 2;
    QTest::newRow("typing in Edit4 ticks 3 and 2") << "type4" << true << true << 3;
    QTest::newRow("Edit3 named, 2 cleared") << "type3 click2" << false << false << 1;
    QTest::newRow("deleting in Edit3 ticks 2") << "type3 click2 erase3" << true << false << 2;
    QTest::newRow("deleting in Edit4 ticks both") << "type4 click2 erase4" << true << true << 3;
    QTest::newRow("emptied Edit4 keeps 3") << "type4 erase4" << true << true << 3;
  }

  void checkBoxRules() {
    QFETCH(QString, steps);
    QFETCH(bool, second);
    QFETCH(bool, third);
    QFETCH(int, inputCount);
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    InDialog(p, [&](QWidget* d) {
      Run(d, steps);
      QCOMPARE(Box(d, 2)->isChecked(), second);
      QCOMPARE(Box(d, 3)->isChecked(), third);
      // The name is needed: with an empty one the button would close the dialog and leave the
      // record alone, as emptyNameChangesNothing shows.
      QTest::keyClicks(Edit(d, 1), "N");
      ClickNext(d);
      QVERIFY(!d->isVisible());
    });
    QCOMPARE(int(p.state.CurrentTrigger.InputCount), inputCount);
    QCOMPARE(p.state.InputCount(), inputCount);
    // Every input name is stored, whatever the boxes show.
    const bool typed3 = steps.contains(QLatin1String("type3"));
    const bool erased3 = steps.contains(QLatin1String("erase3"));
    // InputNames counts from 0, so index 1 holds the text of Edit3. After "type3 click2" box 2 is
    // clear and the count is 1, yet "a" must still be stored.
    QCOMPARE(p.state.CurrentTrigger.InputNames[1].Str(), typed3 && !erased3 ? "a" : "");
  }

  void everyOpeningEmpties() {
    TempLibrary lib;
    Program p(lib.Root());
    // The first round leaves the dialog by closing it, the second by the button, since both ways
    // out must lead to an empty dialog at the next opening.
    for (bool next : {false, true}) {
      InDialog(p, [&](QWidget* d) {
        for (int k = 1; k <= 4; ++k) QTest::keyClicks(Edit(d, k), "x");
        QVERIFY(Box(d, 3)->isChecked());
        QTest::mouseClick(Radio(d, 2), Qt::LeftButton);
        if (next) ClickNext(d);
      });
      InDialog(p, [&](QWidget* d) {
        for (int k = 1; k <= 4; ++k) QCOMPARE(Edit(d, k)->text(), QString());
        QVERIFY(Box(d, 1)->isChecked());
        QVERIFY(!Box(d, 2)->isChecked());
        QVERIFY(!Box(d, 3)->isChecked());
        // Nothing resets the group.
        QVERIFY(Radio(d, 2)->isChecked());
        // The dialog keeps this choice, so it is put back; otherwise RadioButton2 would already be
        // checked when the second round clicks it.
        QTest::mouseClick(Radio(d, 1), Qt::LeftButton);
      });
    }
  }

  void emptyNameChangesNothing() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    // A filled record is put in place first, so that clearing or rewriting even one of its fields
    // would show in the byte comparison below.
    p.state.CurrentTrigger = MakeRecord(TwoInputRS(), "SYNC\\10000.tgr");
    const TriggerRecord before = p.state.CurrentTrigger;
    InDialog(p, [&](QWidget* d) {
      QTest::keyClicks(Edit(d, 2), "C");
      QTest::keyClicks(Edit(d, 4), "K");
      ClickNext(d);
      QVERIFY(!d->isVisible());
    });
    QCOMPARE(std::memcmp(&before, &p.state.CurrentTrigger, sizeof before), 0);
    QVERIFY(!p.state.EditingRecord);
    QCOMPARE(Number(p.state.Stage), 0);
    QVERIFY(p.main->findChild<QWidget*>(QStringLiteral("Panel1"))->isVisible());
  }

  void nextHeadsTheTrigger_data() {
    QTest::addColumn<bool>("synchronous");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("inputCount");
    QTest::newRow("synchronous, first number")
        << true << QStringList() << "CJK" << QStringList{"C", "J", "K"} << "SYNC\\10000.tgr" << 3;
    // The lowest free number from 10000 up is taken: 10000 and 10001 are in use, so 10002 fills
    // the gap and the 10003 behind it does not matter. "10001.TGR" counts as in use, so the case
    // of the extension makes no difference.
    QTest::newRow("asynchronous, numbers taken")
        << false << QStringList{"10000.tgr", "10001.TGR", "10003.tgr"} << "RS"
        << QStringList{"S", "R", ""} << "ASYNC\\10002.tgr" << 2;
    QTest::newRow("Cyrillic name, one input") << true << QStringList{"10000.tgr"} << "Т-триггер №1"
                                              << QStringList{"Т", "", ""} << "SYNC\\10001.tgr" << 1;
    QTest::newRow("a name of blanks counts")
        << false << QStringList() << "  " << QStringList{"", "", ""} << "ASYNC\\10000.tgr" << 1;
  }

  void nextHeadsTheTrigger() {
    QFETCH(bool, synchronous);
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    QFETCH(QStringList, inputs);
    QFETCH(QString, path);
    QFETCH(int, inputCount);
    TempLibrary lib;
    const QString folder = lib.Path(synchronous ? "SYNC" : "ASYNC");
    for (const QString& file : taken)
      QVERIFY(quorvane::test::WriteAll(folder + QLatin1Char('/') + file, "x"));
    Program p(lib.Root());
    p.main->show();
    p.state.CurrentTrigger = MakeRecord(ThreeInputCJK(), "SYNC\\10000.tgr");
    const TriggerRecord before = p.state.CurrentTrigger;
    auto* formula = p.main->findChild<QLineEdit*>(QStringLiteral("Edit5"));
    // The field needs some text now, so that finding it empty at the end proves it was cleared.
    formula->setText(QStringLiteral("SvnRQ"));

    InDialog(p, [&](QWidget* d) {
      quorvane::test::TypeText(Edit(d, 1), name);
      for (int i = 0; i < 3; ++i) quorvane::test::TypeText(Edit(d, i + 2), inputs[i]);
      QTest::mouseClick(Radio(d, synchronous ? 1 : 2), Qt::LeftButton);
      ClickNext(d);
    });
    const TriggerRecord& head = p.state.CurrentTrigger;
    QCOMPARE(head.Name.Str(), Bytes(name));
    QCOMPARE(int(head.IsSynchronous), synchronous ? 1 : 0);
    for (int i = 0; i < 3; ++i) QCOMPARE(head.InputNames[i].Str(), Bytes(inputs[i]));
    QCOMPARE(int(head.InputCount), inputCount);
    QCOMPARE(head.FilePath.Str(), path.toStdString());
    // The answers wait for Accept; nothing is on disk yet.
    QVERIFY(SameSheet(head, before));
    QCOMPARE(quorvane::test::Entries(folder).size(), taken.size());
    QVERIFY(p.state.EditingRecord);
    QCOMPARE(Number(p.state.Stage), 7);
    for (int g = 1; g <= 7; ++g) QVERIFY(p.state.GroupShown[g]);
    // One input gives 2 << 1 = 4 boxes, two give 8 and three give all 16.
    QCOMPARE(VisibleFullTableBoxes(p), 2 << inputCount);
    QVERIFY(formula->isVisible());
    QCOMPARE(formula->text(), QString());
    QVERIFY(!p.main->findChild<QWidget*>(QStringLiteral("Panel1"))->isVisible());
  }

  // The number is picked from the files on disk, and the dialog writes none, so the second trigger
  // is given 10000 again. A clash is settled only when the triggers are saved.
  void twoUnsavedTriggersShareTheFile() {
    TempLibrary lib;
    Program p(lib.Root());
    std::string paths[2];
    for (std::string& path : paths) {
      InDialog(p, [&](QWidget* d) {
        QTest::keyClicks(Edit(d, 1), "T");
        ClickNext(d);
      });
      path = p.state.CurrentTrigger.FilePath.Str();
    }
    QCOMPARE(paths[0], std::string("SYNC\\10000.tgr"));
    QCOMPARE(paths[1], paths[0]);
  }

  // A text field is one length byte and at most 255 characters, so both texts end at 255. The 256
  // letters are the shortest text that is too long.
  void longTextsAreCut() {
    TempLibrary lib;
    Program p(lib.Root());
    const QString longName(300, QLatin1Char('n'));
    InDialog(p, [&](QWidget* d) {
      QTest::keyClicks(Edit(d, 1), longName);
      QTest::keyClicks(Edit(d, 3), QString(256, QLatin1Char('j')));
      ClickNext(d);
    });
    QCOMPARE(p.state.CurrentTrigger.Name.Str(), std::string(255, 'n'));
    QCOMPARE(p.state.CurrentTrigger.InputNames[1].Str(), std::string(255, 'j'));
  }

  void foreignCharactersRefused_data() {
    QTest::addColumn<int>("edit");
    for (int k = 1; k <= 4; ++k) QTest::addRow("Edit%d", k) << k;
  }

  void foreignCharactersRefused() {
    QFETCH(int, edit);
    TempLibrary lib;
    Program p(lib.Root());
    InDialog(p, [&](QWidget* d) {
      if (edit != 1) QTest::keyClicks(Edit(d, 1), "T");
      // The Chinese character has no code in code page 1251 and is dropped while the rest stays.
      // The euro sign, the numero sign and ё have the codes 88, B9 and B8 in hex, and those bytes
      // must reach the record.
      quorvane::test::TypeText(Edit(d, edit), QStringLiteral("R中S€№ё"));
      QCOMPARE(Edit(d, edit)->text(), QStringLiteral("RS€№ё"));
      ClickNext(d);
    });
    const TriggerRecord& head = p.state.CurrentTrigger;
    const std::string stored = edit == 1 ? head.Name.Str() : head.InputNames[edit - 2].Str();
    QCOMPARE(stored, std::string("RS\x88\xB9\xB8"));
  }

  void placement() {
    TempLibrary lib;
    Program p(lib.Root());
    InDialog(p, [&](QWidget* d) {
      const QPoint centre = d->screen()->availableGeometry().center();
      // center() works in whole pixels, so a distance of up to 2, x and y added, is let through as
      // rounding.
      QVERIFY2((d->frameGeometry().center() - centre).manhattanLength() <= 2,
               qPrintable(QStringLiteral("centre %1,%2")
                              .arg(d->frameGeometry().center().x())
                              .arg(d->frameGeometry().center().y())));
      d->move(40, 50);
    });
    // Only the first opening centres the dialog; centring it again would undo the user's move.
    InDialog(p, [&](QWidget* d) { QCOMPARE(d->pos(), QPoint(40, 50)); });
  }
};

QTEST_MAIN(AddTriggerDialogTest)
#include "add_trigger_dialog_test.moc"
