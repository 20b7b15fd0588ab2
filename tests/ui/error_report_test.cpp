// The error box after Accept, driven through the real window: the Russian
// plural, the lines on answers right in meaning, and the lab's setting that
// counts them as right, read from lab.ini at start-up.

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "main_util.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"
#include "widgets/lab_startup.h"

using namespace testutil;
using quorvane::MainWindow;

namespace {

// Walks a worksheet to a chosen stage with right answers, spoils the named cells, presses Accept
// and compares the whole text of the box with the expected Russian wording. Data rows carry the
// spoiled cells as "objectName=text" strings, and AtStage supplies the running program they are
// typed into, so the count in the box comes from the spoiled cells alone. The remaining tests put
// a lab.ini into a temporary library, load it, and check both the settings left in the program's
// state and the box about a bad file.
const QString kRules = QStringLiteral("\nПравила — «Помощь» → «О заполнении формы».");

// The line under "Сделано N ошибок." when m of the n are right in meaning.
QString Misspelt(int m, int n) {
  // Expects 1 <= m <= n. Misspelt(3, 5) gives the number, since the other two are plainly wrong; m
  // = 0 would also land here, so rows with nothing misspelt leave the call out.
  if (m < n)
    return QStringLiteral("\nИз них верны по смыслу, но записаны не по правилам ввода: %1.")
               .arg(m) +
           kRules;
  // From here m equals n: Misspelt(12, 12) takes this plural line, while Misspelt(1, 1) falls
  // through to the singular one.
  if (m > 1)
    return QStringLiteral("\nВсе они верны по смыслу, но записаны не по правилам ввода.") + kRules;
  return QStringLiteral("\nОна верна по смыслу, но записана не по правилам ввода.") + kRules;
}

// The three-input trigger at the given stage, every earlier stage answered right.
struct AtStage {
  explicit AtStage(int stage, bool acceptEquivalent = false) : p(lib.Root()) {
    // The trigger has to be on disk before the chooser is opened, and in the folder that N7 lists.
    WriteTrigger(lib.Root(), sheet, "SYNC\\10000.tgr");
    // Set straight in the program's state, without lab.ini, and before any answer is judged.
    p.state.Settings.AcceptEquivalentAnswers = acceptEquivalent;
    p.state.Settings.ExplainMistakes = false;  // the counts alone; explain_test has the lines
    p.main->show();
    Choose(*p.main, "N7", 0);
    // Passing stage k must show no box and move the state to k + 1. qFatal stops the run
    // otherwise: a QtTest macro would merely return from the constructor, and the test would carry
    // on at the wrong stage.
    for (int k = 1; k < stage; ++k) {
      FillStage(*p.main, sheet, k);
      if (!Accept(*p.main).isEmpty() || Number(p.state.Stage) != k + 1)
        qFatal("stage %d not passed", k);
    }
    // Filled but not accepted: the test overwrites some of these right answers first.
    FillStage(*p.main, sheet, stage);
  }
  // Members are built in this order, whatever the initializer list says: p needs lib's folder to
  // exist when it is constructed, and on the way out p goes before the folder is removed.
  TriggerWorksheet sheet = ThreeInputCJK();
  TempLibrary lib;
  Program p;
};

}  // namespace

