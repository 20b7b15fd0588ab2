// What every form shares: where it first appears, its key buttons, and Enter and
// Esc, on a form of the test's own.

#include "widgets/form_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "widgets/glyphs.h"

using quorvane::FormButton;
using quorvane::FormDialog;
using quorvane::FormPlacement;

namespace {

// Travels through the keys table as an int and is cast back when the form is built.
enum class Buttons { None, MainOnly, Pair };

// An edit box, then the key buttons (or a speed button of its own), then a
// check box and a radio button.
class TestForm : public FormDialog {
 public:
  // The order in which the controls are made matters: it gives the focus chain that keyButtons
  // checks, with the edit first and the buttons straight after it.
  TestForm(QWidget* parent, FormPlacement placement, Buttons buttons)
      : FormDialog(parent, placement) {
    resize(200, 90);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setGeometry(8, 8, 100, 21);
    const FormButton main{
        QStringLiteral("Главная"), QStringLiteral(":/glyphs/accept.svg"), {8, 40, 89, 33}};
    const FormButton cancel{
        QStringLiteral("Отмена"), QStringLiteral(":/glyphs/decline.svg"), {104, 40, 89, 33}};
    switch (buttons) {
      case Buttons::None:
        // This button has the name, caption and place of a main button but is made without
        // MakeKeyButtons, so the same lookups find it while the form has no key button for Enter
        // to press.
        connect(quorvane::MakeSpeedButton(this, QStringLiteral("SpeedButton1"), main.caption,
                                          main.glyph, 8, 40, 89, 33),
                &QToolButton::clicked, this, &TestForm::Press);
        break;
      case Buttons::MainOnly:
        MakeKeyButtons(main, &TestForm::Press);
        break;
      case Buttons::Pair:
        // The cancel button is given no handler here; keyButtons expects its click to hide the
        // form with the result Rejected and to leave presses alone.
        MakeKeyButtons(main, &TestForm::Press, cancel);
        break;
    }
    auto* box = new QCheckBox(QStringLiteral("Отметка"), this);
    box->setObjectName(QStringLiteral("CheckBox1"));
    box->setGeometry(120, 8, 70, 17);
    auto* radio = new QRadioButton(QStringLiteral("Выбор"), this);
    radio->setObjectName(QStringLiteral("RadioButton1"));
    radio->setGeometry(120, 26, 70, 17);
  }

  void Press() { ++presses; }

