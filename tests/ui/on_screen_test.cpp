// The windows on a shared lab's 1280 x 800 screen at the scale QUORVANE_TEST_SCALE
// names (made the QT_SCALE_FACTOR before the application object): every form,
// the task card and the help lie wholly on the screen wherever the main window
// is; the help opens beside the main window where there is room and leaves the
// keys in the cell; a page larger than the screen is drawn smaller to fit.

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "analysis/variants.h"
#include "dialogs/add_trigger_dialog.h"
#include "dialogs/lab_settings_dialog.h"
#include "dialogs/password_dialog.h"
#include "dialogs/task_card.h"
#include "dialogs/trigger_chooser.h"
#include "dialogs/variant_dialog.h"
#include "help/help_viewer.h"
#include "main_util.h"
#include "mainwindow/main_window.h"

using namespace testutil;
using quorvane::MainWindow;

namespace {

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QString Where(const QWidget& window) {
  const QRect f = window.frameGeometry();
  return QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
      .arg(window.objectName())
      .arg(f.x())
      .arg(f.y())
      .arg(f.width())
      .arg(f.height())
      .arg(Area().width())
      .arg(Area().height());
}

#define QVERIFY_ON_SCREEN(window) \
  QVERIFY2(Area().contains((window).frameGeometry()), qPrintable(Where(window)))

// Where the main window is put: its frame's left, top as a share of the room the
// screen leaves beside it (0 at the top-left corner, 1 at the bottom-right).
void PlaceMain(MainWindow& w, qreal across, qreal down) {
  const QRect area = Area();
  const QSize frame = w.frameGeometry().size();
  w.move(area.left() + qRound(std::max(0, area.width() - frame.width()) * across),
         area.top() + qRound(std::max(0, area.height() - frame.height()) * down));
  QApplication::processEvents();
}

// The first cell of the stage, with the keys, as the student types in it.
QWidget* FocusCell(MainWindow& w) {
  QApplication::setActiveWindow(&w);
  auto* cell = w.findChild<QWidget*>(QStringLiteral("FullTableBox1"));
  if (cell) cell->setFocus();
  return cell && cell->hasFocus() ? cell : nullptr;
}

void PressF1() {
  QWidget* target = QApplication::focusWidget();
  QTest::sendKeyEvent(QTest::Click, target ? target : QApplication::activeWindow(), Qt::Key_F1,
                      QString(), Qt::NoModifier);
}

}  // namespace

class OnScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void places_data() {
    QTest::addColumn<qreal>("across");
    QTest::addColumn<qreal>("down");
    QTest::newRow("top left") << 0.0 << 0.0;
    QTest::newRow("centre") << 0.5 << 0.5;
    QTest::newRow("bottom right") << 1.0 << 1.0;
  }

  // F1 in a cell: the help beside the main window (right, else left) where the
  // screen has room, on the screen always, and the keys still in the cell, also
  // at a second F1; Esc in the help closes it.
  void helpBesideAndKeysKept_data() { places_data(); }
  void helpBesideAndKeysKept() {
    QFETCH(qreal, across);
    QFETCH(qreal, down);
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    p.state.CurrentTrigger = MakeRecord(TwoInputRS(), "ASYNC\\10000.tgr");
    p.state.BeginExercise();
    PlaceMain(*p.main, across, down);
    QWidget* cell = FocusCell(*p.main);
    QVERIFY(cell);
    PressF1();
    QApplication::processEvents();
    QVERIFY(p.help->isVisible());
    QVERIFY_ON_SCREEN(*p.help);
    QApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), p.main.get());
    QCOMPARE(QApplication::focusWidget(), cell);
    const QRect main = p.main->frameGeometry();
    const QRect help = p.help->frameGeometry();
    if (main.right() + 8 + help.width() <= Area().right())
      QVERIFY2(help.left() > main.right(), qPrintable(Where(*p.help)));
    else if (main.left() - 8 - help.width() >= Area().left())
      QVERIFY2(help.right() < main.left(), qPrintable(Where(*p.help)));
    PressF1();
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), cell);
    // A click in the help gives it the keys; there Esc closes it.
    QApplication::setActiveWindow(p.help);
    QTest::keyClick(p.help, Qt::Key_Escape);
    QVERIFY(!p.help->isVisible());
  }

  // Every form of the program and the task card, shown with the main window in
  // a corner of the screen or its middle.
  void formsOnScreen_data() { places_data(); }
  void formsOnScreen() {
    QFETCH(qreal, across);
    QFETCH(qreal, down);
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    PlaceMain(*p.main, across, down);
    quorvane::LabSettingsDialog settings(p.state, *p.main);
    quorvane::VariantDialog variant(p.main.get());
    quorvane::TaskCard card(p.main.get());
    const quorvane::VariantSet set("kafedra-2026", {true, 3});
    quorvane::StudentWork student;
    student.name = "Ivanov";
    student.variant = 17;
    card.ShowVariant(student, set.Kind(), set.Table(17));
    QApplication::processEvents();
    QVERIFY_ON_SCREEN(card);
    const QList<QWidget*> forms = {p.add, p.chooser, p.password, &settings, &variant};
    for (QWidget* form : forms) {
      form->show();
      QApplication::processEvents();
      QVERIFY_ON_SCREEN(*form);
      form->hide();
    }
  }

  // The matrix page and the widest one whole on the screen at every scale: at
  // the size they were drawn for where it fits, else as large as fits, drawn at
  // the screen's pixels from the vector page.
  void pagesFit_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QSize>("natural");
    QTest::newRow("matrix") << "matr" << QSize(636, 325);
    QTest::newRow("widest") << "ct3" << QSize(652, 344);
  }
  void pagesFit() {
    QFETCH(QString, page);
    QFETCH(QSize, natural);
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    PlaceMain(*p.main, 0.0, 0.0);
    p.help->OpenHelpTopic(page);
    QApplication::processEvents();
    QVERIFY_ON_SCREEN(*p.help);
    const QImage picture = p.help->HelpPicture();
    QCOMPARE(picture.devicePixelRatio(), p.help->devicePixelRatioF());
    const QSize frame = p.help->frameGeometry().size() - p.help->size();
    const QSize room = Area().size() - frame - QSize(0, quorvane::kHelpStripHeight);
    const qreal fit = std::min(
        {1.0, qreal(room.width()) / natural.width(), qreal(room.height()) / natural.height()});
    const QSizeF shown = picture.deviceIndependentSize();
    QVERIFY2(qAbs(shown.width() - natural.width() * fit) <= 1 &&
                 qAbs(shown.height() - natural.height() * fit) <= 1,
             qPrintable(QStringLiteral("%1x%2 for a fit of %3")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(fit)));
    QCOMPARE(p.help->size(), quorvane::HelpClientSize(shown.toSize()));
    // A page that fits is the size it was designed for.
    p.help->LoadHelpPage(QStringLiteral("graf"));
    QCOMPARE(p.help->HelpPicture().deviceIndependentSize().toSize(), QSize(435, 267));
    QVERIFY_ON_SCREEN(*p.help);
  }
};

int main(int argc, char** argv) {
  const int percent = qEnvironmentVariableIntValue("QUORVANE_TEST_SCALE");
  // Before the application exists, as the program does it.
  qputenv("QT_SCALE_FACTOR", QByteArray::number((percent ? percent : 100) / 100.0));
  QApplication app(argc, argv);
  OnScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "on_screen_test.moc"
