// Individual variants from the student's side: N25, Form7, the task card, the
// exercise of a generated trigger kept and resumed, the export saying whose it
// is, and every bad entry.
#include "analysis/variants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>
#include <map>

#include "analysis/dimensions.h"
#include "data/handin_record.h"
#include "dialogs/trigger_chooser.h"
#include "dialogs_util.h"
#include "export_util.h"
#include "main_util.h"
#include "mainwindow/main_window.h"
#include "mainwindow/progress_keeper.h"
#include "tests/stage_numbers.h"
#include "widgets/cp1251.h"

using namespace quorvane;
using namespace testutil;

namespace {

// Follows individual variants from the lab's settings through the menu, the name dialog and the
// exercise to the kept progress, the exported JPEG and the tables a command line tool prints. The
// tests build a Program over a temporary library and load its lab settings before they open a
// dialog. InForm7 and FromTheChooser fill the modal dialog from timers set before the command that
// opens it, and return what they saw as a Started. Where work is taken up again, the first Program
// is destroyed before the next is built, so the work has to come from disk. Expected variant
// worksheets are computed by VariantSet from the same key.
const QString kTool = QStringLiteral(QUORVANE_TOOL_PATH);
// Goes both into lab.ini and into the VariantSet calls of the tests; the expected records match
// the program's only while the two are the same.
const char* const kKey = "kafedra-2026";

// Replaces the whole file, so text has to hold all the sections a test needs.
void WriteLab(const TempLibrary& lib, const QByteArray& text) {
  QFile file(lib.Path(QStringLiteral("lab.ini")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// general is put between the two section headers and must end with a line break, as
// "AskStudentName=true\n" does; otherwise "[Variants]" would become part of its last value.
void SyncThreeLab(const TempLibrary& lib, const QByteArray& general = {}) {
  WriteLab(lib, "[General]\n" + general + "[Variants]\nEnabled=true\nGroup=SYNC\nInputs=3\nKey=" +
                    QByteArray(kKey) + "\n");
}

// The worksheet of a record, as the fill helpers take it.
TriggerWorksheet SheetOf(const TriggerRecord& record) {
  const int n = record.InputCount;
  const AnswerSheet& a = record.Answers;
  TriggerWorksheet t;
  t.name = record.Name.Str();
  for (int i = 0; i < n; ++i) t.inputs.push_back(record.InputNames[i].Str());
  // The table sizes follow from the input count, so only the cells a worksheet of n inputs uses
  // are copied from the record's fixed arrays.
  for (int r = 0; r < FullTableRows(n); ++r) t.full.push_back(a.FullTable[r].Str());
  for (int r = 0; r < ReducedTableRows(n); ++r) t.reduced.push_back(a.ReducedTable[r].Str());
  // The two tables nest in opposite ways: with 3 inputs the alphabet is 4 lists of 3 cells, while
  // the matrix below is 3 lists of 4.
  t.alphabet.assign(4, {});
  for (int tr = 0; tr < 4; ++tr)
    for (int i = 0; i < n; ++i) t.alphabet[tr].push_back(a.Alphabet[tr][i].Str());
  t.matrix.assign(std::size_t(n), {});
  for (int i = 0; i < n; ++i)
    for (int tr = 0; tr < 4; ++tr) t.matrix[std::size_t(i)].push_back(a.Matrix[i][tr].Str());
  for (int arc = 0; arc < 4; ++arc) t.arcs.push_back(a.GraphArcs[arc].Str());
  // Karnaugh cells go by column first and row second, in the record as in the worksheet.
  t.karnaugh.assign(std::size_t(KarnaughColumns(n)), {});
  for (int c = 0; c < KarnaughColumns(n); ++c)
    for (int r = 0; r < KarnaughRows(n); ++r)
      t.karnaugh[std::size_t(c)].push_back(a.Karnaugh[c][r].Str());
  t.formula = a.Formula.Str();
  return t;
}

// What a student types into Form7. The number is left out when the dialog hides its field, as it
// does for a library trigger.
struct Entry {
  QString name, group, number;
};

// Runs command (which opens Form7), fills the dialog and starts; a resume
// question that follows is answered with `resume`. Returns the dialog's
// problem line as it was left ("" when it closed), and the question's text.
struct Started {
  QString problem;
  QString question;
  // True when the dialog accepted the entry; with false, problem holds its complaint.
  bool closed = false;
  QString nameShown, groupShown;  // what the dialog came up with
};

// Watches for Form7 (another modal than except) and starts it as entry; the
// question after it is watched by `question`, which the caller deletes.
QTimer* WhenForm7(const Entry& entry, bool resume, bool byKeys, Started& started, QTimer*& question,
                  QWidget* except = nullptr) {
  // The entry and the two flags are copied because the lambda runs after this function has
  // returned; started and question are references and have to outlive the returned timer.
  return WhenModal(
      [entry, resume, byKeys, &started, &question](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("Form7"));
        QCOMPARE(quorvane::test::MnemonicProblem(dialog), QString());
        // What the dialog came up with is read before the entry overwrites it.
        started.nameShown = Child<QLineEdit>(dialog, QStringLiteral("Edit1"))->text();
        started.groupShown = Child<QLineEdit>(dialog, QStringLiteral("Edit2"))->text();
        Child<QLineEdit>(dialog, QStringLiteral("Edit1"))->setText(entry.name);
        Child<QLineEdit>(dialog, QStringLiteral("Edit2"))->setText(entry.group);
        auto* number = Child<QLineEdit>(dialog, QStringLiteral("Edit3"));
        // A hidden field means that no variant number is asked for, so it is left untouched.
        if (number->isVisible()) number->setText(entry.number);
        // Whatever comes up after the dialog: the question about kept work.
        question = WhenModal(
            [&](QWidget* w) {
              // A modal window that is not a message box is left alone.
              auto* box = qobject_cast<QMessageBox*>(w);
              if (!box) return;
              // Read before the click, which closes the box.
              started.question = box->text();
              box->button(resume ? QMessageBox::Yes : QMessageBox::No)->click();
            },
            dialog);
        // Return is sent to the dialog itself and not to a button, so it checks that the key
        // starts the exercise as the click does.
        if (byKeys)
          QTest::keyClick(dialog, Qt::Key_Return);
        else
          Child<QToolButton>(dialog, QStringLiteral("SpeedButton1"))->click();
        // Start hides the dialog when the entry is accepted and leaves it up with a message when
        // it is refused, so visibility right after the click tells the two apart.
        started.closed = !dialog->isVisible();
        // When QUORVANE_SHOT is set it names the folder that receives a picture of the dialog; no
        // check depends on it.
        if (qEnvironmentVariableIsSet("QUORVANE_SHOT"))
          dialog->grab().save(qEnvironmentVariable("QUORVANE_SHOT") + QStringLiteral("/form7.png"));
        started.problem = Child<QLabel>(dialog, QStringLiteral("Label5"))->text();
        // A refused dialog is closed here, or the command that opened it would not return.
        if (!started.closed) dialog->close();
      },
      except);
}

// Runs one whole visit to the dialog: the watcher is set, the command blocks until the dialog is
// closed, and the watchers are removed. With the default resume = false a question about kept work
// is answered No.
Started InForm7(const std::function<void()>& command, const Entry& entry, bool resume = false,
                bool byKeys = false) {
  Started started;
  QTimer* question = nullptr;
  QTimer* timer = WhenForm7(entry, resume, byKeys, started, question);
  command();
  delete timer;
  // Turns the event loop for a moment before the question's watcher is removed, for whatever the
  // command left queued.
  QTest::qWait(50);
  // Still null when Form7 never came up, which delete accepts.
  delete question;
  return started;
}

// The library's first asynchronous trigger for an exercise, with the lab asking
// for names: the chooser, then Form7 as InForm7 fills it.
Started FromTheChooser(MainWindow& w, const Entry& entry, bool resume = false) {
  Started started;
  QTimer* question = nullptr;
  QTimer* form7 = nullptr;
  QTimer* chooser = WhenModal([&](QWidget* dialog) {
    Child<QListWidget>(dialog, QStringLiteral("ListBox1"))->setCurrentRow(0);
    // Set before the click that leads to Form7. The chooser is passed as the window to skip: it is
    // still modal at this point and would otherwise be taken for Form7.
    form7 = WhenForm7(entry, resume, false, started, question, dialog);
    Child<QToolButton>(dialog, QStringLiteral("SpeedButton1"))->click();
  });
  Action(w, "N8")->trigger();
  delete chooser;
  delete form7;
  QTest::qWait(50);
  delete question;
  return started;
}

// A lab asking for names, with variants and an asynchronous library trigger:
// the worksheet of variant 7 or of the trigger, and how a student opens it.
struct NamedLab {
  // The library file is written in both cases; variant decides which of the two the test opens.
  // Variant 7 is a synchronous sheet with 3 inputs, the library trigger the asynchronous RS.
  explicit NamedLab(bool variant)
      : variant(variant),
        sheet(variant ? SheetOf(VariantSet(kKey, {true, 3}).Record(7)) : TwoInputRS()) {
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    // AskStudentName makes Form7 come up for a library trigger too; without it that half of the
    // tests would wait for a dialog in vain.
    SyncThreeLab(lib, "AskStudentName=true\n");
  }
  Entry Student(const QString& name, const QString& group) const {
    return {name, group, variant ? QStringLiteral("7") : QString()};
  }
  // Both ways end in the same Started, so a test can make the same checks whichever way the
  // exercise was opened.
  Started Open(MainWindow& w, const Entry& who, bool resume) const {
    return variant ? InForm7([&] { Action(w, "N25")->trigger(); }, who, resume)
                   : FromTheChooser(w, who, resume);
  }
  bool variant;
  TempLibrary lib;
  TriggerWorksheet sheet;
};

// Shared by the _data functions of two tests, so both run once for a variant and once for a
// library trigger.
void VariantOrLibraryTriggerRows() {
  QTest::addColumn<bool>("variant");
  QTest::newRow("variant 7") << true;
  QTest::newRow("library trigger") << false;
}

// Every kept file's student, name and group as typed.
QStringList KeptStudents(const TempLibrary& lib) {
  QStringList students;
  for (const QString& file : ProgressKeeper::FilesOf(lib.Root())) {
    const QByteArray bytes = quorvane::test::ReadAll(file);
    const auto kept = ParseProgress(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // A file that cannot be parsed still adds an entry, so it makes the comparison fail instead of
    // passing unnoticed.
    students << (kept ? FromCp1251(kept->student) + ", " + FromCp1251(kept->studentGroup)
                      : QStringLiteral("unreadable"));
  }
  // Makes the result independent of the order of the files. QString compares by character code, so
  // a capital "П" (U+041F) comes before a small "к" (U+043A).
  students.sort();
  return students;
}

// Every cell in one text, to compare two worksheets' cells exactly.
std::string CellsOf(const EnteredAnswers& cells) {
  // All other fields are the same for each call, so two results differ only where the cells do.
  ExerciseProgress all;
  all.storedPath = "x";
  all.cells = cells;
  return SerializeProgress(all);
}

std::string CellsOf(MainWindow& w) {
  EnteredAnswers cells;
  w.CollectEnteredAnswers(cells);
  return CellsOf(cells);
}

// Null while no card exists, which the tests of refused entries rely on.
QWidget* TaskCardOf(MainWindow& w) { return w.findChild<QWidget*>(QStringLiteral("Form8")); }

QString CardText(MainWindow& w) {
  QWidget* card = TaskCardOf(w);
  // Without a card the text is empty, so a check of its beginning fails with a message instead of
  // crashing.
  if (!card) return QString();
  return Child<QLabel>(card, QStringLiteral("Label1"))->text() + "\n" +
         Child<QLabel>(card, QStringLiteral("Label2"))->text();
}

// Returns standard output followed by standard error. A tool that cannot be started, or runs
// longer than 60 seconds, gives "failed", which matches none of the expected texts.
QString RunTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(kTool, arguments);
  if (!tool.waitForFinished(60000)) return QStringLiteral("failed");
  return QString::fromUtf8(tool.readAllStandardOutput()) +
         QString::fromUtf8(tool.readAllStandardError());
}

}  // namespace

class VariantsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Q_INIT_RESOURCE(quorvane);
    // Turns the folders QStandardPaths hands out into test locations, so a run leaves the user's
    // own files there alone.
    QStandardPaths::setTestModeEnabled(true);
  }

