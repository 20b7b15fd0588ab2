// A student's exercise kept across runs, and the hand-ins that say what they
// are: driven through the real windows, the files read back by libjpeg and by
// quorvane-trigger handins.

#include "exercise/progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "data/handin_record.h"
#include "data/trigger_record.h"
#include "dialogs/trigger_chooser.h"
#include "dialogs_util.h"
#include "editor_util.h"
#include "help/help_viewer.h"
#include "main_util.h"
#include "mainwindow/active_clock.h"
#include "mainwindow/main_window.h"
#include "mainwindow/progress_keeper.h"
#include "tests/stage_numbers.h"

using namespace testutil;
using quorvane::ProgressKeeper;

namespace {

// When this path is empty, handinsReadsTheExports skips itself instead of failing.
const QString kTool = QStringLiteral(QUORVANE_TOOL_PATH);

// Every cell of the window in one text, to compare two windows' cells exactly.
std::string CellsOf(quorvane::MainWindow& w) {
  // The stored path is the same placeholder in every call, and the stage, hash and tally keep
  // their defaults. Two results therefore differ only where the collected cells differ.
  quorvane::ExerciseProgress all;
  all.storedPath = "x";
  w.CollectEnteredAnswers(all.cells);
  return quorvane::SerializeProgress(all);
}

// The hash covers at most the first kTriggerRecordSize bytes; left() hands back the whole content
// when the file is shorter. Tests put this value into the record= line of a handmade progress
// file, or compare it with the hash that the program kept.
std::string HashOfFile(const QString& path) {
  const QByteArray bytes = quorvane::test::ReadAll(path).left(int(quorvane::kTriggerRecordSize));
  return quorvane::RecordHash(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QStringList Kept(const TempLibrary& lib) { return ProgressKeeper::FilesOf(lib.Root()); }

// Gives nullopt when the content does not parse, so callers check the result before reading
// fields. The string_view only borrows from bytes, which has to stay alive until ParseProgress
// returns.
std::optional<quorvane::ExerciseProgress> KeptProgress(const TempLibrary& lib,
                                                       const std::string& stored) {
  const QByteArray bytes = quorvane::test::ReadAll(ProgressKeeper::FileFor(lib.Root(), stored));
  return quorvane::ParseProgress(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// Sends key events instead of calling setText, so the edit handles the text as typed input. It is
// cleared first because the keys would otherwise add to what it already holds.
void TypeInto(quorvane::MainWindow& w, const QString& name, const QString& text) {
  auto* edit = Child<QLineEdit>(&w, name);
  edit->clear();
  QTest::keyClicks(edit, text);
}

// Picks the only trigger of the group for an exercise, answering a question with yes.
QString Open(Program& p, bool synchronous, bool yes = true, ProgressQuestion* asked = nullptr) {
  // The returned text is the question about kept progress, or empty if none was asked. The text of
  // a different box, such as a notice, ends up in asked->other, so a test that cares about such
  // boxes has to pass asked and look there.
  return AnswerProgressQuestion(
      p.chooser, yes, [&] { Choose(p, synchronous ? "N7" : "N8", synchronous, 0); }, asked);
}

// The two answers to the question about a kept exercise.
void YesAndNoRows() {
  // The column name has to match the QFETCH(bool, yes) of the tests that borrow these rows.
  QTest::addColumn<bool>("yes");
  QTest::newRow("Yes") << true;
  QTest::newRow("No") << false;
}

// The stored form separates group and file with a backslash, while the file on disk is
// SYNC/10000.tgr. Some tests write the RS trigger here too, so the constant stands for a place in
// the library and not for one kind of trigger.
const char* const kStoredCJK = "SYNC\\10000.tgr";

const QString kOpenElsewhere = QStringLiteral(
    "Это задание уже открыто в другом окне Quorvane: ход выполнения здесь не сохраняется.");

// Ends the test run when what it guards hangs, rather than waiting for ctest's limit.
class Watchdog {
 public:
  // The thread polls ten times a second, so 20 seconds means 200 rounds of 100 ms. It starts
  // inside the initializer list and reads m_done straight away.
  explicit Watchdog(int seconds)
      : m_thread([this, seconds] {
          for (int k = 0; k < seconds * 10; ++k) {
            if (m_done) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          std::fprintf(stderr, "hung for %d s\n", seconds);
          std::fflush(stderr);
          // _exit skips destructors and exit handlers, which might themselves wait on whatever
          // hangs.
          _exit(1);
        }) {}
  ~Watchdog() {
    // The flag has to be set before the join. Otherwise the join would last until the thread ran
    // out its time and ended the whole process. With the flag set, the wait is about one 100 ms
    // step.
    m_done = true;
    m_thread.join();
  }

 private:
  // Has to stay declared before m_thread: members are initialised in declaration order, and the
  // thread reads this flag as soon as it starts.
  std::atomic<bool> m_done{false};
  std::thread m_thread;
};

// The file of the trigger's progress, its folder made.
QString ProgressFile(const TempLibrary& lib, const std::string& stored) {
  // mkpath also succeeds when the folder already exists, so tests may call this in any order.
  if (!QDir().mkpath(ProgressKeeper::Folder())) qFatal("no progress folder");
  return ProgressKeeper::FileFor(lib.Root(), stored);
}
const char* const kStoredT = "ASYNC\\10000.tgr";

}  // namespace

// Drives whole Program objects against a temporary library made anew for each test. A restart is
// played by destroying one Program and building another on the same library root. Progress files
// lie in ProgressKeeper::Folder(), outside the library, under a name made from the root and the
// trigger's stored path. Tests that put something odd in that folder therefore clean up after
// themselves. Helpers such as Open and PassStage return the text of the box that appeared, so
// comparing with an empty QString asserts that none did.
class ProgressTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Qt needs this call when a resource file is linked in from a static library, where its own
    // initialiser may be dropped.
    Q_INIT_RESOURCE(quorvane);
    // Moves the QStandardPaths locations to Qt's test folders, away from the user's own data. It
    // has to come before the first Program is built.
    QStandardPaths::setTestModeEnabled(true);
  }

  void resumesAfterARestart_data() { YesAndNoRows(); }

  void resumesAfterARestart() {
    QFETCH(bool, yes);
    TempLibrary lib;
    const TriggerWorksheet t = ThreeInputCJK();
    WriteTrigger(lib.Root(), t, kStoredCJK);
    std::string before;
    {
      // This block is the first run. The Program is destroyed at its end, before the second one is
      // built on the same library.
      Program p(lib.Root());
      p.main->show();
      QCOMPARE(Open(p, true), QString());
      for (int k = 1; k <= 3; ++k) QCOMPARE(PassStage(*p.main, t, k), QString());
      QCOMPARE(Number(p.state.Stage), 4);
      // Typed but not accepted yet: kept when the window closes.
      TypeInto(*p.main, QStringLiteral("MatrixEdit11"), QStringLiteral("b1"));
      p.main->close();
      // Read after the close: closing hides the window but leaves its widgets, so the unaccepted
      // b1 is still among the cells.
      before = CellsOf(*p.main);
    }
    QCOMPARE(Kept(lib).size(), 1);

    Program p(lib.Root());
    p.main->show();
    ProgressQuestion asked;
    QCOMPARE(Open(p, true, yes, &asked),
             QStringLiteral("Продолжить выполнение с этапа 4 (матрица переходов)?"));
    QCOMPARE(asked.caption, QStringLiteral("Quorvane"));
    QVERIFY(asked.yesNo);
    QVERIFY(asked.yesDefault);
    // Not taken up, the exercise is at stage 1: the later groups' cells are made to look at them.
    p.main->MakeAnswerControls();
    // One control from each side of the resume point: FullTableBox1 belongs to stage 1, already
    // accepted, and MatrixEdit11 to stage 4, the one in progress.
    auto* matrix = Child<QLineEdit>(p.main.get(), QStringLiteral("MatrixEdit11"));
    auto* full = Child<QComboBox>(p.main.get(), QStringLiteral("FullTableBox1"));
    if (yes) {
      QCOMPARE(Number(p.state.Stage), 4);
      QCOMPARE(CellsOf(*p.main), before);
      // Resuming at stage 4 shows groups 1 to 4 and enables group 4 alone. Groups 5 to 7 are
      // checked just for being hidden.
      for (int g = 1; g <= 7; ++g) {
        QCOMPARE(p.state.GroupShown[g], g <= 4);
        if (g <= 4) QCOMPARE(p.state.GroupEnabled[g], g == 4);
      }
      QVERIFY(full->isVisible() && !full->isEnabled());
      QVERIFY(matrix->isVisible() && matrix->isEnabled());
      QCOMPARE(matrix->text(), QStringLiteral("b1"));
      QVERIFY(Child<QToolButton>(p.main.get(), QStringLiteral("SpeedButton1"))->isVisible());
      // The rest of the work goes on from there.
      for (int k = 4; k <= 6; ++k) QCOMPARE(PassStage(*p.main, t, k), QString());
      // The last stage is the one whose acceptance brings up a box, so it is compared with the
      // finishing text and not with an empty string.
      QCOMPARE(PassStage(*p.main, t, 7), kFinishedText);
    } else {
      QCOMPARE(Number(p.state.Stage), 1);
      QVERIFY(full->isEnabled());
      QCOMPARE(matrix->text(), QString());
      QCOMPARE(full->currentIndex(), -1);
      // Answering No drops the kept file at once, before anything new is entered, so the same
      // question cannot come back at the next start.
      QCOMPARE(Kept(lib), QStringList());
    }
  }

  void changedRecordStartsFresh() {
    TempLibrary lib;
    TriggerWorksheet t = ThreeInputCJK();
    WriteTrigger(lib.Root(), t, kStoredCJK);
    {
      Program p(lib.Root());
      p.main->show();
      Open(p, true);
      QCOMPARE(PassStage(*p.main, t, 1), QString());
      // The window is still open here, so the file comes from accepting the stage and not from
      // closing.
      QCOMPARE(Kept(lib).size(), 1);
    }
    t.formula = "nCQvCJnQvnKQvCJ";  // the teacher edits the trigger
    // Written to the same stored path, so the next run finds the old progress file by name and
    // only its record hash disagrees.
    WriteTrigger(lib.Root(), t, kStoredCJK);
    Program p(lib.Root());
    p.main->show();
    ProgressQuestion asked;
    // The helper is ready to say yes, but an empty result shows there was no question. The
    // outdated progress is dropped without a word, and its file is gone by the end of Open.
    QCOMPARE(Open(p, true, true, &asked), QString());
    QCOMPARE(asked.other, QString());
    QCOMPARE(Number(p.state.Stage), 1);
    QCOMPARE(Kept(lib), QStringList());
  }

  void finishedExerciseReopensUntilExported_data() { YesAndNoRows(); }

  void finishedExerciseReopensUntilExported() {
    QFETCH(bool, yes);
    TempLibrary lib;
    const TriggerWorksheet t = OneInputT();
    WriteTrigger(lib.Root(), t, kStoredT);
    {
      Program p(lib.Root());
      p.main->show();
      Open(p, false);
      for (int k = 1; k <= 6; ++k) QCOMPARE(PassStage(*p.main, t, k), QString());
      QCOMPARE(PassStage(*p.main, t, 7), kFinishedText);
    }
    Program p(lib.Root());
    p.main->show();
    QCOMPARE(Open(p, false, yes), QStringLiteral("Открыть выполненное задание?"));
    if (!yes) {
      QCOMPARE(Number(p.state.Stage), 1);
      QCOMPARE(Child<QLineEdit>(p.main.get(), QStringLiteral("Edit5"))->text(), QString());
      QCOMPARE(Kept(lib), QStringList());
      return;
    }
    // Stage 8 is one past the last group and means finished: all seven groups are shown, none is
    // enabled, and the accept button is hidden.
    QCOMPARE(Number(p.state.Stage), 8);
    QVERIFY(!Child<QToolButton>(p.main.get(), QStringLiteral("SpeedButton1"))->isVisible());
    for (int g = 1; g <= 7; ++g) QVERIFY(p.state.GroupShown[g] && !p.state.GroupEnabled[g]);
    QCOMPARE(Child<QLineEdit>(p.main.get(), QStringLiteral("Edit5"))->text(),
             QString::fromStdString(t.formula));
    // Reopening alone does not use up the finished exercise; its file stays until the export
    // below.
    QCOMPARE(Kept(lib).size(), 1);

    // Handed in: the file goes, and closing the window does not bring it back.
    p.main->ExportWorksheetTo(lib.Path(QStringLiteral("T.jpg")));
    QCOMPARE(Kept(lib), QStringList());
    // Closing is one of the points that save an exercise, so it is the step that could write the
    // file again after the export.
    p.main->close();
    QCOMPARE(Kept(lib), QStringList());
  }

  // Each point that empties the worksheet keeps what was entered first.
  void keptBeforeTheWorksheetIsEmptied_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Прекратить заполнение") << "N20";
    QTest::newRow("chooser cancelled") << "N7";
    QTest::newRow("Добавить триггер cancelled") << "N16";
    // "close" is not the name of an action; the test body recognises it and closes the window
    // directly.
    QTest::newRow("window closed") << "close";
  }

  void keptBeforeTheWorksheetIsEmptied() {
    QFETCH(QString, command);
    TempLibrary lib;
    const TriggerWorksheet t = ThreeInputCJK();
    WriteTrigger(lib.Root(), t, kStoredCJK);
    Program p(lib.Root());
    p.main->show();
    // Triggering a disabled QAction does nothing, so the editing commands are switched on for all
    // rows, whether or not a row uses one.
    p.main->SetEditingCommandsEnabled(true);
    Open(p, true);
    PassStage(*p.main, t, 1);
    auto* box = Child<QComboBox>(p.main.get(), QStringLiteral("ReducedTableBox3"));
    // An entry of stage 2 that is chosen but not accepted, which the save has to carry along. If
    // the text were missing from the list, findText would give -1 and clear the box, and the check
    // of the kept cell would fail.
    box->setCurrentIndex(box->findText(QStringLiteral("nQ(t)")));
    if (command == QLatin1String("close"))
      p.main->close();
    else
      AnswerModal([&] { Action(p, command.toLatin1().constData())->trigger(); },
                  [](QWidget* w) { w->close(); });
    // Read while the Program is still alive, so the save must come from the command itself and not
    // from tearing the window down.
    const auto kept = KeptProgress(lib, kStoredCJK);
    QVERIFY(kept);
    QCOMPARE(Number(kept->stage), 2);
    QCOMPARE(kept->recordHash, HashOfFile(lib.Path(QStringLiteral("SYNC/10000.tgr"))));
    // Control names count from 1 and the arrays from 0, so ReducedTableBox3 is ReducedTable[2].
    QCOMPARE(kept->cells.ReducedTable[2], std::string("nQ(t)"));
    // Index 15 is the last row: three inputs and the state give 2^4 = 16 combinations.
    QCOMPARE(kept->cells.FullTable[15], t.full[15]);
  }

  void nothingKeptOutsideAnExercise_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("stage 0") << "";
    QTest::newRow("example") << "N11";
    QTest::newRow("editor") << "N18";
  }

  void nothingKeptOutsideAnExercise() {
    QFETCH(QString, command);
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    // An exercise first, stopped: its file is the one that may be there.
    Open(p, true);
    PassStage(*p.main, TwoInputRS(), 1);
    Action(p, "N20")->trigger();
    // value(0) gives an empty string for an empty list instead of asserting, so a missing file
    // shows up in the next check. The bytes are held to prove later that nothing rewrote the file.
    const QByteArray stopped = quorvane::test::ReadAll(Kept(lib).value(0));
    QVERIFY(!stopped.isEmpty());
    if (!command.isEmpty()) Choose(p, command.toLatin1().constData(), true, 0);
    // Stopping and closing are both points that save an exercise. Here they run at stage 0, in the
    // example or in the editor, and must leave the file byte for byte as it was.
    Action(p, "N20")->trigger();
    p.main->close();
    QCOMPARE(Kept(lib).size(), 1);
    QCOMPARE(quorvane::test::ReadAll(Kept(lib).value(0)), stopped);
  }

  void questionNamesTheStage_data() {
    QTest::addColumn<QByteArray>("kept");   // the lines after the record's hash
    QTest::addColumn<QString>("question");  // "" for none asked
    QTest::addColumn<int>("stageAfter");
    const QString resume = QStringLiteral("Продолжить выполнение с этапа %1 (%2)?");
    // At stage 1 with no cell filled there is nothing to lose, so no question is asked. The next
    // row adds a single cell, which is enough to bring the question back.
    QTest::newRow("1, nothing entered") << QByteArray("stage=1\n") << QString() << 1;
    QTest::newRow("1, a cell") << QByteArray("stage=1\nfull1=0\n")
                               << resume.arg(1).arg(QStringLiteral("полная таблица переходов"))
                               << 1;
    // The list begins at stage 2, hence names[stage - 2] below: stage 7 takes names[5]. Stage 1
    // has its own row above.
    const char* const names[] = {"сокращённая таблица переходов",
                                 "входной алфавит",
                                 "матрица переходов",
                                 "граф переходов",
                                 "карта Карно",
                                 "функция выхода"};
    // These rows hold no cells at all: from stage 2 on, the stage by itself is reason enough to
    // ask.
    for (int stage = 2; stage <= 7; ++stage)
      QTest::addRow("%d", stage) << QByteArray("stage=") + QByteArray::number(stage) + "\n"
                                 << resume.arg(stage).arg(QString::fromUtf8(names[stage - 2]))
                                 << stage;
    QTest::newRow("8") << QByteArray("stage=8\nfull1=0\n")
                       << QStringLiteral("Открыть выполненное задание?") << 8;
  }

  void questionNamesTheStage() {
    QFETCH(QByteArray, kept);
    QFETCH(QString, question);
    QFETCH(int, stageAfter);
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    const QString file = ProgressKeeper::FileFor(lib.Root(), "SYNC\\10000.tgr");
    QVERIFY(QDir().mkpath(ProgressKeeper::Folder()));
    // Writes the file by hand in the program's format: a header line, the stored path, the record
    // hash, then the row's own lines. The hash has to match the trigger on disk, or the progress
    // would be dropped as outdated before any question.
    QVERIFY(quorvane::test::WriteAll(
        file,
        QByteArrayLiteral("QuorvaneProgress 1\nfile=SYNC\\10000.tgr\nrecord=") +
            QByteArray::fromStdString(HashOfFile(lib.Path(QStringLiteral("SYNC/10000.tgr")))) +
            "\n" + kept));
    Program p(lib.Root());
    p.main->show();
    ProgressQuestion asked;
    Open(p, true, true, &asked);
    QCOMPARE(asked.text, question);
    QCOMPARE(Number(p.state.Stage), stageAfter);
  }

  void unusableProgressIsRemoved_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("usable");
    // HASH is a placeholder that the test body fills in, because the library and its trigger do
    // not exist yet while the rows are built. Most bad rows change one thing in this text, so a
    // refusal can be traced to that change.
    const QByteArray valid = QByteArrayLiteral("QuorvaneProgress 1\nfile=SYNC\\10000.tgr\n") +
                             "record=HASH\nstage=2\nfull1=0\n";
    QTest::newRow("valid") << valid << true;
    QTest::newRow("0 bytes") << QByteArray() << false;
    // The length is given because the text contains zero bytes, where the one-argument constructor
    // would stop: 8 + 2 + 7 = 17 bytes.
    QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 17) << false;
    QTest::newRow("stage 99") << QByteArray(valid).replace("stage=2", "stage=99") << false;
    // 256 characters is the first length past the limit of 255.
    QTest::newRow("cell over 255 bytes")
        << QByteArray(valid).replace("full1=0", "full1=" + QByteArray(256, '0')) << false;
    // A file under this trigger's name that names another trigger.
    QTest::newRow("another trigger's") << QByteArray(valid).replace("10000", "10005") << false;
  }

  void unusableProgressIsRemoved() {
    QFETCH(QByteArray, content);
    QFETCH(bool, usable);
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    // QFETCH made a local copy, so the row's data stays untouched. Rows without the placeholder
    // pass through unchanged.
    content.replace(
        "HASH", QByteArray::fromStdString(HashOfFile(lib.Path(QStringLiteral("SYNC/10000.tgr")))));
    // The file of the trigger on the list, whatever its content names.
    const QString file = ProgressKeeper::FileFor(lib.Root(), "SYNC\\10000.tgr");
    QVERIFY(QDir().mkpath(ProgressKeeper::Folder()));
    QVERIFY(quorvane::test::WriteAll(file, content));
    Program p(lib.Root());
    p.main->show();
    ProgressQuestion asked;
    Open(p, true, true, &asked);
    QCOMPARE(asked.other, QString());  // never an error box
    QCOMPARE(
        asked.text,
        usable ? QStringLiteral("Продолжить выполнение с этапа 2 (сокращённая таблица переходов)?")
               : QString());
    QCOMPARE(Number(p.state.Stage), usable ? 2 : 1);
    // The file is already gone once Open returns, without waiting for a save or the close.
    QCOMPARE(QFile::exists(file), usable);
  }

  void progressOfAGoneTriggerIsRemoved() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10001.tgr");
    {
      Program p(lib.Root());
      p.main->show();
      Choose(p, "N7", true, 0);
      p.main->close();
      Choose(p, "N7", true, 1);
      p.main->close();
    }
    // Nothing was entered in either exercise, yet both have a file: a save does not depend on
    // filled cells. It is the question that is left out for an empty stage 1.
    QCOMPARE(Kept(lib).size(), 2);
    QVERIFY(QFile::remove(lib.Path(QStringLiteral("SYNC/10001.tgr"))));
    // Building the Program is enough to clear the leftover file; no window is shown and no trigger
    // opened.
    Program p(lib.Root());
    QCOMPARE(Kept(lib), QStringList({ProgressKeeper::FileFor(lib.Root(), "SYNC\\10000.tgr")}));
  }

  // A data folder that cannot be made: said once in the error box, and the
  // exercise goes on.
  void failedSaveIsShownOnce() {
    TempLibrary lib;
    const TriggerWorksheet t = OneInputT();
    WriteTrigger(lib.Root(), t, kStoredT);
    const QString folder = ProgressKeeper::Folder();
    QDir(folder).removeRecursively();
    // A plain file now holds the folder's name, so creating the folder fails for as long as it
    // stays there.
    QVERIFY(quorvane::test::WriteAll(folder, "a file where the folder would be"));
    // Later tests need the folder, and the guard also runs when a failed check returns early.
    // Being declared before the Program, it runs after the Program is destroyed, so no save can
    // succeed in between.
    const auto restore = qScopeGuard([&] { QFile::remove(folder); });
    Program p(lib.Root());
    p.main->show();
    Open(p, false);
    // The stage is accepted although the save failed: the box reports the file error, and the
    // stage still moves on to 2. The empty text for the next stage shows the error is not
    // repeated.
    QCOMPARE(PassStage(*p.main, t, 1), QStringLiteral("Доступ к файлу запрещён."));
    QCOMPARE(Number(p.state.Stage), 2);
    QCOMPARE(PassStage(*p.main, t, 2), QString());
    QCOMPARE(Number(p.state.Stage), 3);
  }

  // Accepts, errors and the active seconds per stage come back after a restart
  // and go on adding up; only time on the main window or its help counts.
  void tallyThroughARestart() {
    TempLibrary lib;
    const TriggerWorksheet t = TwoInputRS();
    WriteTrigger(lib.Root(), t, kStoredT);
    quorvane::StageTally before;
    {
      Program p(lib.Root());
      auto* clock = p.main->findChild<quorvane::ActiveClock*>();
      QVERIFY(clock);
      clock->findChild<QTimer*>()->stop();  // the test's ticks alone
      p.main->show();
      QCOMPARE(Open(p, false), QString());
      // A box closed leaves no window active on this platform: each tick says which is.
      const auto tickOn = [&](QWidget* active, qint64 ms) {
        // The active window is set just before the tick because the clock decides from it whether
        // the time counts.
        QApplication::setActiveWindow(active);
        clock->Tick(ms);
      };
      tickOn(p.main.get(), 1500);
      Pick(*p.main, StageCells(t, 1).front().first, "1");  // one cell filled, wrong
      // The seven cells left empty count as errors along with the wrong one, which makes 8 for the
      // RS table.
      QVERIFY(Accept(*p.main).startsWith(QStringLiteral("Ошибки!\nСделано 8 ошибок.")));
      tickOn(p.main.get(), 700);  // 2.2 s on stage 1
      QCOMPARE(PassStage(*p.main, t, 1), QString());
      tickOn(p.main.get(), 60000);  // a machine asleep counts for a few seconds at most
      QWidget elsewhere;
      elsewhere.show();
      tickOn(&elsewhere, 3000);
      p.help->show();
      tickOn(p.help, 1000);
      // Taken before the close, so the comparison with the kept file also shows that closing adds
      // nothing to the tally.
      before = p.state.Tally;
      // Index 0 is stage 1: one refused attempt and one accepted make 2. Accepting without errors
      // leaves the error count at 8.
      QCOMPARE(before.attempts, (quorvane::StageNumbers{2, 0, 0, 0, 0, 0, 0}));
      QCOMPARE(before.errors, (quorvane::StageNumbers{8, 0, 0, 0, 0, 0, 0}));
      // Stage 1 got 1500 + 700 = 2200 ms, shown as 2 whole seconds. On stage 2 the other window's
      // 3 s add nothing and the help's tick adds 1, which leaves 5 for the 60 s tick.
      QCOMPARE(before.seconds, (quorvane::StageNumbers{2, 6, 0, 0, 0, 0, 0}));
      p.main->close();
    }
    const std::optional<quorvane::ExerciseProgress> kept = KeptProgress(lib, kStoredT);
    QVERIFY(kept);
    QVERIFY(kept->tally == before);

    Program p(lib.Root());
    auto* clock = p.main->findChild<quorvane::ActiveClock*>();
    // The new Program brings its own clock, so its timer has to be stopped as well.
    clock->findChild<QTimer*>()->stop();
    p.main->show();
    QVERIFY(Open(p, false).startsWith(QStringLiteral("Продолжить выполнение с этапа 2")));
    QVERIFY(p.state.Tally == before);
    QApplication::setActiveWindow(p.main.get());
    clock->Tick(4000);
    QCOMPARE(PassStage(*p.main, t, 2), QString());
    QCOMPARE(p.state.Tally.attempts, (quorvane::StageNumbers{2, 1, 0, 0, 0, 0, 0}));
    // The 6 s kept for stage 2 grow by the 4 s ticked here to 10, while stage 1 stays as it was.
    QCOMPARE(p.state.Tally.seconds, (quorvane::StageNumbers{2, 10, 0, 0, 0, 0, 0}));
  }

  // Two windows on one trigger: the second says so once and keeps nothing, so
  // the first one's work is never overwritten.
  void secondWindowOnATriggerKeepsNothing() {
    TempLibrary lib;
    const TriggerWorksheet t = TwoInputRS();
    WriteTrigger(lib.Root(), t, kStoredCJK);
    Program a(lib.Root());
    a.main->show();
    QCOMPARE(Open(a, true), QString());
    // Both Programs live at the same time on one library root, and a has the trigger open before b
    // asks for it.
    Program b(lib.Root());
    b.main->show();
    ProgressQuestion asked;
    QCOMPARE(Open(b, true, true, &asked), QString());
    QCOMPARE(asked.other, kOpenElsewhere);
    QCOMPARE(Number(b.state.Stage), 1);

    QCOMPARE(PassStage(*a.main, t, 1), QString());
    // The second window works on and closes: no second word, no save.
    QCOMPARE(PassStage(*b.main, t, 1), QString());
    QCOMPARE(PassStage(*b.main, t, 2), QString());
    b.main->close();
    auto kept = KeptProgress(lib, kStoredCJK);
    QVERIFY(kept);
    // The second window got as far as stage 3, so a save from it would show 3 here. Stage 2 can
    // only be the first window's work.
    QCOMPARE(Number(kept->stage), 2);
    QCOMPARE(kept->cells.FullTable[0], t.full[0]);

    // Once the first window lets go, the next window keeps it again.
    a.main->close();
    Program c(lib.Root());
    c.main->show();
    QCOMPARE(Open(c, true),
             QStringLiteral("Продолжить выполнение с этапа 2 (сокращённая таблица переходов)?"));
    QCOMPARE(PassStage(*c.main, t, 2), QString());
    c.main->close();
    kept = KeptProgress(lib, kStoredCJK);
    QVERIFY(kept);
    QCOMPARE(Number(kept->stage), 3);
  }

  // A FIFO in the progress file's place is never waited on: it is passed over
  // and replaced by the next save.
  void aFifoInPlaceOfTheProgressFile() {
    TempLibrary lib;
    const TriggerWorksheet t = TwoInputRS();
    WriteTrigger(lib.Root(), t, kStoredCJK);
    const QString file = ProgressFile(lib, kStoredCJK);
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and none
    // does here.
    QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    // Declared before the Program, so it also covers the Program's destruction, and the read in
    // KeptProgress, which would hang as well if the FIFO were still in place.
    Watchdog watchdog(20);
    Program p(lib.Root());
    p.main->show();
    ProgressQuestion asked;
    QCOMPARE(Open(p, true, true, &asked), QString());
    QCOMPARE(asked.other, QString());
    QCOMPARE(PassStage(*p.main, t, 1), QString());
    const auto kept = KeptProgress(lib, kStoredCJK);
    QVERIFY(kept);
    QCOMPARE(Number(kept->stage), 2);
  }

  // A link planted in the progress folder is replaced by the file, never
  // followed: its target stays as it was, a dangling one makes nothing.
  void aLinkInPlaceOfTheProgressFileIsReplaced_data() {
    QTest::addColumn<bool>("dangling");
    QTest::newRow("to a file") << false;
    QTest::newRow("dangling") << true;
  }

  void aLinkInPlaceOfTheProgressFileIsReplaced() {
    QFETCH(bool, dangling);
    TempLibrary lib;
    const TriggerWorksheet t = TwoInputRS();
    WriteTrigger(lib.Root(), t, kStoredCJK);
    const QString target = lib.Path(QStringLiteral("precious"));
    if (!dangling) QVERIFY(quorvane::test::WriteAll(target, "precious"));
    const QString file = ProgressFile(lib, kStoredCJK);
    Program p(lib.Root());
    p.main->show();
    Open(p, true);
    QCOMPARE(PassStage(*p.main, t, 1), QString());
    // Planted while the exercise is open, between two saves.
    QVERIFY(QFile::remove(file));
    // The arguments are the target first, then the name of the link.
    QVERIFY(QFile::link(target, file));
    QCOMPARE(PassStage(*p.main, t, 2), QString());
    QVERIFY(!QFileInfo(file).isSymLink());
    const auto kept = KeptProgress(lib, kStoredCJK);
    QVERIFY(kept);
    QCOMPARE(Number(kept->stage), 3);
    // Writing through a dangling link would have created its target, so the target's absence shows
    // the link was not followed.
    if (dangling)
      QVERIFY(!QFileInfo::exists(target));
    else
      QCOMPARE(quorvane::test::ReadAll(target), QByteArray("precious"));
  }

  // A folder in the progress file's place is named as such.
  void aFolderInPlaceOfTheProgressFileIsNamed() {
    TempLibrary lib;
    const TriggerWorksheet t = OneInputT();
    WriteTrigger(lib.Root(), t, kStoredT);
    const QString file = ProgressFile(lib, kStoredT);
    QVERIFY(QDir().mkdir(file));
    // The folder stands in the shared progress folder and not in the temporary library, so nothing
    // else would remove it, and later tests would meet it.
    const auto restore = qScopeGuard([&] { QDir().rmdir(file); });
    Program p(lib.Root());
    p.main->show();
    Open(p, false);
    QCOMPARE(PassStage(*p.main, t, 1),
             file + QStringLiteral(" — папка, а не файл выполнения задания."));
    QCOMPARE(Number(p.state.Stage), 2);
    // The folder is still in the way, but as with other failed saves the message comes once.
    QCOMPARE(PassStage(*p.main, t, 2), QString());
  }

  // Exports at stages 0, 3 and 8 and of an example, read back by libjpeg and by
  // quorvane-trigger handins, with and without the library's record changed.
  void handinsReadsTheExports() {
    if (kTool.isEmpty()) QSKIP("quorvane-trigger is not built");
    TempLibrary lib;
    const TriggerWorksheet t = TwoInputRS();
    WriteTrigger(lib.Root(), t, "ASYNC\\10000.tgr");
    QVERIFY(QDir(lib.Path(QStringLiteral("."))).mkdir(QStringLiteral("handins")));
    const QString folder = lib.Path(QStringLiteral("handins"));
    Program p(lib.Root());
    p.main->show();
    // Exported without ".jpg", the finished one is found in the folder all the same.
    const QStringList names = {"0.jpg", "3.jpg", "8", "example.JPG"};
    // No trigger has been opened yet, so this export is stage 0 and its record carries an empty
    // trigger name.
    p.main->ExportWorksheetTo(folder + "/0.jpg");
    Open(p, false);
    PassStage(*p.main, t, 1);
    PassStage(*p.main, t, 2);
    p.main->ExportWorksheetTo(folder + "/3.jpg");
    for (int k = 3; k <= 7; ++k) PassStage(*p.main, t, k);
    QCOMPARE(Number(p.state.Stage), 8);
    p.main->ExportWorksheetTo(folder + "/8");
    Choose(p, "N11", false, 0);
    p.main->ExportWorksheetTo(folder + "/example.JPG");

    // Runs parallel to names: the entry at index k is the stage expected in the comment of
    // names[k].
    const QStringList stages = {"0", "3", "8", "example"};
    for (int k = 0; k < names.size(); ++k) {
      const quorvane::test::JpegInfo info =
          quorvane::test::DecodeJpeg(quorvane::test::ReadAll(folder + "/" + names[k]));
      QCOMPARE(quorvane::test::ExportFormatProblem(info, QSize(592, 434)), QString());
      QCOMPARE(info.comments.size(), 1);
      const auto record = quorvane::ParseHandinComment(info.comments[0].toStdString());
      QVERIFY(record);
      QCOMPARE(QString::fromStdString(record->stage), stages[k]);
      QCOMPARE(record->trigger, std::string(k == 0 ? "" : "RS"));
      QCOMPARE(record->version, std::string("1.0"));
    }

    // Returns the CSV after a normal exit with code 0. Otherwise the result starts with "failed: "
    // and carries the tool's error output, so the failed comparison prints the cause.
    const auto handins = [&] {
      QProcess tool;
      tool.start(kTool, {"handins", "--csv", "--library", lib.Path(QStringLiteral(".")), folder});
      const bool finished = tool.waitForFinished(30000);
      const QString out = QString::fromUtf8(tool.readAllStandardOutput());
      const bool ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
      return ok ? out : QStringLiteral("failed: ") + QString::fromUtf8(tool.readAllStandardError());
    };
    const QRegularExpression time(
        QStringLiteral(R"(,\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d),)"));
    // The seconds depend on how long the run took.
    const QRegularExpression seconds(QStringLiteral(R"(,\d+( \d+){6},(matches|changed)$)"));
    const auto rows = [&](const QString& out) {
      // The tool ends its lines with CR LF; SkipEmptyParts drops the empty piece after the last
      // one.
      QStringList lines = out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      for (QString& line : lines) {
        line.replace(time, QStringLiteral(",TIME,"));
        line.replace(seconds, QStringLiteral(",SECONDS,\\2"));
      }
      return lines;
    };
    const QString out = handins();
    qInfo("%s", qPrintable(out));
    QCOMPARE(rows(out), QStringList({
                            "file,trigger,group,stage,complete,example,exported,attempts,errors,"
                            "seconds,library",
                            folder + "/0.jpg,,,0,no,no,TIME,,,,",
                            folder + "/3.jpg,RS,ASYNC,3,no,no,TIME,1 1 0 0 0 0 0,0 0 0 0 0 0 0,"
                                     "SECONDS,matches",
                            folder + "/8,RS,ASYNC,8,yes,no,TIME,1 1 1 1 1 1 1,0 0 0 0 0 0 0,"
                                     "SECONDS,matches",
                            folder + "/example.JPG,RS,ASYNC,example,no,yes,TIME,,,,matches",
                        }));

    TriggerWorksheet changed = t;
    changed.formula = "SvQnR";
    WriteTrigger(lib.Root(), changed, "ASYNC\\10000.tgr");
    // Three of the four rows change: stages 3 and 8 and the example. The stage 0 export names no
    // trigger, so there is nothing to compare with the library.
    QCOMPARE(rows(handins()).filter(QStringLiteral(",changed")).size(), 3);
  }
};

// Supplies main with the application object and runs the private slots. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ProgressTest)
#include "progress_test.moc"