  // Counts runs of the main action, so a test can tell one press from none or from two.
  int presses = 0;
};

// Alt and a letter beyond Latin-1, which QTest::keyClick cannot map to a key.
void AltKey(QWidget* form, QChar letter) {
  // Qt numbers a letter's key by the Unicode value of its capital, so the caller must pass a
  // capital: "Г" is U+0413 and gives key 0x413. The text sent along is the small letter, as typed
  // without Shift.
  const auto key = Qt::Key(letter.unicode());
  QTest::sendKeyEvent(QTest::Press, form, key, QString(letter.toLower()), Qt::AltModifier);
  QTest::sendKeyEvent(QTest::Release, form, key, QString(letter.toLower()), Qt::AltModifier);
}

// Returns null when the form has no tool button of that name; keys relies on this for forms made
// without a cancel button.
QToolButton* Button(QWidget* form, const char* name) {
  return form->findChild<QToolButton*>(QString::fromLatin1(name));
}

}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies a table. Each test builds its own widgets on the stack, so no state passes from
// one to the next.
class FormDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before the first test, because the buttons take their pictures from resource paths and
  // keyButtons fails on a null icon.
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  // The number is an index into the placements arrays of placement and placedWithinTheScreen, and
  // also picks the case in placement's switch. A new kind must be added in the same position in
  // both arrays.
  void placement_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("centred on the screen") << 0;
    QTest::newRow("at a place of its own") << 1;
    QTest::newRow("beside its parent") << 2;
    QTest::newRow("centred over its parent") << 3;
  }

  // Beside the parent on an area 0..1279 x 0..799: right where it fits, else
  // left, else over the parent's side with the more room; always within.
  void besideFrame_data() {
    QTest::addColumn<QRect>("parent");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("topLeft");
    // QRect's right edge is its last column, here 599, and the gap of 8 is added to that: 599 + 8
    // = 607.
    QTest::newRow("room to the right")
        << QRect(0, 0, 600, 500) << QSize(400, 300) << QPoint(607, 0);
    // The widest frame that still fits: 607 + 673 - 1 = 1279, the last column of the area.
    QTest::newRow("right edge exactly")
        << QRect(0, 0, 600, 500) << QSize(673, 300) << QPoint(607, 0);
    // To the right the frame would start at 1199 + 8 = 1207 and run to 1606. To the left its last
    // column is 600 - 8 = 592, so it starts at 592 - 399 = 193.
    QTest::newRow("room only to the left")
        << QRect(600, 40, 600, 500) << QSize(400, 300) << QPoint(193, 40);
    // The widest frame that fits on the left: it covers columns 0 to 592.
    QTest::newRow("left edge exactly")
        << QRect(600, 40, 600, 500) << QSize(593, 300) << QPoint(0, 40);
    // The parent covers columns 100 to 999, leaving 280 on the right and 100 on the left, neither
    // enough for 400. The right has more, so the frame ends at column 1279 and starts at 880.
    QTest::newRow("none: over the right side")
        << QRect(100, 0, 900, 700) << QSize(400, 300) << QPoint(880, 0);
    // Here 300 columns are free on the left and 80 on the right, so the frame goes against the
    // left edge.
    QTest::newRow("none: over the left side")
        << QRect(300, 0, 900, 700) << QSize(400, 300) << QPoint(0, 0);
    // Starting level with the parent at 600, the frame would end at row 899; it moves up to 800 -
    // 300 = 500. The column is not affected.
    QTest::newRow("below the bottom")
        << QRect(0, 600, 600, 190) << QSize(400, 300) << QPoint(607, 500);
    // When the frame cannot fit in either direction, its top left corner is the part kept on the
    // area.
    QTest::newRow("larger than the area")
        << QRect(0, 0, 600, 500) << QSize(1400, 900) << QPoint(0, 0);
  }
  void besideFrame() {
    QFETCH(QRect, parent);
    QFETCH(QSize, frame);
    QFETCH(QPoint, topLeft);
    QCOMPARE(quorvane::BesideFrame(parent, frame, {8, 0}, QRect(0, 0, 1280, 800)), topLeft);
  }

  // Every placement ends with the whole frame on the screen.
  void placedWithinTheScreen_data() { placement_data(); }
  void placedWithinTheScreen() {
    QFETCH(int, kind);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    // The parent is asked to hang over the bottom right corner, so that following it would take
    // the form off the screen. The fixed place is as awkward: it starts 100 pixels from the right
    // edge, and the form is 200 wide.
    parent.setGeometry(area.right() - 150, area.bottom() - 100, 300, 200);
    parent.show();
    const FormPlacement placements[] = {
        FormPlacement::CentredOnScreen(), FormPlacement::At(area.bottomRight() - QPoint(100, 100)),
        FormPlacement::BesideParent({8, 0}), FormPlacement::CentredOverParent()};
    TestForm form(&parent, placements[kind], Buttons::Pair);
    form.show();
    // The frame geometry counts the title bar and borders, which the form's own geometry leaves
    // out. On failure the message gives the frame's position and size.
    QVERIFY2(area.contains(form.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(form.frameGeometry().x())
                            .arg(form.frameGeometry().y())
                            .arg(form.frameGeometry().width())
                            .arg(form.frameGeometry().height())));
  }

  // Placed at the first showing only: later showings keep where it was left,
  // wherever the parent has gone meanwhile.
  void placement() {
    QFETCH(int, kind);
    QWidget parent;
    parent.setGeometry(100, 80, 300, 200);
    parent.show();
    const FormPlacement placements[] = {
        FormPlacement::CentredOnScreen(), FormPlacement::At({227, 143}),
        FormPlacement::BesideParent({8, 0}), FormPlacement::CentredOverParent()};
    TestForm form(&parent, placements[kind], Buttons::Pair);
    form.show();
    switch (kind) {
      case 0: {
        const QPoint centre = form.screen()->availableGeometry().center();
        // Centres are whole pixels, so halving an odd difference in size can put them one pixel
        // apart.
        QVERIFY2((form.frameGeometry().center() - centre).manhattanLength() <= 1,
                 "not centred on the screen");
        break;
      }
      case 1:
        QCOMPARE(form.pos(), QPoint(227, 143));
        break;
      case 2:
        // Same rule as in besideFrame: the gap is counted from the parent's last column. The
        // parent stands near the top left of the screen so that the form has room on its right.
        QCOMPARE(form.pos(), parent.frameGeometry().topRight() + QPoint(8, 0));
        break;
      case 3:
        QVERIFY2(
            (form.frameGeometry().center() - parent.frameGeometry().center()).manhattanLength() <=
                1,
            "not centred over the parent");
        break;
    }
    // The form is moved away and the parent shifted while the form is hidden. Placing it again
    // would show: it would return to its fixed place or the screen's centre, or follow the parent.
    form.move(40, 50);
    form.hide();
    parent.move(160, 120);
    form.show();
    QCOMPARE(form.pos(), QPoint(40, 50));
  }

  // The pair as a form declares it: named, captioned, framed, next in the tab
  // order after what the form made before it, and doing its work when clicked.
  void keyButtons() {
    TestForm form(nullptr, FormPlacement::CentredOnScreen(), Buttons::Pair);
    const struct {
      const char* name;
      QString caption;
      QRect geometry;
    } expected[] = {{"SpeedButton1", QStringLiteral("Главная"), {8, 40, 89, 33}},
                    {"SpeedButton2", QStringLiteral("Отмена"), {104, 40, 89, 33}}};
    for (const auto& button : expected) {
      QToolButton* made = Button(&form, button.name);
      QVERIFY2(made, button.name);
      // The captions must be compared before the form is shown, since the first showing puts the
      // "&" marks into them, as altKeys checks.
      QCOMPARE(made->text(), button.caption);
      QCOMPARE(made->geometry(), button.geometry);
      QVERIFY(!made->icon().isNull());
      // Tab reaches the button, but a mouse click does not take the focus from the control that
      // has it.
      QCOMPARE(made->focusPolicy(), Qt::TabFocus);
    }
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    QCOMPARE(edit->nextInFocusChain(), Button(&form, "SpeedButton1"));
    QCOMPARE(Button(&form, "SpeedButton1")->nextInFocusChain(), Button(&form, "SpeedButton2"));

    form.show();
    QTest::mouseClick(Button(&form, "SpeedButton1"), Qt::LeftButton);
    QCOMPARE(form.presses, 1);
    QVERIFY(form.isVisible());
    QTest::mouseClick(Button(&form, "SpeedButton2"), Qt::LeftButton);
    // Still 1 from the click before: cancelling must not run the main action as well.
    QCOMPARE(form.presses, 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
  }

  // An empty "disabled" means that every control stays enabled. "cancelClicks" and "closed" are
  // separate columns because Esc can close the form without a click on the cancel button. "ticked"
  // is compared only when the focused control is checkable.
  void keys_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("cancelClicks");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("ticked");
    const int pair = int(Buttons::Pair), mainOnly = int(Buttons::MainOnly),
              none = int(Buttons::None);
    const QString edit = QStringLiteral("Edit1"), main = QStringLiteral("SpeedButton1"),
                  cancel = QStringLiteral("SpeedButton2");
    const int enter = Qt::Key_Return, esc = Qt::Key_Escape, plain = Qt::NoModifier;
    QTest::newRow("Enter in the edit presses the main button")
        << pair << edit << QString() << enter << plain << 1 << 0 << false << false;
    // The keypad's Enter has its own key code, Key_Enter, and comes with the keypad modifier, so
    // handling Key_Return alone would miss it.
    QTest::newRow("keypad Enter likewise") << pair << edit << QString() << int(Qt::Key_Enter)
                                           << int(Qt::KeypadModifier) << 1 << 0 << false << false;
    QTest::newRow("Enter presses the focused cancel button")
        << pair << cancel << QString() << enter << plain << 0 << 1 << true << false;
    // Enter does not fall through to the cancel button either: nothing is clicked and the form
    // stays open.
    QTest::newRow("Enter leaves a disabled main button")
        << pair << edit << main << enter << plain << 0 << 0 << false << false;
    QTest::newRow("Shift+Enter presses nothing")
        << pair << edit << QString() << enter << int(Qt::ShiftModifier) << 0 << 0 << false << false;
    QTest::newRow("Esc presses the cancel button")
        << pair << edit << QString() << esc << plain << 0 << 1 << true << false;
    // The closing must not depend on the button's click, which a disabled button does not give;
    // hence no cancel click, yet a closed form.
    QTest::newRow("Esc past a disabled cancel button closes")
        << pair << edit << cancel << esc << plain << 0 << 0 << true << false;
    QTest::newRow("Esc without a cancel button closes")
        << mainOnly << main << QString() << esc << plain << 0 << 0 << true << false;
    // A form without key buttons takes the keys as QDialog does: Enter presses
    // no tool button, Esc closes.
    QTest::newRow("no key buttons: Enter on a focused button")
        << none << main << QString() << enter << plain << 0 << 0 << false << false;
    // A check box or a radio button is no button Enter presses; Space still ticks.
    const QString box = QStringLiteral("CheckBox1"), radio = QStringLiteral("RadioButton1");
    const int space = Qt::Key_Space;
    QTest::newRow("Enter on a check box presses the main button")
        << pair << box << QString() << enter << plain << 1 << 0 << false << false;
    QTest::newRow("keypad Enter on a check box likewise")
        << pair << box << QString() << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 0
        << false << false;
    QTest::newRow("Enter on a radio button presses the main button")
        << mainOnly << radio << QString() << enter << plain << 1 << 0 << false << false;
    QTest::newRow("Space ticks the check box")
        << pair << box << QString() << space << plain << 0 << 0 << false << true;
    QTest::newRow("Space picks the radio button")
        << pair << radio << QString() << space << plain << 0 << 0 << false << true;
    QTest::newRow("no key buttons: Esc")
        << none << edit << QString() << esc << plain << 0 << 0 << true << false;
  }

  void keys() {
    QFETCH(int, buttons);
    QFETCH(QString, focus);
    QFETCH(QString, disabled);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(int, cancelClicks);
    QFETCH(bool, closed);
    QFETCH(bool, ticked);
    TestForm form(nullptr, FormPlacement::CentredOnScreen(), Buttons(buttons));
    int cancelled = 0;
    // Clicks are counted from the button's own signal, apart from whatever the form does with
    // them. Without a cancel button the count stays 0, as those rows expect.
    if (QToolButton* cancel = Button(&form, "SpeedButton2"))
      connect(cancel, &QToolButton::clicked, &form, [&cancelled] { ++cancelled; });
    if (!disabled.isEmpty()) form.findChild<QWidget*>(disabled)->setEnabled(false);
    form.show();
    // Keyboard focus belongs to the active window, so the test waits for activation before it sets
    // the focus and sends the key.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* target = form.findChild<QWidget*>(focus);
    target->setFocus();
    QCOMPARE(form.focusWidget(), target);
    // The key goes to the focused control and not to the form, as real typing would, so the
    // control's own handling of Enter, Esc or Space is part of the test.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.presses, presses);
    QCOMPARE(cancelled, cancelClicks);
    QCOMPARE(!form.isVisible(), closed);
    if (closed) QCOMPARE(form.result(), int(QDialog::Rejected));
    // Edit boxes fail the cast and the tool buttons are not checkable, so this check concerns only
    // the check box and the radio button.
    if (auto* button = qobject_cast<QAbstractButton*>(target); button && button->isCheckable())
      QCOMPARE(button->isChecked(), ticked);
  }

  // Each captioned control gets an Alt key of its own at the first showing, one
  // the form chose itself kept; Alt and the letter does the control's work, and
  // a label's goes to the control it names.
  void altKeys() {
    // The label and the radio button's "&" must be in place before the form is shown, because the
    // letters are given out at the first showing.
    TestForm form(nullptr, FormPlacement::CentredOnScreen(), Buttons::Pair);
    auto* label = new QLabel(QStringLiteral("Отметка:"), &form);
    label->setBuddy(form.findChild<QLineEdit*>(QStringLiteral("Edit1")));
    // Its own "&" on the second letter, which no other control then takes.
    form.findChild<QRadioButton*>(QStringLiteral("RadioButton1"))
        ->setText(QStringLiteral("В&ыбор"));
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(Button(&form, "SpeedButton1")->text(), QStringLiteral("&Главная"));
    QCOMPARE(Button(&form, "SpeedButton2")->text(), QStringLiteral("&Отмена"));
    auto* box = form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    // "О" taken by "Отмена": the first free letter.
    QCOMPARE(box->text(), QStringLiteral("О&тметка"));
    QCOMPARE(form.findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->text(),
             QStringLiteral("В&ыбор"));
    // "О" belongs to "Отмена" and "т" to the check box, so the label, whose caption begins like
    // the check box's, gets its third letter.
    QCOMPARE(label->text(), QStringLiteral("От&метка:"));
    const QChar g = QStringLiteral("Г")[0], t = QStringLiteral("Т")[0], m = QStringLiteral("М")[0];
    AltKey(&form, g);
    // A button answers its shortcut with an animated click that ends a moment later, so this check
    // and the check box's are retried. The label passes on the focus at once and needs no retry.
    QTRY_COMPARE(form.presses, 1);
    AltKey(&form, t);
    QTRY_VERIFY(box->isChecked());
    AltKey(&form, m);
    QCOMPARE(form.focusWidget(), label->buddy());
    // None of the three letters may have reached the cancel button, which would have closed the
    // form.
    QVERIFY(form.isVisible());
  }

  // A speed button shows its caption without the "&": only its letter's
  // underline tells the two apart, a line or two under the text.
  void speedButtonUnderlinesItsAltKey() {
    QWidget sheet;
    sheet.setFont(quorvane::WorksheetFont());
    QToolButton* marked = quorvane::MakeSpeedButton(
        &sheet, QStringLiteral("SpeedButton1"), QStringLiteral("&Главная"),
        QStringLiteral(":/glyphs/accept.svg"), 0, 0, 89, 33);
    // Same size, picture and parent as the first button, so the "&" is the only difference between
    // the two images.
    QToolButton* plain =
        quorvane::MakeSpeedButton(&sheet, QStringLiteral("SpeedButton2"), QStringLiteral("Главная"),
                                  QStringLiteral(":/glyphs/accept.svg"), 0, 40, 89, 33);
    sheet.show();
    const QImage a = marked->grab().toImage(), b = plain->grab().toImage();
    QCOMPARE(a.size(), b.size());
    QList<int> rows;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) {
          // Each differing row is noted once, from top to bottom, so the first entry is the
          // highest difference.
          if (!rows.contains(y)) rows.append(y);
        }
    QVERIFY2(!rows.isEmpty(), "no underline");
    // A drawn "&" or a shifted caption would change many rows, an underline only its own
    // thickness.
    QVERIFY2(rows.size() <= 2, qPrintable(QString::number(rows.size()) + " rows differ"));
    // The difference must also lie in the lower half: for an image 33 pixels high, at row 17 or
    // below.
    QVERIFY(rows.first() > a.height() / 2);
  }
};

QTEST_MAIN(FormDialogTest)
#include "form_dialog_test.moc"
