// The sizes a 1280 x 800 screen has room for (the offscreen screen of
// projector_screen.json), at QUORVANE_TEST_SCALE per cent made the
// QT_SCALE_FACTOR before the application object, as the program does: which
// size start-up keeps, where "Крупнее" and "Мельче" go, and where the window
// is placed.

#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "main_util.h"
#include "mainwindow/main_window.h"

using namespace testutil;
using quorvane::MainWindow;

namespace {

// The window at `percent` as start-up makes it.
void StartAt(MainWindow& w, int percent) {
  w.SetScale(percent);
  w.adjustSize();
  w.PlaceOnScreen();
  w.show();
  QApplication::processEvents();
}

// Where a command takes the program: the --scale it starts again with, or 0
// when it does not start again.
int StepOf(int percent, const char* command, QString* tip) {
  TempLibrary lib;
  Program p(lib.Root());
  int started = 0;
  p.main->SetRestarter([&](const QStringList& arguments, const QString&) {
    started = arguments.last().toInt();
    return true;
  });
  StartAt(*p.main, percent);
  QAction* action = Action(*p.main, command);
  *tip = action->statusTip();
  action->trigger();
  return started;
}

}  // namespace

class ScaleFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    m_percent = qEnvironmentVariableIntValue("QUORVANE_TEST_SCALE");
    QVERIFY2(m_percent >= 100, "QUORVANE_TEST_SCALE names no scale");
    QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("Projector"));
  }

  // 175 % would take 791 of the 800 rows for the window alone, with no room
  // for a title bar: 150 % is the largest size start-up keeps.
  void startUpKeepsTheLargestSizeThatFits() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->SetScale(m_percent);
    p.main->adjustSize();
    QCOMPARE(p.main->FittingScale(m_percent), std::min(m_percent, 150));
    QCOMPARE(p.main->FittingScale(200), 150);
    QCOMPARE(p.main->FittingScale(125), 125);
    QCOMPARE(
        p.main->FittedScaleNote(200, 150),
        QStringLiteral("В размере 200 % окно не помещается на экране 1280 × 800: выбран 150 %."));
  }

  // Centred where it fits; where it does not, the title bar and the menu stay
  // on the screen.
  void placedOnTheScreen() {
    TempLibrary lib;
    Program p(lib.Root());
    MainWindow& w = *p.main;
    StartAt(w, m_percent);
    const QRect room = w.screen()->availableGeometry();
    const QRect frame = w.frameGeometry();
    QVERIFY2(frame.top() >= room.top() && frame.left() >= room.left(),
             qPrintable(QStringLiteral("%1,%2").arg(frame.left()).arg(frame.top())));
    if (frame.width() <= room.width() && frame.height() <= room.height())
      QVERIFY(room.contains(frame));
    const QRect menu(w.menuBar()->mapToGlobal(QPoint(0, 0)), w.menuBar()->size());
    QVERIFY(room.contains(menu));
    if (m_percent <= 150) {
      // Centred, as far as the frame was known before it was drawn: a common
      // title bar and border were reserved, the offscreen frame is 2 pixels.
      QVERIFY(std::abs((frame.left() - room.left()) - (room.right() - frame.right())) <= 8);
      QVERIFY(std::abs((frame.top() - room.top()) - (room.bottom() - frame.bottom())) <= 40);
    }
  }

  // Each step goes to the nearest size that way with room, and is refused,
  // with the reason, where there is none.
  void stepsGoToSizesThatFit_data() {
    QTest::addColumn<QByteArray>("command");
    // At 100, 125, 150, 175 and 200 %; 0: refused for want of room, -1: no size that way.
    QTest::addColumn<QList<int>>("targets");
    QTest::newRow("Крупнее") << QByteArray("N26") << QList<int>{125, 150, 0, 0, -1};
    QTest::newRow("Мельче") << QByteArray("N27") << QList<int>{-1, 100, 125, 150, 150};
    QTest::newRow("Обычный размер") << QByteArray("N28") << QList<int>{-1, 100, 100, 100, 100};
  }

  void stepsGoToSizesThatFit() {
    QFETCH(QByteArray, command);
    QFETCH(QList<int>, targets);
    const int expected = targets[(m_percent - 100) / 25];
    QString tip;
    QCOMPARE(StepOf(m_percent, command.constData(), &tip), std::max(expected, 0));
    if (expected == 0)
      QVERIFY2(tip.contains(QStringLiteral("не помещается на экране (1280 × 800)")),
               qPrintable(tip));
    if (expected == -1)
      QCOMPARE(tip, QStringLiteral("Окно уже показано в размере %1 %").arg(m_percent));
  }

 private:
  int m_percent = 100;
};

int main(int argc, char** argv) {
  // Before the application exists, as the program does it.
  qputenv("QT_SCALE_FACTOR",
          QByteArray::number(qEnvironmentVariableIntValue("QUORVANE_TEST_SCALE") / 100.0));
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(quorvane);
  ScaleFitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scale_fit_test.moc"
