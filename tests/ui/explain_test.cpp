// The box that explains mistakes, driven through the real window: one, two and
// three lines after the count, the lines on answers right in meaning around
// them, the lab's ExplainMistakes off, and the tool tips of framed cells.

#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include "main_util.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"

using namespace testutil;

namespace {

// The two-input trigger at the given stage, every earlier stage answered right.
struct AtStage {
  // Both settings are in place before the first stage is accepted. The trigger goes to the ASYNC
  // folder because N8 opens that group, and the loop stops the whole run if a right answer is not
  // taken, since later checks would then speak of another stage.
  AtStage(int stage, bool explain, bool showCells = false) : p(lib.Root()) {
    WriteTrigger(lib.Root(), sheet, "ASYNC\\10000.tgr");
    p.state.Settings.ExplainMistakes = explain;
    p.state.Settings.ShowWrongCells = showCells;
    p.main->show();
    Choose(*p.main, "N8", 0);
    for (int k = 1; k < stage; ++k) {
      FillStage(*p.main, sheet, k);
      if (!Accept(*p.main).isEmpty() || Number(p.state.Stage) != k + 1)
        qFatal("stage %d not passed", k);
    }
    // Right answers everywhere, so the edits a test makes afterwards are the sole mistakes in the
    // box.
    FillStage(*p.main, sheet, stage);
  }
  // The program is declared after the library whose folder it opens, and is therefore destroyed
  // before it.
  TriggerWorksheet sheet = TwoInputRS();
  TempLibrary lib;
  Program p;
};

// With QUORVANE_SHOTS set (a folder, under xvfb), the screen with the box up is
// saved there as NAME.png, for a person to look at.
QString AcceptAndShoot(quorvane::MainWindow& w, const QString& name) {
  // Empty when the variable is not set; the box is then just read and closed, as Accept does.
  const QString folder = qEnvironmentVariable("QUORVANE_SHOTS");
  return AnswerModal([&] { Child<QToolButton>(&w, QStringLiteral("SpeedButton1"))->click(); },
                     [&](QWidget* box) {
                       if (!folder.isEmpty()) {
                         // Keeps the event loop running for 300 ms so that the box is painted
                         // before the screen is taken.
                         QTest::qWait(300);
                         // Waits for the external tool to finish. The OK click must come after it,
                         // or the box would be gone from the picture.
                         QProcess::execute(QStringLiteral("import"),
                                           {QStringLiteral("-window"), QStringLiteral("root"),
                                            folder + "/" + name + ".png"});
                       }
                       qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                     });
}

const QString kBox = QStringLiteral("Ошибки!\n");
const QString kRules = QStringLiteral("\nПравила — «Помощь» → «О заполнении формы».");

}  // namespace

// Expected texts are compared whole, so the order of the lines is tested too: count, line on
// spelling, explanations, rules.
class ExplainTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void boxLines_data() {
    // An empty shot means no picture; otherwise it is the file's name without the extension.
    QTest::addColumn<QString>("shot");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QStringList>("edits");  // "objectName=text"
    QTest::addColumn<bool>("explain");
    QTest::addColumn<QString>("expected");

