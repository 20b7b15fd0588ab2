// The exported picture on a high-density screen: still exactly 592 x 434.

#include <QTest>

#include "dialogs_util.h"
#include "main_util.h"
#include "mainwindow/main_window.h"

using namespace testutil;

// Renders and exports the worksheet at a device pixel ratio of 2, for the title page and for an
// example, and checks that both image and JPEG keep their fixed size.
class ExportHighDensityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void pictureKeepsItsPixelSize() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    // Without a ratio of 2 in force the size checks would prove nothing.
    QCOMPARE(p.main->devicePixelRatio(), 2.0);
    for (int stage : {0, 10}) {
      if (stage == 10) {
        // Stage 10 is an example: its answers are loaded before the state is switched to it.
        p.state.CurrentTrigger = MakeRecord(TwoInputRS(), "SYNC\\10000.tgr");
        p.main->LoadAnswers(p.state.CurrentTrigger);
        p.state.BeginExample();
      }
      const QImage picture = p.main->RenderWorksheet();
      // QImage counts device pixels, so a doubled picture would be 1184 x 868.
      QCOMPARE(picture.size(), QSize(592, 434));
      const QString path = lib.Path(QStringLiteral("sheet%1.jpg").arg(stage));
      p.main->ExportWorksheetTo(path);
      const QString problem = quorvane::test::ExportFormatProblem(
          quorvane::test::DecodeJpeg(quorvane::test::ReadAll(path)), QSize(592, 434));
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
  }
};

int main(int argc, char** argv) {
  // Before the application exists, so every window is drawn at twice the pixels.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  ExportHighDensityTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "export_hidpi_test.moc"