// Test slots named with _data feed the slot of the same name, one run per row. Each run builds its
// own library and program, so no stage or setting leaks from one row to the next.
class ErrorReportTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests. Qt needs this explicit call when resources are linked in from a
  // static library.
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void boxText_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QStringList>("edits");  // "objectName=text"
    QTest::addColumn<bool>("acceptEquivalent");
    QTest::addColumn<QString>("expected");  // the box, "" for none
    QTest::addColumn<int>("stageAfter");

    // Spoils the first count cells of the full table. Cell names count from 1 and t.full from 0,
    // so r = 0 with a right answer of "0" gives "FullTableBox1=1". Three inputs and Q make 16
    // rows, the most that can be asked for.
    auto flips = [](int count) {
      const TriggerWorksheet t = ThreeInputCJK();
      QStringList edits;
      for (int r = 0; r < count; ++r)
        edits << QStringLiteral("FullTableBox%1=%2").arg(r + 1).arg(t.full[r] == "0" ? "1" : "0");
      return edits;
    };
    const QString e = QStringLiteral("Ошибки!\n");
    // The counts cover the Russian forms: 1 takes the singular, 2 the form for a few, 5 the form
    // for many, and 16 the teens, which also take the last.
    QTest::newRow("1 wrong") << 1 << flips(1) << false << e + "Сделана 1 ошибка." << 1;
    QTest::newRow("2 wrong") << 1 << flips(2) << false << e + "Сделано 2 ошибки." << 1;
    QTest::newRow("5 wrong") << 1 << flips(5) << false << e + "Сделано 5 ошибок." << 1;
    QTest::newRow("16 wrong") << 1 << flips(16) << false << e + "Сделано 16 ошибок." << 1;

    const QStringList oneMisspelt = {"MatrixEdit34=b6nb4"};
    const QStringList twoMisspelt = {"MatrixEdit14=b7", "MatrixEdit34=nb7b6"};
    // The first three cells are right in meaning, as the same texts in twelveMisspelt show; the
    // two zeros are the wrong ones. That split gives 3 of 5 here and 2 mistakes when the setting
    // is on.
    const QStringList threeMisspeltTwoWrong = {"MatrixEdit11=b2", "MatrixEdit21=b3",
                                               "MatrixEdit31=b1", "MatrixEdit12=0",
                                               "MatrixEdit22=0"};
    // All twelve matrix cells, so that nothing on the stage is spelt as the rules ask and nothing
    // is wrong in meaning.
    const QStringList twelveMisspelt = {
        "MatrixEdit11=b2",     "MatrixEdit21=b3", "MatrixEdit31=b1",     "MatrixEdit12=b9vnb9",
        "MatrixEdit22=b8vnb8", "MatrixEdit32=b7", "MatrixEdit13=nb1vb1", "MatrixEdit23=b4",
        "MatrixEdit33=b5vnb5", "MatrixEdit14=b1", "MatrixEdit24=b2",     "MatrixEdit34=nb1b3"};
    QTest::newRow("1 misspelt") << 4 << oneMisspelt << false
                                << e + "Сделана 1 ошибка." + Misspelt(1, 1) << 4;
    QTest::newRow("2 misspelt") << 4 << twoMisspelt << false
                                << e + "Сделано 2 ошибки." + Misspelt(2, 2) << 4;
    QTest::newRow("5, 3 misspelt")
        << 4 << threeMisspeltTwoWrong << false << e + "Сделано 5 ошибок." + Misspelt(3, 5) << 4;
    QTest::newRow("12 misspelt") << 4 << twelveMisspelt << false
                                 << e + "Сделано 12 ошибок." + Misspelt(12, 12) << 4;
    // Edit1 is the misspelt one: boxFrame enters it alone and gets the line for a single misspelt
    // answer. Edit2 is wrong, and is what still counts when the setting is on.
    QTest::newRow("arcs, 1 of 2 misspelt") << 5 << QStringList{"Edit1=nKCJ", "Edit2=CvK"} << false
                                           << e + "Сделано 2 ошибки." + Misspelt(1, 2) << 5;
    QTest::newRow("formula letters reordered") << 7 << QStringList{"Edit5=QnCvCJnQvnKQ"} << false
                                               << e + "Сделана 1 ошибка." + Misspelt(1, 1) << 7;
    QTest::newRow("formula with a doubled n") << 7 << QStringList{"Edit5=nCQvCJnQvnnnKQ"} << false
                                              << e + "Сделана 1 ошибка." + Misspelt(1, 1) << 7;
    // The extra term CnKQ is already covered by nKQ, so the formula has the right values but one
    // term too many. It gets its own line and not the one on spelling, hence no Misspelt here.
    QTest::newRow("formula not minimal")
        << 7 << QStringList{"Edit5=nCQvCJnQvnKQvCnKQ"} << false
        << e + "Сделана 1 ошибка.\nФормула верна, но не минимальна." << 7;

    // The lab counts answers right in meaning as right.
    QTest::newRow("setting: only misspelt, closes") << 4 << twoMisspelt << true << QString() << 5;
    QTest::newRow("setting: counts the wrong only")
        << 4 << threeMisspeltTwoWrong << true << e + "Сделано 2 ошибки." << 4;
    QTest::newRow("setting: arcs")
        << 5 << QStringList{"Edit1=nKCJ", "Edit2=CvK"} << true << e + "Сделана 1 ошибка." << 5;
    // Stage 7 is the last: accepting it brings the closing message instead of an empty text, and
    // the state moves to 8.
    QTest::newRow("setting: formula closes the worksheet")
        << 7 << QStringList{"Edit5=QnCvCJnQvnKQ"} << true << kFinishedText << 8;
    // The setting forgives spelling, not extra terms: text and stage are the same as with the
    // setting off.
    QTest::newRow("setting: not minimal stays wrong")
        << 7 << QStringList{"Edit5=nCQvCJnQvnKQvCnKQ"} << true
        << e + "Сделана 1 ошибка.\nФормула верна, но не минимальна." << 7;
  }

  void boxText() {
    QFETCH(int, stage);
    QFETCH(QStringList, edits);
    QFETCH(bool, acceptEquivalent);
    QFETCH(QString, expected);
    QFETCH(int, stageAfter);
    AtStage at(stage, acceptEquivalent);
    for (const QString& edit : edits) {
      // Split at the first "=": the cell's object name to the left, what is typed to the right.
      const qsizetype equals = edit.indexOf('=');
      Enter(*at.p.main, edit.left(equals), edit.mid(equals + 1).toStdString());
    }
    QCOMPARE(Accept(*at.p.main), expected);
    // Besides the text, shows whether the answers were let through: the stage stays where it was
    // on a mistake and goes up by one on a pass.
    QCOMPARE(Number(at.p.state.Stage), stageAfter);
  }

  // The box's frame as before: caption "Информация", no icon, one OK.
  void boxFrame() {
    AtStage at(5);
    Enter(*at.p.main, QStringLiteral("Edit1"), "nKCJ");
    QString caption;
    // Starts at a value the box must not have, so the check below also fails if no box was ever
    // seen.
    QMessageBox::Icon icon = QMessageBox::Critical;
    // Accept hands back just the text, so the button is clicked here directly and the box is
    // examined while it is still open.
    const QString text = AnswerModal(
        [&] { Child<QToolButton>(at.p.main.get(), QStringLiteral("SpeedButton1"))->click(); },
        [&](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          QVERIFY(box);
          caption = box->windowTitle();
          icon = box->icon();
          QCOMPARE(box->buttons().size(), 1);
          box->button(QMessageBox::Ok)->click();
        });
    QCOMPARE(caption, QStringLiteral("Информация"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(text, QStringLiteral("Ошибки!\nСделана 1 ошибка.") + Misspelt(1, 1));
  }

  void labIniAtStartUp_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("problem");  // a part of the error box, "" for none
    // A null array means no file at all, an empty one a file of zero bytes; the test tells them
    // apart with isNull.
    QTest::newRow("none") << QByteArray() << false << QString();
    QTest::newRow("empty") << QByteArray("") << false << QString();
    QTest::newRow("on") << QByteArray("[General]\nAcceptEquivalentAnswers=true\n") << true
                        << QString();
    // One bad value voids the whole file: the valid first line sets AcceptEquivalentAnswers to
    // true, yet false is expected.
    QTest::newRow("maybe") << QByteArray(
                                  "[General]\nAcceptEquivalentAnswers=true\n"
                                  "ShowWrongCells=maybe\n")
                           << false << QStringLiteral("ShowWrongCells должен быть true или false");
    // A repeated key is refused even when both lines agree, and the value is not kept.
    QTest::newRow("twice") << QByteArray(
                                  "AcceptEquivalentAnswers=true\n"
                                  "AcceptEquivalentAnswers=true\n")
                           << false << QStringLiteral("задан второй раз");
    // 1 << 20 is 1048576 bytes, sixteen times the 64 KiB limit. The message is about the size, not
    // about what the bytes hold.
    QTest::newRow("1 MiB of garbage")
        << QByteArray(1 << 20, '\x07') << false << QStringLiteral("больше 64 КиБ");
  }

  // What main does: the settings read once, a bad file said once, the defaults then.
  void labIniAtStartUp() {
    QFETCH(QByteArray, content);
    QFETCH(bool, accept);
    QFETCH(QString, problem);
    TempLibrary lib;
    if (!content.isNull()) {
      // The file is closed, and its content flushed to disk, when this block ends, before the
      // settings are loaded.
      QFile file(lib.Path(QStringLiteral("lab.ini")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    Program p(lib.Root());
    p.main->show();
    // Counts the boxes, so a bad file reported twice fails as surely as one not reported.
    int boxes = 0;
    QString text, caption;
    AnswerModal([&] { quorvane::LoadLabSettings(p.state, p.main.get()); },
                [&](QWidget* w) {
                  ++boxes;
                  auto* box = qobject_cast<QMessageBox*>(w);
                  text = box->text();
                  caption = box->windowTitle();
                  box->button(QMessageBox::Ok)->click();
                });
    QCOMPARE(p.state.Settings.AcceptEquivalentAnswers, accept);
    // These two hold in every row: no row changes them successfully, so they show the defaults,
    // also after "ShowWrongCells=maybe".
    QVERIFY(!p.state.Settings.ShowWrongCells);
    QVERIFY(p.state.Settings.ExamplesEnabled);
    if (problem.isEmpty()) {
      QCOMPARE(boxes, 0);
    } else {
      QCOMPARE(boxes, 1);
      QCOMPARE(caption, QStringLiteral("Quorvane"));
      QVERIFY2(text.contains(problem), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("lab.ini")), qPrintable(text));
    }
  }

  void aFolderNamedLabIni() {
    TempLibrary lib;
    // The path exists but is a directory, which must be reported and not taken for a lab without
    // settings.
    QVERIFY(QDir(QString::fromStdString(lib.Root())).mkdir(QStringLiteral("lab.ini")));
    Program p(lib.Root());
    p.main->show();
    const QString text = MessageOf([&] { quorvane::LoadLabSettings(p.state, p.main.get()); });
    QVERIFY2(text.contains(QStringLiteral("— папка, а не файл настроек")), qPrintable(text));
    QVERIFY(!p.state.Settings.AcceptEquivalentAnswers);
  }
};

// Builds the application and runs the private slots. The moc file is included after it because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
