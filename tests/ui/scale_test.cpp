// The windows at another scale (QUORVANE_TEST_SCALE per cent, made the
// QT_SCALE_FACTOR before the application object, on a large offscreen screen),
// against a run of the same program at 100 % made by this test in a child
// process: every control's rectangle scaled, the window's grab scaled, the
// export's pixels those of 100 %, the help drawn at the device pixels, and the
// menu's step, which starts the program again where it was.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "data/lab_settings.h"
#include "dialogs_util.h"
#include "help/help_viewer.h"
#include "main_util.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"

using namespace testutil;
using quorvane::MainWindow;

namespace {

// The states compared: the title panel, every input count with all its cells
// shown, and an exercise with framed cells.
const char* const kStates[] = {"title", "inputs1", "inputs2", "inputs3", "framed"};

void Arrange(Program& p, TempLibrary& lib, const QString& state) {
  p.main->show();
  const TriggerWorksheet sheets[] = {OneInputT(), TwoInputRS(), ThreeInputCJK()};
  for (int n = 1; n <= 3; ++n) {
    if (state != QStringLiteral("inputs%1").arg(n)) continue;
    p.state.CurrentTrigger = MakeRecord(sheets[n - 1], "SYNC\\10000.tgr");
    p.main->LoadAnswers(p.state.CurrentTrigger);
    p.state.BeginExample();
  }
  if (state == QLatin1String("framed")) {
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    p.state.Settings.ShowWrongCells = true;
    p.state.CurrentTrigger = MakeRecord(TwoInputRS(), "ASYNC\\10000.tgr");
    p.state.BeginExercise();
    Pick(*p.main, QStringLiteral("FullTableBox1"), "1");
    Accept(*p.main);
  }
  QApplication::processEvents();
}

// Every named control of the window with its rectangle in the window, as text lines.
QStringList Rectangles(const MainWindow& w) {
  QStringList lines;
  for (const QWidget* control : w.findChildren<QWidget*>()) {
    if (control->objectName().isEmpty() || !control->isVisible()) continue;
    const QPoint at = control->mapTo(&w, QPoint(0, 0));
    lines << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(control->objectName())
                 .arg(at.x())
                 .arg(at.y())
                 .arg(control->width())
                 .arg(control->height());
  }
  lines.sort();
  return lines;
}

// The reference run: for each state its rectangles, the grab's size and the export.
int WriteReference(const QString& folder) {
  for (const char* state : kStates) {
    TempLibrary lib;
    Program p(lib.Root());
    Arrange(p, lib, QString::fromLatin1(state));
    QFile text(QDir(folder).filePath(QString::fromLatin1(state) + QStringLiteral(".txt")));
    if (!text.open(QIODevice::WriteOnly)) return 1;
    const QSize grab = p.main->grab().size();
    QTextStream(&text) << grab.width() << ' ' << grab.height() << '\n'
                       << Rectangles(*p.main).join('\n') << '\n';
    p.main->ExportWorksheetTo(QDir(folder).filePath(QString::fromLatin1(state) + ".jpg"));
    p.main->RenderWorksheet().save(QDir(folder).filePath(QString::fromLatin1(state) + ".png"));
  }
  return 0;
}

// Every cell's text of the worksheet, in the record's order.
QStringList Cells(const quorvane::EnteredAnswers& e) {
  QStringList cells;
  auto add = [&](const std::string& text) { cells << QString::fromStdString(text); };
  for (const auto& text : e.FullTable) add(text);
  for (const auto& text : e.ReducedTable) add(text);
  for (const auto& row : e.Matrix)
    for (const auto& text : row) add(text);
  for (const auto& row : e.Alphabet)
    for (const auto& text : row) add(text);
  for (const auto& text : e.GraphArcs) add(text);
  for (const auto& column : e.Karnaugh)
    for (const auto& text : column) add(text);
  add(e.Formula);
  return cells;
}

// Scaled as painting places it: each edge to its nearest device pixel.
QRect Scaled(const QRect& r, qreal f) {
  return QRectF(r.x() * f, r.y() * f, r.width() * f, r.height() * f).toRect();
}

}  // namespace

class ScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    m_factor = qEnvironmentVariableIntValue("QUORVANE_TEST_SCALE") / 100.0;
    QVERIFY2(m_factor > 1.0, "QUORVANE_TEST_SCALE names no scale above 100");
    QVERIFY(m_reference.isValid());
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--reference"), m_reference.path()});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);
  }

  void controlsAndGrabScaled_data() {
    QTest::addColumn<QString>("state");
    for (const char* state : kStates) QTest::newRow(state) << QString::fromLatin1(state);
  }

  void controlsAndGrabScaled() {
    QFETCH(QString, state);
    TempLibrary lib;
    Program p(lib.Root());
    Arrange(p, lib, state);
    MainWindow& w = *p.main;
    QCOMPARE(w.devicePixelRatioF(), m_factor);

    QFile file(QDir(m_reference.path()).filePath(state + QStringLiteral(".txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList reference = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    const QStringList grabSize = reference.takeFirst().split(' ');
    const QPixmap grab = w.grab();
    QCOMPARE(grab.size(),
             QSize(qRound(grabSize[0].toInt() * m_factor), qRound(grabSize[1].toInt() * m_factor)));

    QStringList names;
    for (const QString& line : Rectangles(w)) names << line.section(' ', 0, 0);
    QCOMPARE(names.size(), reference.size());
    for (const QString& line : reference) {
      const QStringList f = line.split(' ');
      const QRect at100(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
      auto* control = w.findChild<QWidget*>(f[0]);
      QVERIFY2(control, qPrintable(f[0]));
      // In device pixels: the logical rectangle times the window's pixel ratio.
      const QRectF logical(control->mapTo(&w, QPoint(0, 0)), control->size());
      const QRectF device(logical.topLeft() * w.devicePixelRatioF(),
                          logical.size() * w.devicePixelRatioF());
      QCOMPARE(device.toRect(), Scaled(at100, m_factor));
    }

    // The picture and the export: 592 x 434 and exactly the pixels of 100 %,
    // the drop-downs' frames and arrows included.
    const QImage rendered = w.RenderWorksheet().convertToFormat(QImage::Format_RGB32);
    const QImage rendered100 = QImage(QDir(m_reference.path()).filePath(state + ".png"))
                                   .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(rendered.size(), QSize(592, 434));
    QCOMPARE(rendered100.size(), rendered.size());
    const QString jpeg = lib.Path(QStringLiteral("sheet.jpg"));
    w.ExportWorksheetTo(jpeg);
    const quorvane::test::JpegInfo now = quorvane::test::DecodeJpeg(quorvane::test::ReadAll(jpeg));
    const quorvane::test::JpegInfo then = quorvane::test::DecodeJpeg(
        quorvane::test::ReadAll(QDir(m_reference.path()).filePath(state + ".jpg")));
    QVERIFY(now.decoded && then.decoded);
    QCOMPARE(now.image.size(), QSize(592, 434));
    int differing = 0;
    for (int y = 0; y < 434; ++y)
      for (int x = 0; x < 592; ++x)
        if (rendered.pixel(x, y) != rendered100.pixel(x, y)) ++differing;
    QCOMPARE(differing, 0);
    QVERIFY(now.image == then.image);
    // The screen keeps its own pixels: a grab after the export is the one before.
    QCOMPARE(w.grab().toImage(), grab.toImage());
  }

  // The page is drawn for the device's pixels; the window keeps its logical size.
  void helpAtDevicePixels() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    p.help->OpenHelpTopic(QStringLiteral("stp"));
    const QImage page = p.help->HelpPicture();
    QCOMPARE(page.devicePixelRatio(), m_factor);
    QCOMPARE(page.size(), QSize(qRound(346 * m_factor), qRound(292 * m_factor)));
    QCOMPARE(p.help->size(), QSize(346, 322));
    QCOMPARE(p.help->grab().size(), QSize(qRound(346 * m_factor), qRound(322 * m_factor)));
    p.help->reject();
  }

  // A step saves the exercise and starts the program again with the new scale;
  // the new program takes it up at the same stage with every cell, unasked.
  void stepRestartsWhereItWas() {
    TempLibrary lib;
    const TriggerWorksheet rs = TwoInputRS();
    WriteTrigger(lib.Root(), rs, "ASYNC\\10000.tgr");
    QStringList arguments;
    QString resume;
    quorvane::EnteredAnswers before;
    // Still there while the new one starts, as a program that is closing may be:
    // the exercise's lock has been handed over.
    auto first = std::make_unique<Program>(lib.Root());
    {
      Program& p = *first;
      MainWindow& w = *p.main;
      w.SetScale(qRound(m_factor * 100));
      w.SetRestarter([&](const QStringList& a, const QString& r) {
        arguments = a;
        resume = r;
        return true;
      });
      w.show();
      Choose(w, "N8", 0);
      for (int k = 1; k <= 3; ++k) PassStage(w, rs, k);
      Type(w, QStringLiteral("MatrixEdit11"), "b1");  // half-way through stage 4
      w.CollectEnteredAnswers(before);
      QAction* smaller = Action(w, "N27");
      QVERIFY(smaller->isEnabled());
      smaller->trigger();
      QVERIFY(!w.isVisible());
    }
    const int expected = m_factor == 2.0 ? 175 : qRound(m_factor * 100) - 25;
    QCOMPARE(arguments.mid(arguments.size() - 2),
             QStringList({QStringLiteral("--scale"), QString::number(expected)}));
    QCOMPARE(resume, QStringLiteral("ASYNC\\10000.tgr"));
    QCOMPARE(QSettings().value(QStringLiteral("Scale")).toInt(), expected);

    Program again(lib.Root());
    again.main->show();
    QTimer* anyBox = WhenModal([](QWidget* box) { box->close(); });
    QVERIFY(again.main->ResumeAfterRestart(resume.toStdString()));
    QCoreApplication::processEvents();
    QVERIFY2(QApplication::activeModalWidget() == nullptr, "a question was asked");
    delete anyBox;
    QCOMPARE(Number(again.state.Stage), 4);
    quorvane::EnteredAnswers after;
    again.main->CollectEnteredAnswers(after);
    QCOMPARE(Cells(after), Cells(before));
    QCOMPARE(Child<QLineEdit>(again.main.get(), QStringLiteral("MatrixEdit11"))->text(),
             QStringLiteral("b1"));
    QVERIFY(!Child<QWidget>(again.main.get(), QStringLiteral("FullTableBox1"))->isEnabled());
    QVERIFY(Child<QWidget>(again.main.get(), QStringLiteral("MatrixEdit11"))->isEnabled());
  }

  // At 200 % there is no larger step; "Обычный размер" is always there below it.
  void largestStep() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->SetScale(qRound(m_factor * 100));
    p.main->show();
    QCOMPARE(Action(*p.main, "N26")->isEnabled(), m_factor < 2.0);
    QVERIFY(Action(*p.main, "N28")->isEnabled());
    QVERIFY(Action(*p.main, "N27")->isEnabled());
  }

 private:
  qreal m_factor = 1.0;
  QTemporaryDir m_reference;
};

int main(int argc, char** argv) {
  const bool reference = argc == 3 && QByteArray(argv[1]) == "--reference";
  const int percent = reference ? 100 : qEnvironmentVariableIntValue("QUORVANE_TEST_SCALE");
  // Before the application exists, as the program does it.
  qputenv("QT_SCALE_FACTOR", QByteArray::number(percent / 100.0));
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(quorvane);
  if (reference) return WriteReference(QString::fromLocal8Bit(argv[2]));
  ScaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scale_test.moc"