  void variantsOffLeaveN25Disabled() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->LoadLabSettings();
    QAction* n25 = Action(*p.main, "N25");
    // The mnemonic's ampersand is taken out, so the check holds wherever it stands in the text.
    QCOMPARE(n25->text().remove(QLatin1Char('&')), QStringLiteral("Индивидуальный вариант…"));
    QVERIFY(!n25->isEnabled());
    QCOMPARE(n25->statusTip(), QStringLiteral("Индивидуальные варианты не включены"));
    // N29 brings back the task card, and there is none before a variant is opened.
    QVERIFY(!Action(*p.main, "N29")->isEnabled());
  }

  // Variant 17 of a synchronous 3-input lab from the menu to the hand-in.
  void variantFromTheMenuToTheHandin() {
    TempLibrary lib;
    SyncThreeLab(lib);
    // Computed apart from the program, from the key, the kind (synchronous, 3 inputs) and the
    // number; the student's dialog has to lead to the same record.
    const TriggerRecord expected = VariantSet(kKey, {true, 3}).Record(17);
    const TriggerWorksheet t = SheetOf(expected);
    const Entry student{QStringLiteral("Иванов Иван"), QStringLiteral("ИВТ-301"),
                        QStringLiteral("17")};
    {
      Program p(lib.Root());
      p.main->LoadLabSettings();
      p.main->show();
      QVERIFY(Action(*p.main, "N25")->isEnabled());
      const Started started = InForm7([&] { Action(*p.main, "N25")->trigger(); }, student);
      QVERIFY2(started.closed, qPrintable(started.problem));
      QCOMPARE(Number(p.state.Stage), 1);
      // 0xC2 is the capital "В" in code page 1251. The literal is split because a hex escape takes
      // in all the hex digits that follow, and would swallow the 17.
      QCOMPARE(p.state.CurrentTrigger.Name.Str(), std::string("\xC2"
                                                              "17"));
      QCOMPARE(p.state.CurrentTrigger.FilePath.Str(), std::string("SYNC\\17.tgr"));
      // All bytes are compared, since the hand-in's hash is taken over the whole record and any
      // difference would change it.
      QVERIFY(std::memcmp(&p.state.CurrentTrigger, &expected, sizeof expected) == 0);
      // The card: whose it is, then the action of every combination of A and B.
      QWidget* card = TaskCardOf(*p.main);
      // Not modal, so that the worksheet can be filled in while the task is in view.
      QVERIFY(card && card->isVisible() && !card->isModal());
      if (qEnvironmentVariableIsSet("QUORVANE_SHOT"))
        card->grab().save(qEnvironmentVariable("QUORVANE_SHOT") + QStringLiteral("/form8.png"));
      const QString text = CardText(*p.main);
      QVERIFY2(text.startsWith(QStringLiteral("Иванов Иван, ИВТ-301, вариант 17\nВариант 17 — "
                                              "синхронный триггер, входы C, A, B\n"
                                              "При C = 0 — хранение; при C = 1:\n")),
               qPrintable(text));
      QVERIFY(text.contains(QStringLiteral("A = 0, B = 0: Q(t+1) = 0 — установка 0")));
      // The card sets the task, and the formula is one of the answers the student has to find.
      QVERIFY(!text.contains(QString::fromStdString(t.formula)));
      QCOMPARE(p.main->windowTitle(),
               QStringLiteral("Лабораторная работа №1 — Иванов Иван, ИВТ-301, вариант 17"));
      // Closed, it comes back from the menu while the variant is open.
      card->close();
      QVERIFY(!card->isVisible());
      Action(*p.main, "N29")->trigger();
      QVERIFY(card->isVisible());
      // PassStage returns an empty text when the stage was accepted; three passes lead from stage
      // 1 to stage 4.
      for (int k = 1; k <= 3; ++k) QCOMPARE(PassStage(*p.main, t, k), QString());
      QCOMPARE(Number(p.state.Stage), 4);
      p.main->close();  // kept as the program ends
    }
    // Nothing was written into the library.
    QCOMPARE(QDir(lib.Path(QStringLiteral("SYNC"))).entryList(QDir::Files), QStringList());

    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    // A new program and the same entry: the stage and the cells can now come only from what the
    // first one kept.
    const Started again =
        InForm7([&] { Action(*p.main, "N25")->trigger(); }, student, /*resume=*/true);
    QCOMPARE(again.question,
             QStringLiteral("Продолжить выполнение с этапа 4 (матрица переходов)?"));
    QCOMPARE(Number(p.state.Stage), 4);
    for (int k = 4; k <= 7; ++k) PassStage(*p.main, t, k);
    // There are seven stages to pass, so 8 means finished; the exported record's complete=yes
    // below depends on it.
    QCOMPARE(Number(p.state.Stage), 8);
    // The save dialog offers the student's surname and the variant's name.
    InFileDialog(p, [](QFileDialog* dialog) {
      // The surname is the first word typed: "Иванов Иван" with variant 17 gives "Иванов_В17".
      QCOMPARE(Child<QLineEdit>(dialog, QStringLiteral("fileNameEdit"))->text(),
               QStringLiteral("Иванов_В17.jpg"));
    });
    const QString folder = lib.Path(QStringLiteral("handins"));
    QVERIFY(QDir().mkpath(folder));
    p.main->ExportWorksheetTo(folder + "/ivanov.jpg");
    const auto info = quorvane::test::DecodeJpeg(quorvane::test::ReadAll(folder + "/ivanov.jpg"));
    // A single JPEG comment carries the whole hand-in record, so the parser needs to look at no
    // other.
    QCOMPARE(info.comments.size(), 1);
    const auto record = ParseHandinComment(info.comments[0].toStdString());
    QVERIFY(record);
    QCOMPARE(QString::fromStdString(record->student), student.name);
    QCOMPARE(QString::fromStdString(record->studentgroup), student.group);
    QCOMPARE(record->variant, std::string("17"));
    QCOMPARE(record->variantkey, VariantKeyId(kKey, {true, 3}));
    // The hand-in's text is UTF-8, while the record in memory holds the same name in code page
    // 1251.
    QCOMPARE(record->trigger, std::string("В17"));
    QCOMPARE(record->file, std::string("SYNC\\17.tgr"));
    // Taken over the raw bytes of the expected record, which shows that the export hashed the
    // variant's record.
    QCOMPARE(record->record,
             RecordHash({reinterpret_cast<const char*>(&expected), sizeof expected}));
    QCOMPARE(record->complete, std::string("yes"));
    // Without the tool the program's side has been checked in full and the teacher's side is left
    // out.
    if (kTool.isEmpty()) return;

    // The teacher's pile: the hand-in, one with another number written into its
    // comment, one of the same variant by someone else, one of another lab.
    const QByteArray bytes = quorvane::test::ReadAll(folder + "/ivanov.jpg");
    // Writes a copy of the JPEG with some bytes of its comment exchanged. Old and new text must be
    // equally long, because a JPEG segment states its own length; the check for the old text
    // catches a copy that would come out unchanged.
    auto variantOf = [&](const QString& name, const QByteArray& from, const QByteArray& to) {
      QByteArray changed = bytes;
      QVERIFY(changed.contains(from) && from.size() == to.size());
      changed.replace(from, to);
      QFile file(folder + "/" + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(changed);
    };
    const QByteArray keyLine = "variantkey=" + QByteArray::fromStdString(record->variantkey);
    QByteArray otherKey = keyLine;
    // The last character becomes '1' if it was '0' and '0' otherwise, so the id always changes and
    // keeps its length.
    otherKey[otherKey.size() - 1] = otherKey.endsWith('0') ? '1' : '0';
    variantOf(QStringLiteral("number.jpg"), "variant=17\n", "variant=18\n");
    // Both names have ten Cyrillic letters and a space, 21 bytes in UTF-8, as the exchange
    // requires.
    variantOf(QStringLiteral("petrov.jpg"), QStringLiteral("student=Иванов Иван").toUtf8(),
              QStringLiteral("student=Петров Петя").toUtf8());
    variantOf(QStringLiteral("thirdlab.jpg"), keyLine, otherKey);
    const QString csv =
        RunTool({QStringLiteral("handins"), QStringLiteral("--csv"), QStringLiteral("--library"),
                 lib.Path(QStringLiteral(".")), folder});
    qInfo("%s", qPrintable(csv));
    // The table's lines end in CR and LF; the empty part after the last one is dropped.
    QStringList lines = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("file,trigger,group,stage,complete,example,exported,"
                                            "attempts,errors,seconds,student,studentgroup,"
                                            "variant,library"));
    // Finds a line by the file's full path and the comma after it. A missing row gives an empty
    // text, which fails the checks on its ending.
    auto rowOf = [&](const QString& name) {
      for (const QString& line : lines)
        if (line.startsWith(folder + "/" + name + ",")) return line;
      return QString();
    };
    // ivanov.jpg and petrov.jpg hold the same variant of the same lab under two names, so both
    // rows must say that it is shared.
    QVERIFY2(
        rowOf(QStringLiteral("ivanov.jpg"))
                .endsWith(QStringLiteral(",Иванов Иван,ИВТ-301,17,matches, shared variant\"")) ||
            rowOf(QStringLiteral("ivanov.jpg"))
                .endsWith(QStringLiteral(",Иванов Иван,ИВТ-301,17,\"matches, shared variant\"")),
        qPrintable(rowOf(QStringLiteral("ivanov.jpg"))));
    QVERIFY(rowOf(QStringLiteral("petrov.jpg"))
                .endsWith(QStringLiteral(",Петров Петя,ИВТ-301,17,\"matches, shared variant\"")));
    // The comment now says 18 but still carries the hash of variant 17's record, so the two
    // disagree.
    QVERIFY2(rowOf(QStringLiteral("number.jpg")).endsWith(QStringLiteral(",18,differs")),
             qPrintable(rowOf(QStringLiteral("number.jpg"))));
    // The changed key id is noticed before any comparison of records: the row speaks of another
    // lab and not of a difference.
    QVERIFY(rowOf(QStringLiteral("thirdlab.jpg")).endsWith(QStringLiteral(",17,other lab")));
  }

  // At 1, 2 and 3 inputs the student's strip is free of every control, and the
  // line shows in the picture that is handed in.
  void studentLineHasItsStripAtEveryInputCount_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("1 input") << QByteArray("Group=ASYNC\nInputs=1");
    QTest::newRow("2 inputs") << QByteArray("Group=SYNC\nInputs=2");
    QTest::newRow("3 inputs") << QByteArray("Group=SYNC\nInputs=3");
  }
  void studentLineHasItsStripAtEveryInputCount() {
    QFETCH(QByteArray, kind);
    TempLibrary lib;
    // kind brings the Group and Inputs lines and has no line break at its end, so one is added
    // before the key.
    WriteLab(lib, "[Variants]\nEnabled=true\n" + kind + "\nKey=k\n");
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    // A name too long for the strip, so that the test covers a line that has to be cut.
    InForm7([&] { Action(*p.main, "N25")->trigger(); },
            {QStringLiteral("Константинопольский-Щедрин Вячеслав"), QStringLiteral("ИВТ-301б"),
             QStringLiteral("2")});
    // Goes straight to the finished state without passing the seven stages one by one.
    p.state.ResumeExercise(StageNo(8));
    // In the coordinates of the client area and of the picture: x from 176 to 383 and y from 378
    // to 391.
    const QRect strip(176, 378, 208, 14);
    // Direct children only, because geometry() is relative to the parent and can be compared with
    // the strip only when that parent is the client area.
    for (QWidget* child : p.main->ClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible() && child->objectName() != QLatin1String("CellFrames"))
        QVERIFY2(!child->geometry().intersects(strip), qPrintable(child->objectName()));
    const QImage picture = p.main->RenderWorksheet();
    // Counts the dark pixels among the strip's 208 x 14 = 2912. More than 100 of them show that
    // text was drawn there; the bounds are inclusive, as QRect's right() and bottom() are the last
    // column and row.
    int dark = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
      for (int x = strip.left(); x <= strip.right(); ++x) dark += qGray(picture.pixel(x, y)) < 64;
    QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    // The title keeps what the strip cuts.
    QVERIFY(p.main->windowTitle().endsWith(
        QStringLiteral("Константинопольский-Щедрин Вячеслав, ИВТ-301б, вариант 2")));
    if (qEnvironmentVariableIsSet("QUORVANE_SHOT"))
      picture.save(QStringLiteral("%1/sheet-%2.png")
                       .arg(qEnvironmentVariable("QUORVANE_SHOT"))
                       .arg(QString::fromLatin1(QTest::currentDataTag()).left(1)));
  }

  // The variants' settings through the dialog and the workbench, both ways.
  void settingsRoundTripThroughTheDialogAndTheTool() {
    // The test compares what the dialog saves with what the tool prints and the other way round,
    // so it has no meaning without the tool.
    if (kTool.isEmpty()) QSKIP("quorvane-trigger is not built");
    TempLibrary lib;
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->SetEditingCommandsEnabled(true);
    QString key, pool, refused;
    // Opens the settings dialog anew each time, so it shows the settings as they stand at that
    // moment and not what an earlier visit left in its fields.
    auto inDialog = [&](const std::function<void(QWidget*)>& act) {
      AnswerModal([&] { Action(*p.main, "N23")->trigger(); }, act);
    };
    inDialog([&](QWidget* d) {
      QVERIFY(!Child<QCheckBox>(d, QStringLiteral("CheckBox6"))->isChecked());
      Child<QCheckBox>(d, QStringLiteral("CheckBox5"))->setChecked(true);
      Child<QCheckBox>(d, QStringLiteral("CheckBox6"))->setChecked(true);
      // No key yet: said in the dialog, nothing saved.
      Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
      // Read straight after the refused click, before the fields below are changed.
      refused = Child<QLabel>(d, QStringLiteral("Label4"))->text();
      // The group is set before the inputs are looked at, because the choices depend on it: 1 to 3
      // for ASYNC, 2 or 3 for SYNC.
      Child<QRadioButton>(d, QStringLiteral("RadioButton2"))->setChecked(true);
      auto* inputs = Child<QComboBox>(d, QStringLiteral("ComboBox1"));
      QCOMPARE(inputs->count(), 3);  // 1 to 3 for an asynchronous kind
      inputs->setCurrentText(QStringLiteral("2"));
      // This button fills in a new key; its form, 16 small hexadecimal digits, is checked after
      // the dialog has closed.
      Child<QToolButton>(d, QStringLiteral("SpeedButton3"))->click();
      key = Child<QLineEdit>(d, QStringLiteral("Edit1"))->text();
      pool = Child<QLabel>(d, QStringLiteral("Label3"))->text();
      if (qEnvironmentVariableIsSet("QUORVANE_SHOT"))
        d->grab().save(qEnvironmentVariable("QUORVANE_SHOT") + QStringLiteral("/form6.png"));
      Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
    });
    QCOMPARE(refused, QStringLiteral("Введите ключ вариантов."));
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(key).hasMatch(),
             qPrintable(key));
    // The number of distinct variants goes with the kind: 124 for ASYNC with 2 inputs, and 8
    // further down for SYNC with 2.
    QCOMPARE(pool, QStringLiteral("Различных вариантов: 124"));
    // The tool reads the settings from the library, so this shows that the dialog wrote them there
    // and did not just change the running program.
    const QString printed = RunTool({QStringLiteral("settings"), lib.Path(QStringLiteral("."))});
    QVERIFY2(printed.contains(QStringLiteral("AskStudentName=true\nVariants/Enabled=true\n"
                                             "Variants/Group=ASYNC\nVariants/Inputs=2\n"
                                             "Variants/Key=") +
                              key + "\n"),
             qPrintable(printed));
    QVERIFY(Action(*p.main, "N25")->isEnabled());

    RunTool({QStringLiteral("settings"), lib.Path(QStringLiteral(".")),
             QStringLiteral("Variants/Group=SYNC"), QStringLiteral("Variants/Inputs=2")});
    // The tool changed the settings behind the running program's back; they are loaded again
    // before the dialog is opened.
    p.main->LoadLabSettings();
    inDialog([&](QWidget* d) {
      QVERIFY(Child<QRadioButton>(d, QStringLiteral("RadioButton1"))->isChecked());
      auto* inputs = Child<QComboBox>(d, QStringLiteral("ComboBox1"));
      QCOMPARE(inputs->currentText(), QStringLiteral("2"));
      QCOMPARE(inputs->count(), 2);  // the clock and one or two more
      QCOMPARE(Child<QLabel>(d, QStringLiteral("Label3"))->text(),
               QStringLiteral("Различных вариантов: 8"));
      // Off keeps the key.
      Child<QCheckBox>(d, QStringLiteral("CheckBox6"))->setChecked(false);
      Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
    });
    QVERIFY(!Action(*p.main, "N25")->isEnabled());
    // Printed with Enabled=false and the same key, so the variants can be switched on again later
    // without changing anyone's task.
    QVERIFY(RunTool({QStringLiteral("settings"), lib.Path(QStringLiteral("."))})
                .contains(QStringLiteral("Variants/Enabled=false\nVariants/Group=SYNC\n"
                                         "Variants/Inputs=2\nVariants/Key=") +
                          key));
  }

  // The rows take the edges of the rules: a name of blanks counts as none, 0 and 1000 lie just
  // outside 1 to 999, and a Greek name has letters code page 1251 lacks, of which the first is
  // named.
  void badEntriesStartNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no name") << "  "
                             << "17"
                             << "Введите фамилию и имя.";
    QTest::newRow("zero") << "Петров"
                          << "0"
                          << "Номер варианта — число от 1 до 999.";
    QTest::newRow("1000") << "Петров"
                          << "1000"
                          << "Номер варианта — число от 1 до 999.";
    QTest::newRow("12a") << "Петров"
                         << "12a"
                         << "Номер варианта — число от 1 до 999.";
    QTest::newRow("empty number") << "Петров"
                                  << ""
                                  << "Номер варианта — число от 1 до 999.";
    QTest::newRow("outside 1251") << "Πετρος"
                                  << "5"
                                  << "Знак «Π» в фамилии и имени не может быть записан: "
                                     "используйте русские или латинские буквы.";
  }
  void badEntriesStartNothing() {
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, problem);
    TempLibrary lib;
    SyncThreeLab(lib);
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    const Started started =
        InForm7([&] { Action(*p.main, "N25")->trigger(); }, {name, QStringLiteral("301"), number});
    // Refused means three things here: the dialog stays up with its message, the stage is still 0,
    // and no task card is made.
    QVERIFY(!started.closed);
    QCOMPARE(started.problem, problem);
    QCOMPARE(Number(p.state.Stage), 0);
    QVERIFY(!TaskCardOf(*p.main));
  }

  void enterStartsAndEscapeCancels() {
    TempLibrary lib;
    SyncThreeLab(lib);
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    // Closes the dialog with the key alone, without filling it in; the stage must then still be 0.
    QTimer* escape = WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    Action(*p.main, "N25")->trigger();
    delete escape;
    QCOMPARE(Number(p.state.Stage), 0);
    // The group is left empty and the start still succeeds: only the name is required.
    const Started started =
        InForm7([&] { Action(*p.main, "N25")->trigger(); },
                {QStringLiteral("Петров"), {}, QStringLiteral("3")}, false, /*byKeys=*/true);
    QVERIFY(started.closed);
    QCOMPARE(Number(p.state.Stage), 1);
    QCOMPARE(p.state.CurrentTrigger.Name.Str(), std::string("\xC2"
                                                            "3"));
    // The name is not remembered: the next one to open the dialog types their own.
    const Started next =
        InForm7([&] { Action(*p.main, "N25")->trigger(); }, {QString(), {}, QStringLiteral("4")});
    QCOMPARE(next.nameShown, QString());
    QCOMPARE(next.problem, QStringLiteral("Введите фамилию и имя."));
  }

  // A lab's students share its computers and their group: the dialog comes up
  // with the last group, in this run and the next, and never with a name, not
  // even one an earlier version kept.
  void theDialogRemembersTheGroupOnly() {
    TempLibrary lib;
    SyncThreeLab(lib);
    // Plants a saved name, which must neither be shown nor still be in the settings after the
    // first run.
    QSettings().setValue(QStringLiteral("Student/Name"), QStringLiteral("Прежний Студент"));
    const Entry first{QStringLiteral("Иванов Иван"), QStringLiteral("ИУ6-34"), QStringLiteral("7")};
    const Entry second{QStringLiteral("Петров Пётр"), QStringLiteral("ИУ6-34"),
                       QStringLiteral("8")};
    {
      Program p(lib.Root());
      p.main->LoadLabSettings();
      p.main->show();
      // The group shown to the first student is not compared, since an earlier test in this
      // process may have saved one.
      const Started one = InForm7([&] { Action(*p.main, "N25")->trigger(); }, first);
      QVERIFY(one.closed);
      QCOMPARE(one.nameShown, QString());
      const Started two = InForm7([&] { Action(*p.main, "N25")->trigger(); }, second);
      QCOMPARE(two.nameShown, QString());
      QCOMPARE(two.groupShown, QStringLiteral("ИУ6-34"));
    }
    QVERIFY(!QSettings().contains(QStringLiteral("Student/Name")));
    // A second program, so the group it shows has to come from the saved settings.
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    const Started next = InForm7([&] { Action(*p.main, "N25")->trigger(); }, first);
    QCOMPARE(next.nameShown, QString());
    QCOMPARE(next.groupShown, QStringLiteral("ИУ6-34"));
  }

  // A pool smaller than the class: numbers repeat, and the dialog says how many there are.
  void smallPoolRepeatsAndSaysSo() {
    TempLibrary lib;
    WriteLab(lib, "[Variants]\nEnabled=true\nGroup=ASYNC\nInputs=1\nKey=k\n");
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    QString distinct;
    // Reads the line and closes the dialog without starting; the variant is opened by the second
    // visit below.
    QTimer* look = WhenModal([&](QWidget* dialog) {
      distinct = Child<QLabel>(dialog, QStringLiteral("Label4"))->text();
      dialog->close();
    });
    Action(*p.main, "N25")->trigger();
    delete look;
    QCOMPARE(distinct, QStringLiteral("Различных вариантов: 2"));
    InForm7([&] { Action(*p.main, "N25")->trigger(); },
            {QStringLiteral("Петров"), {}, QStringLiteral("3")});
    const TriggerRecord third = p.state.CurrentTrigger;
    QCOMPARE(third.Name.Str(), std::string("\xC2"
                                           "3"));
    const VariantSet set("k", {false, 1});
    const TriggerRecord first = set.Record(1);
    // With 2 distinct variants number 3 comes round to number 1, so their answers are equal. Only
    // the answers are compared, because the records' names carry the different numbers.
    QVERIFY(std::memcmp(&third.Answers, &first.Answers, sizeof third.Answers) == 0);
  }

  // Each row spoils one setting and leaves the others valid, so the message can be tied to it. The
  // first row gives no Group, and its message shows that SYNC is then assumed.
  void badVariantsAreSaidOnceAndGeneralHolds_data() {
    QTest::addColumn<QByteArray>("variants");
    QTest::addColumn<QString>("said");
    QTest::newRow("Inputs=7") << QByteArray("Enabled=true\nInputs=7\nKey=k\n")
                              << "Inputs для SYNC должен быть 2 или 3, а не «7»";
    QTest::newRow("Group=FOO") << QByteArray("Enabled=true\nGroup=FOO\nKey=k\n")
                               << "Group должен быть SYNC или ASYNC, а не «FOO»";
    QTest::newRow("SYNC 1") << QByteArray("Enabled=true\nGroup=SYNC\nInputs=1\nKey=k\n")
                            << "для SYNC должен быть 2 или 3, а не «1»";
    QTest::newRow("empty key") << QByteArray("Enabled=true\nKey=\n") << "Variants/Key пуст";
    QTest::newRow("10000-byte key") << "Enabled=true\nKey=" + QByteArray(10000, 'k') + "\n"
                                    << "Variants/Key длиной 10000 байт, больше 200";
    QTest::newRow("Group twice") << QByteArray("Enabled=true\nGroup=SYNC\nGroup=ASYNC\nKey=k\n")
                                 << "Variants/Group задан второй раз";
  }
  void badVariantsAreSaidOnceAndGeneralHolds() {
    QFETCH(QByteArray, variants);
    QFETCH(QString, said);
    TempLibrary lib;
    // The general setting stands before the faulty section and must still take effect.
    WriteLab(lib, "[General]\nShowWrongCells=true\n[Variants]\n" + variants);
    Program p(lib.Root());
    int boxes = 0;
    QString text;
    // Counts the modal windows and closes each, so that loading can go on. The count, and not just
    // the text, shows that the problem is said once.
    QTimer* watch = WhenModal([&](QWidget* w) {
      ++boxes;
      if (auto* box = qobject_cast<QMessageBox*>(w)) text = box->text();
      w->close();
    });
    p.main->LoadLabSettings();
    // Gives a second box the time to appear before the watcher is removed.
    QTest::qWait(50);
    delete watch;
    QCOMPARE(boxes, 1);
    QVERIFY2(text.contains(said), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("индивидуальные варианты выключены")), qPrintable(text));
    QVERIFY(p.state.Settings.ShowWrongCells);
    QVERIFY(!p.state.Settings.Variants.Enabled);
    QVERIFY(!Action(*p.main, "N25")->isEnabled());
  }

  // With AskStudentName, a library trigger's exercise asks name and group once a run.
  void libraryTriggerAsksTheNameOnce() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    WriteLab(lib, "[General]\nAskStudentName=true\n");
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    bool asked = false;
    QTimer* form7 = nullptr;
    QTimer* chooser = WhenModal([&](QWidget* dialog) {
      auto* list = Child<QListWidget>(dialog, QStringLiteral("ListBox1"));
      list->setCurrentRow(0);
      // Set inside the chooser's watcher, before the click that opens Form7, and told to pass over
      // the chooser, which is still modal.
      form7 = WhenModal(
          [&](QWidget* d) {
            asked = d->objectName() == QLatin1String("Form7");
            // A library trigger has no variant number, so the field for it stays hidden.
            QVERIFY(!Child<QLineEdit>(d, QStringLiteral("Edit3"))->isVisible());
            Child<QLineEdit>(d, QStringLiteral("Edit1"))->setText(QStringLiteral("Сидорова Анна"));
            Child<QLineEdit>(d, QStringLiteral("Edit2"))->setText(QStringLiteral("ИВТ-302"));
            Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
          },
          dialog);
      Child<QToolButton>(dialog, QStringLiteral("SpeedButton1"))->click();
    });
    Action(*p.main, "N8")->trigger();
    delete chooser;
    delete form7;
    QVERIFY(asked);
    QCOMPARE(Number(p.state.Stage), 1);
    QCOMPARE(p.main->windowTitle(),
             QStringLiteral("Лабораторная работа №1 — Сидорова Анна, ИВТ-302"));
    // Again in the same run: straight to the exercise.
    AnswerProgressQuestion(p.chooser, false, [&] { Choose(*p.main, "N8", 0); });
    QCOMPARE(Number(p.state.Stage), 1);
    // The name is held in code page 1251, so the expected text is converted before it is compared.
    QCOMPARE(p.state.Student.name, ToCp1251(QStringLiteral("Сидорова Анна")).value());
  }

  // One account of a lab, one variant or one library trigger, two students:
  // neither is offered the other's work, and each gets their own back, whatever
  // letter case they type it in.
  void twoStudentsOnOneAccountKeepTheirOwn_data() { VariantOrLibraryTriggerRows(); }
  void twoStudentsOnOneAccountKeepTheirOwn() {
    QFETCH(bool, variant);
    const NamedLab lab(variant);
    const Entry konst = lab.Student(QStringLiteral("Константинопольская-Преображенская Анна"),
                                    QStringLiteral("ИУ6-34"));
    const Entry petrov = lab.Student(QStringLiteral("Петров Пётр"), QStringLiteral("ИУ6-34"));
    // The same student in small letters and with a blank at the end, which must lead to the work
    // kept under the first spelling.
    const Entry konstOtherCase = lab.Student(
        QStringLiteral("константинопольская-преображенская анна "), QStringLiteral("иу6-34"));
    struct Turn {
      const Entry& who;
      QString question;  // "" when none is asked
      int stage;         // where the work is after the answer
      int passed;        // stages passed after that
    };
    // The first student passes 2 stages from stage 1 and stops at 3, the second passes 1 and stops
    // at 2. Their second turns must offer exactly those stages and pass nothing more, so the cells
    // can be compared as they were left.
    const Turn turns[] = {
        {konst, {}, 1, 2},
        {petrov, {}, 1, 1},
        {konstOtherCase, QStringLiteral("Продолжить выполнение с этапа 3 (входной алфавит)?"), 3,
         0},
        {petrov, QStringLiteral("Продолжить выполнение с этапа 2 (сокращённая таблица переходов)?"),
         2, 0},
    };
    std::map<QString, std::string> cells;  // each student's cells as they were left
    for (const Turn& turn : turns) {
      // A new program for each turn, as when students follow one another at a computer; whatever
      // is found again was read from the kept files.
      Program p(lab.lib.Root());
      p.main->LoadLabSettings();
      p.main->show();
      const Started started = lab.Open(*p.main, turn.who, /*resume=*/true);
      QVERIFY2(started.closed, qPrintable(started.problem));
      QCOMPARE(started.nameShown, QString());
      QCOMPARE(started.question, turn.question);
      QCOMPARE(Number(p.state.Stage), turn.stage);
      // Trimmed and case-folded, so both spellings of the first student lead to one entry in
      // cells.
      const QString whose = turn.who.name.trimmed().toCaseFolded();
      // A first turn must start with an empty worksheet, even though another student has just
      // worked on the same trigger; a later one must bring back that student's own cells exactly.
      QCOMPARE(CellsOf(*p.main), turn.stage == 1 ? CellsOf(EnteredAnswers{}) : cells[whose]);
      QVERIFY(
          p.main->windowTitle().endsWith(turn.who.name.trimmed() + ", " + turn.who.group +
                                         (variant ? QStringLiteral(", вариант 7") : QString())));
      for (int k = turn.stage; k < turn.stage + turn.passed; ++k)
        QCOMPARE(PassStage(*p.main, lab.sheet, k), QString());
      // Taken before the window is closed, as closing is what keeps the work for the next turn.
      cells[whose] = CellsOf(*p.main);
      p.main->close();
    }
    // Each file says whose it is, as it was last typed.
    QCOMPARE(KeptStudents(lab.lib),
             QStringList({QStringLiteral("Петров Пётр, ИУ6-34"),
                          QStringLiteral("константинопольская-преображенская анна, иу6-34")}));
  }

  // A step of "Вид" starts the program again: a named student's exercise of a
  // library trigger is taken up unasked and stays theirs; a variant's is offered
  // again when they open it.
  void namedStudentThroughARestart_data() { VariantOrLibraryTriggerRows(); }
  void namedStudentThroughARestart() {
    QFETCH(bool, variant);
    const NamedLab lab(variant);
    const TempLibrary& lib = lab.lib;
    const Entry konst = lab.Student(QStringLiteral("Константинопольская-Преображенская Анна"),
                                    QStringLiteral("ИУ6-34"));
    QString resume;
    std::string before;
    {
      Program p(lib.Root());
      p.main->LoadLabSettings();
      // N27 steps the scale down, so the scale is set above 100 to leave room for a step.
      p.main->SetScale(125);
      // Catches the handover instead of starting a process; true tells the window that the new
      // program is on its way, and the window then hides.
      p.main->SetRestarter([&](const QStringList&, const QString& handed) {
        resume = handed;
        return true;
      });
      p.main->show();
      QVERIFY(lab.Open(*p.main, konst, false).closed);
      QCOMPARE(PassStage(*p.main, lab.sheet, 1), QString());
      before = CellsOf(*p.main);
      Action(*p.main, "N27")->trigger();
      QVERIFY(!p.main->isVisible());
    }
    QVERIFY(!resume.isEmpty());
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    const bool resumed = p.main->ResumeAfterRestart(ToCp1251(resume).value());
    // A library trigger is taken up from its path. For a variant the call returns false, and the
    // work waits until the student enters the same name and number.
    QCOMPARE(resumed, !variant);
    if (variant)
      QCOMPARE(lab.Open(*p.main, konst, true).question,
               QStringLiteral("Продолжить выполнение с этапа 2 (сокращённая таблица переходов)?"));
    // One stage was passed before the restart, so both ways must arrive at stage 2 with the same
    // cells.
    QCOMPARE(Number(p.state.Stage), 2);
    QCOMPARE(CellsOf(*p.main), before);
    QVERIFY(p.main->windowTitle().contains(konst.name + ", " + konst.group));
    p.main->close();
    // A single entry shows that the restart neither lost the student's name nor left a second file
    // behind.
    QCOMPARE(KeptStudents(lib), QStringList({konst.name + ", " + konst.group}));
  }

  // A file in a student's place that says it is another's is nobody's: never
  // offered, and gone.
  void aFileOfAnotherStudentIsNotOffered() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    WriteLab(lib, "[General]\nAskStudentName=true\n");
    const Entry petrov{QStringLiteral("Петров Пётр"), QStringLiteral("ИУ6-34"), {}};
    ExerciseProgress kept;
    kept.storedPath = "ASYNC\\10000.tgr";
    // The hash has to be that of the trigger's real record, or the kept file would not fit the
    // trigger and the test would say nothing about the student.
    const QByteArray record = quorvane::test::ReadAll(lib.Path(QStringLiteral("ASYNC/10000.tgr")))
                                  .left(int(kTriggerRecordSize));
    kept.recordHash = RecordHash(std::string_view(record.constData(), std::size_t(record.size())));
    kept.stage = StageNo(3);
    kept.student = ToCp1251(petrov.name).value();
    kept.studentGroup = ToCp1251(petrov.group).value();
    // The place is worked out while kept still names Петров; the student is then changed to
    // Иванов, so the file lies in one student's place and names the other.
    const QString petrovsFile = ProgressKeeper::FileOf(lib.Root(), kept);
    kept.student = ToCp1251(QStringLiteral("Иванов Иван")).value();
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    // Put there after the start-up's look at the files, as another program might.
    QVERIFY(QDir().mkpath(ProgressKeeper::Folder()));
    {
      QFile file(petrovsFile);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray::fromStdString(SerializeProgress(kept)));
    }
    // Resume is answered Yes here, so if the file were offered after all, the exercise would start
    // at stage 3 and not at 1.
    const Started started = FromTheChooser(*p.main, petrov, /*resume=*/true);
    QVERIFY(started.closed);
    QCOMPARE(started.question, QString());
    QCOMPARE(Number(p.state.Stage), 1);
    QVERIFY(!QFile::exists(petrovsFile));
  }
};

QTEST_MAIN(VariantsTest)
#include "variants_test.moc"