    // Traced for Edit1=nR: with S = 0 and R = 0 it is true, but the trigger holds its 0, so there
    // is no move to 1. The text quotes that combination.
    const QString arc01 = QStringLiteral(
        "Граф, дуга 0→1: при комбинации S = 0, R = 0 ваше условие выполняется, а переход 0→1 не "
        "происходит.");
    // The opposite case, for Edit2=R: at the same S = 0, R = 0 a stored 1 stays 1, yet R is false
    // there.
    const QString arc11 = QStringLiteral(
        "Граф, дуга 1→1: при комбинации S = 0, R = 0 переход 1→1 происходит, а ваше условие не "
        "выполняется.");
    // Each arc holds the other's right answer. Two cells are counted as mistakes, but a single
    // line names the swap in place of two counterexamples.
    QTest::newRow("one line: swapped arcs")
        << "swapped_arcs" << 5 << QStringList{"Edit1=nSR", "Edit4=SnR"} << true
        << kBox + "Сделано 2 ошибки.\nГраф: дуги 0→1 и 1→0 перепутаны местами.";
    // nRQ at S = 1, R = 0, Q(t) = 0 is 1 and 0, that is 0, while setting the trigger gives 1.
    QTest::newRow("one line: counterexample")
        << "counterexample" << 7 << QStringList{"Edit5=nRQ"} << true
        << kBox +
               "Сделана 1 ошибка.\nФункция: при S = 1, R = 0, Q(t) = 0 ваша формула даёт 0, а по "
               "ПТП Q(t+1) = 1.";
    QTest::newRow("two lines") << "" << 5 << QStringList{"Edit1=nR", "Edit2=R"} << true
                               << kBox + "Сделано 2 ошибки.\n" + arc01 + "\n" + arc11;
    // Four cells are wrong and three are explained: Edit4 gets no line. The empty Edit3 counts as
    // a mistake because other cells of the stage are filled.
    QTest::newRow("three lines, four wrong")
        << "" << 5 << QStringList{"Edit1=nR", "Edit2=R", "Edit3=", "Edit4=S"} << true
        << kBox + "Сделано 4 ошибки.\n" + arc01 + "\n" + arc11 +
               "\nГраф, дуга 0→0: клетка не заполнена.";
    // nRS is right in meaning with its letters out of order, so it is counted in the spelling line
    // and gets no counterexample. The rules line closes the box, after the explanation of Edit2.
    QTest::newRow("misspelt line, then the line, then the rules")
        << "" << 5 << QStringList{"Edit1=nRS", "Edit2=R"} << true
        << kBox +
               "Сделано 2 ошибки.\nИз них верны по смыслу, но записаны не по правилам ввода: 1.\n" +
               arc11 + kRules;
    // The same edits as in "two lines", reduced to the count.
    QTest::newRow("setting off") << "" << 5 << QStringList{"Edit1=nR", "Edit2=R"} << false
                                 << kBox + "Сделано 2 ошибки.";
    // With nothing filled in there is no count and no heading, just the request to fill the cells.
    QTest::newRow("all empty: not judged")
        << "" << 5 << QStringList{"Edit1=", "Edit2=", "Edit3=", "Edit4="} << true
        << QStringLiteral("Этап не заполнен: заполните клетки и нажмите «Принять».");
    // The map's rows in binary order 00, 01, 10, 11 rather than Gray's 00, 01, 11, 10.
    QStringList binary;
    const TriggerWorksheet t = TwoInputRS();
    // c is the low bit of the index and r the two bits above it, so c = 1, r = 2 puts full[5] into
    // KarnaughBox23, where Gray's order has full[7]. The first two rows agree in both orders and
    // the last two change places: 2 rows of 2 cells make the 4 mistakes.
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 4; ++r)
        binary << QStringLiteral("KarnaughBox%1%2=%3")
                      .arg(c + 1)
                      .arg(r + 1)
                      .arg(QString::fromStdString(t.full[std::size_t((r << 1) | c)]));
    QTest::newRow("binary map") << "binary_map" << 6 << binary << true
                                << kBox +
                                       "Сделано 4 ошибки.\nКарта Карно: стороны из четырёх клеток "
                                       "идут в коде Грея (00, 01, 11, 10), а клетки заполнены в "
                                       "двоичном порядке.";
  }

  void boxLines() {
    QFETCH(QString, shot);
    QFETCH(int, stage);
    QFETCH(QStringList, edits);
    QFETCH(bool, explain);
    QFETCH(QString, expected);
    AtStage at(stage, explain);
    for (const QString& edit : edits) {
      const qsizetype equals = edit.indexOf('=');
      Enter(*at.p.main, edit.left(equals), edit.mid(equals + 1).toStdString());
    }
    // Both ways press the same button and return the box's text; the second can also save a
    // picture.
    QCOMPARE(shot.isEmpty() ? Accept(*at.p.main) : AcceptAndShoot(*at.p.main, shot), expected);
    // Every row has something wrong or empty, so the stage must not move.
    QCOMPARE(Number(at.p.state.Stage), stage);
  }

  // Each framed cell says why: the line about it, else what its frame means.
  void toolTipsOfFramedCells() {
    AtStage at(4, true, true);
    // Row 1->1 misspelt (renumbered), row 0->0 wrong: its counterexample.
    Enter(*at.p.main, QStringLiteral("MatrixEdit14"), "b5");
    Enter(*at.p.main, QStringLiteral("MatrixEdit11"), "b1");
    const QString box = Accept(*at.p.main);
    const QString line = QStringLiteral(
        "Матрица, переход 0→0: при комбинации S = 0, R = 1 переход 0→0 происходит, а ваша строка "
        "её не допускает.");
    QVERIFY2(box.contains(line), qPrintable(box));
    // Looks the cell up anew at each call, so the answer is its tip at that moment.
    auto tip = [&](const char* name) {
      return Child<QWidget>(at.p.main.get(), QString::fromLatin1(name))->toolTip();
    };
    // The wrong cell repeats its line from the box word for word.
    QCOMPARE(tip("MatrixEdit11"), line);
    QCOMPARE(tip("MatrixEdit14"),
             QStringLiteral("Верно по смыслу, но записано не по правилам ввода"));
    QCOMPARE(tip("MatrixEdit12"), QString());
    // A changed cell loses its frame and its tool tip.
    Enter(*at.p.main, QStringLiteral("MatrixEdit11"), "0");
    QCOMPARE(tip("MatrixEdit11"), QString());

    // Without the lines, a wrong cell's tip says only that.
    AtStage plain(2, false, true);
    Enter(*plain.p.main, QStringLiteral("ReducedTableBox1"), "1");
    QVERIFY(!Accept(*plain.p.main).isEmpty());
    QCOMPARE(Child<QWidget>(plain.p.main.get(), QStringLiteral("ReducedTableBox1"))->toolTip(),
             QStringLiteral("Ошибка"));
    // Passing the stage clears every tip.
    Enter(*plain.p.main, QStringLiteral("ReducedTableBox1"), "Q(t)");
    QCOMPARE(Accept(*plain.p.main), QString());
    QCOMPARE(Child<QWidget>(plain.p.main.get(), QStringLiteral("ReducedTableBox1"))->toolTip(),
             QString());
  }
};

QTEST_MAIN(ExplainTest)
#include "explain_test.moc"
