// The teacher's road through the real windows: add a trigger, fill its
// worksheet, save it, find it, run it, edit it, delete it; and the export of
// the worksheet as a JPEG file.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstring>

#include "data/trigger_record.h"
#include "dialogs/trigger_chooser.h"
#include "dialogs_util.h"
#include "editor_util.h"
#include "export_util.h"
#include "main_util.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"
#include "widgets/cp1251.h"

using namespace testutil;
using quorvane::MainWindow;

namespace {

// Accept while editing. Whether the check finds something in these hand-typed
// worksheets is the editor test's matter; here the question is answered Yes.
QString Save(Program& p) {
  // The text of the question is dropped. What comes back is the text of the error box, empty when
  // the save went through.
  QString question;
  return Accept(p, &question);
}

// The text field at offset of a trigger file: length byte, then the bytes.
std::string TextAt(const QByteArray& file, int offset) {
  // char may be signed, so the cast keeps a length above 127 from turning negative. The offset
  // must lie inside the file, which is why CheckFile compares the size before it reads any text.
  const int length = quint8(file.at(offset));
  return file.mid(offset + 1, length).toStdString();
}

// One expected text and the place of its length byte in the trigger file.
struct Cell {
  int offset;
  std::string text;
};

// The cells of a trigger file, at offsets counted from the file's layout.
std::vector<Cell> CellsOf(const TriggerWorksheet& t) {
  // Each cell takes 256 bytes, and a block starts where the one before it ends at its full size:
  // 1282 + 16 * 256 = 5378, 5378 + 8 * 256 = 7426, then 12, 12, 4 and 16 cells up to the formula
  // at 18690. The strides 4 and 3 stay the same however few inputs t has, so alphabet[1][2] is at
  // 10498 + 256 * 5 = 11778. Only cells that t holds are listed; the other places in the file go
  // unchecked.
  std::vector<Cell> cells;
  for (size_t k = 0; k < t.full.size(); ++k) cells.push_back({int(1282 + 256 * k), t.full[k]});
  for (size_t k = 0; k < t.reduced.size(); ++k)
    cells.push_back({int(5378 + 256 * k), t.reduced[k]});
  for (size_t i = 0; i < t.matrix.size(); ++i)
    for (size_t tr = 0; tr < 4; ++tr)
      cells.push_back({int(7426 + 256 * (4 * i + tr)), t.matrix[i][tr]});
  for (size_t tr = 0; tr < 4; ++tr)
    for (size_t i = 0; i < t.alphabet[tr].size(); ++i)
      cells.push_back({int(10498 + 256 * (3 * tr + i)), t.alphabet[tr][i]});
  for (size_t a = 0; a < 4; ++a) cells.push_back({int(13570 + 256 * a), t.arcs[a]});
  for (size_t c = 0; c < t.karnaugh.size(); ++c)
    for (size_t r = 0; r < t.karnaugh[c].size(); ++r)
      cells.push_back({int(14594 + 256 * (4 * c + r)), t.karnaugh[c][r]});
  cells.push_back({18690, t.formula});
  return cells;
}

void CheckFile(const QByteArray& file, const TriggerWorksheet& t, const std::string& name,
               const std::string& path) {
  // The formula is the last field, so the file ends at 18690 + 256 = 18946.
  QCOMPARE(file.size(), 18946);
  QCOMPARE(TextAt(file, 0), name);
  QCOMPARE(TextAt(file, 256), path);
  // rfind with position 0 matches only at the very start of the path. "ASYNC\\10000.tgr" has SYNC
  // at position 1 and so gives 0, where a plain find would take it for synchronous.
  QCOMPARE(int(file.at(512)), path.rfind("SYNC", 0) == 0 ? 1 : 0);
  for (size_t i = 0; i < t.inputs.size(); ++i)
    QCOMPARE(TextAt(file, int(513 + 256 * i)), t.inputs[i]);
  // Three input names of 256 bytes from 513 on end at 1281, where the count stands; the first cell
  // follows at 1282.
  QCOMPARE(int(file.at(1281)), int(t.inputs.size()));
  for (const Cell& cell : CellsOf(t))
    QVERIFY2(TextAt(file, cell.offset) == cell.text,
             qPrintable(QStringLiteral("at %1: \"%2\", typed \"%3\"")
                            .arg(cell.offset)
                            .arg(QString::fromStdString(TextAt(file, cell.offset)),
                                 QString::fromStdString(cell.text))));
}

}  // namespace

// Every file below folder, hidden ones too, with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  // The keys are relative paths in sorted order, so two snapshots compare directly. Folders are
  // entered with a marker instead of bytes, so a new empty folder shows up too. Permissions are
  // not recorded, so changed rights alone make no difference.
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(QDir(folder).relativeFilePath(path),
                 it.fileInfo().isDir() ? QByteArray("<folder>") : quorvane::test::ReadAll(path));
  }
  return files;
}

// Makes root and everything below it read-only for all, or the owner's again.
bool SetReadOnly(const QString& root, bool readOnly) {
  // The iterator does not return root itself, so root is set apart from the walk: before it when
  // rights are given back, after it when they are taken away. If an entry could not be changed,
  // the final && leaves root as it was and the result is false.
  bool ok = readOnly ||
            QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  const auto read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
  const auto file = readOnly ? read : read | QFile::WriteOwner;
  // For a folder the execute right means the right to reach what is inside; without it even
  // readable files in it could not be opened.
  const auto folder = file | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
  while (it.hasNext()) {
    const QString path = it.next();
    ok &= QFile::setPermissions(path, it.fileInfo().isDir() ? folder : file);
  }
  return ok && (!readOnly || QFile::setPermissions(root, folder));
}

// Each test puts its files in a TempLibrary, starts a Program on it, works the windows as a user
// would and then checks p.state and the files on disk. The stage numbers recur throughout: 0 with
// the title panel, 1 to 7 through an exercise, 8 when it is finished, 10 for a worked example.
// Editing also stands at 7, so EditingRecord is what tells it from the last step of an exercise.
class AuthoringTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void addFindRunEditAndSave() {
    TempLibrary lib;
    const TriggerWorksheet t = ThreeInputCJK();
    const QString name = QStringLiteral("JK-триггер");
    const std::string nameBytes = quorvane::ToCp1251(name).value();
    const QString file = lib.Path(QStringLiteral("SYNC/10000.tgr"));
    Program p(lib.Root());
    p.main->show();

    AddTrigger(p, name, true, {"C", "J", "K"});
    QCOMPARE(Number(p.state.Stage), 7);
    QVERIFY(p.state.EditingRecord);
    FillWorksheet(*p.main, t);
    QCOMPARE(Save(p), QString());
    QCOMPARE(Number(p.state.Stage), 0);
    QVERIFY(!p.state.EditingRecord);
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("SYNC"))), QStringList{"10000.tgr"});
    CheckFile(quorvane::test::ReadAll(file), t, nameBytes, "SYNC\\10000.tgr");
    // A failed check inside CheckFile returns from CheckFile only. Without this line the test
    // would go on with a trigger already known to be wrong.
    if (QTest::currentTestFailed()) return;

    // Found in the chooser and run as an exercise with the stored answers.
    Choose(p, "N7", true, 0);
    QCOMPARE(RowOf(p, true, name), 0);
    QCOMPARE(Number(p.state.Stage), 1);
    QVERIFY(!p.state.EditingRecord);
    FillWorksheet(*p.main, t);
    // The whole sheet is filled in beforehand, so each Accept finds its stage answered and moves
    // on by one, from 1 to 7. The seventh Accept, below, ends the exercise with its closing text
    // and stage 8.
    for (int stage = 1; stage <= 6; ++stage) {
      QCOMPARE(Accept(p), QString());
      QCOMPARE(Number(p.state.Stage), stage + 1);
    }
    QCOMPARE(Accept(p), kFinishedText);
    QCOMPARE(Number(p.state.Stage), 8);

    // Edited and saved back to the same file.
    Choose(p, "N18", true, RowOf(p, true, name));
    QCOMPARE(Number(p.state.Stage), 7);
    QVERIFY(p.state.EditingRecord);
    QCOMPARE(Child<QLineEdit>(p.main.get(), QStringLiteral("Edit5"))->text(),
             QString::fromStdString(t.formula));
    // Only the formula and the first arc are changed. Comparing the saved file with this copy
    // therefore also proves that the other cells went from the file through the editor and back
    // unharmed.
    TriggerWorksheet edited = t;
    edited.formula = "CJnQvnKQvnCQ";
    edited.arcs[0] = "CJnKv";
    TypeInto(Child<QLineEdit>(p.main.get(), QStringLiteral("Edit5")), edited.formula);
    TypeInto(Child<QLineEdit>(p.main.get(), QStringLiteral("Edit1")), edited.arcs[0]);
    QCOMPARE(Save(p), QString());
    QCOMPARE(Number(p.state.Stage), 0);
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("SYNC"))), QStringList{"10000.tgr"});
    CheckFile(quorvane::test::ReadAll(file), edited, nameBytes, "SYNC\\10000.tgr");
  }

  void secondTriggerGetsTheNextFile() {
    TempLibrary lib;
    // This file takes number 10000 in ASYNC before the program starts, so the new trigger has to
    // become 10001 there, both as file name and in its stored path.
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    const TriggerWorksheet t = OneInputT();
    AddTrigger(p, QStringLiteral("T"), false, {"T"});
    FillWorksheet(*p.main, t);
    QCOMPARE(Save(p), QString());
    CheckFile(quorvane::test::ReadAll(lib.Path(QStringLiteral("ASYNC/10001.tgr"))), t, "T",
              "ASYNC\\10001.tgr");
  }

  // Another teacher saved under the number this trigger was given: theirs stays
  // and this one takes the next number, its stored path to match.
  void aNumberTakenMeanwhileIsNeverReplaced() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    const TriggerWorksheet t = OneInputT();
    AddTrigger(p, QStringLiteral("T"), false, {"T"});
    // The order matters: the path is fixed when the trigger is added, while 10000 is still free,
    // and the other file appears only after that. The save therefore cannot rely on the number it
    // was given and has to look at the disk again.
    QCOMPARE(p.state.CurrentTrigger.FilePath.Str(), std::string("ASYNC\\10000.tgr"));
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    const QByteArray theirs = quorvane::test::ReadAll(lib.Path(QStringLiteral("ASYNC/10000.tgr")));
    FillWorksheet(*p.main, t);
    QCOMPARE(Accept(p), QString());
    QCOMPARE(quorvane::test::ReadAll(lib.Path(QStringLiteral("ASYNC/10000.tgr"))), theirs);
    CheckFile(quorvane::test::ReadAll(lib.Path(QStringLiteral("ASYNC/10001.tgr"))), t, "T",
              "ASYNC\\10001.tgr");
  }

  void failedSaveKeepsTheEditorOpen_data() {
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("message");
    // The message depends on the cause: a missing folder is reported as a bad file name, a
    // read-only one as denied access.
    QTest::newRow("add, folder gone")
        << false << false << QStringLiteral("Недопустимое имя файла.");
    QTest::newRow("add, folder read-only")
        << false << true << QStringLiteral("Доступ к файлу запрещён.");
    QTest::newRow("edit, folder read-only")
        << true << true << QStringLiteral("Доступ к файлу запрещён.");
  }

  // A failed save leaves the editor open: Accept again tries to save again (never
  // checks the answers as a student's), and once the folder is writable it saves.
  void failedSaveKeepsTheEditorOpen() {
    QFETCH(bool, editing);
    QFETCH(bool, readOnly);
    QFETCH(QString, message);
    // Permission bits do not stop a privileged user such as root, so the read-only rows prove
    // something only when run without those rights.
    QUORVANE_RERUN_UNPRIVILEGED_IF(readOnly);
    TempLibrary lib;
    const QString folder = lib.Path(QStringLiteral("ASYNC"));
    const QString file = lib.Path(QStringLiteral("ASYNC/10000.tgr"));
    TriggerWorksheet t = TwoInputRS();
    if (editing) WriteTrigger(lib.Root(), t, "ASYNC\\10000.tgr");
    const QByteArray before = editing ? quorvane::test::ReadAll(file) : QByteArray();
    Program p(lib.Root());
    p.main->show();
    auto* formula = Child<QLineEdit>(p.main.get(), QStringLiteral("Edit5"));
    if (editing) {
      p.main->SetEditingCommandsEnabled(true);
      Choose(p, "N18", false, 0);
      QVERIFY(p.state.EditingRecord);
      t.formula = "SvQnR";
      TypeInto(formula, t.formula);
    } else {
      AddTrigger(p, QStringLiteral("RS"), false, {"S", "R"});
      FillWorksheet(*p.main, t);
    }
    // The folder is spoiled only after the trigger has been loaded or typed in, so that the save
    // is the first step to meet the trouble.
    QVERIFY(quorvane::test::SpoilFolder(folder, readOnly));

    // The second attempt shows that the first failure did not end the editing: it must give the
    // same message and leave the same state, with all seven groups shown and enabled.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      QCOMPARE(Save(p), message);
      QVERIFY(p.state.EditingRecord);
      QCOMPARE(Number(p.state.Stage), 7);
      for (int g = 1; g <= 7; ++g) QVERIFY(p.state.GroupShown[g] && p.state.GroupEnabled[g]);
      QVERIFY(Child<QToolButton>(p.main.get(), QStringLiteral("SpeedButton1"))->isVisible());
      // The record already holds the new formula although nothing reached the disk: the answers
      // are taken from the window before the file is written.
      QCOMPARE(p.state.CurrentTrigger.Answers.Formula.Str(), t.formula);
      QCOMPARE(formula->text(), QString::fromStdString(t.formula));
      QVERIFY(formula->isVisible() && formula->isEnabled());
      // An edited trigger must keep its old bytes on disk, and a failed add must leave no file
      // behind. With the folder gone there is nothing to look into, so that row has no check here.
      if (editing)
        QCOMPARE(quorvane::test::ReadAll(file), before);
      else if (readOnly)
        QCOMPARE(quorvane::test::Entries(folder), QStringList());
    }

    if (readOnly)
      QVERIFY(
          QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    else
      QVERIFY(QDir().mkpath(folder));
    // Nothing is typed again before this save, so the file checked below must come from what the
    // editor kept through both failures.
    QCOMPARE(Save(p), QString());
    QVERIFY(!p.state.EditingRecord);
    QCOMPARE(Number(p.state.Stage), 0);
    QCOMPARE(quorvane::test::Entries(folder), QStringList{"10000.tgr"});
    CheckFile(quorvane::test::ReadAll(file), t, "RS", "ASYNC\\10000.tgr");
  }

  // A lab's shared library that students may only read: every student command
  // works, every editor command fails in the standard error box, nothing is written.
  void readOnlyLibraryServesStudentsAndRefusesEditors() {
    QUORVANE_RERUN_UNPRIVILEGED_IF(true);
    TempLibrary lib;
    const TriggerWorksheet sync = ThreeInputCJK(), async = TwoInputRS();
    WriteTrigger(lib.Root(), sync, "SYNC\\10000.tgr");
    WriteTrigger(lib.Root(), async, "ASYNC\\10000.tgr");
    // The password "teacher" in the older, shifted kind: a right entry would rewrite it.
    QVERIFY(quorvane::test::WriteAll(lib.Path(QStringLiteral("ASYNC/10000.trg")), "ufbdifs\r\n"));
    const QString root = lib.Path(QStringLiteral("."));
    QVERIFY(SetReadOnly(root, true));
    // Writable again before the folder is removed, also when a check fails.
    const auto restore = qScopeGuard([&] { SetReadOnly(root, false); });
    const QMap<QString, QByteArray> before = Snapshot(root);
    // Five entries: the two folders, one trigger in each and the password file.
    QCOMPARE(before.size(), 5);
    Program p(lib.Root());
    p.main->show();

    // Listing and the exercise, every stage checked through to the end.
    Choose(p, "N7", true, 0);
    QCOMPARE(p.chooser->SyncNames(), QStringList{QString::fromStdString(sync.name)});
    QCOMPARE(Number(p.state.Stage), 1);
    FillWorksheet(*p.main, sync);
    for (int stage = 1; stage <= 6; ++stage) QCOMPARE(Accept(p), QString());
    QCOMPARE(Accept(p), kFinishedText);
    // The worked example.
    Choose(p, "N11", false, 0);
    QCOMPARE(Number(p.state.Stage), 10);
    QCOMPARE(p.state.CurrentTrigger.Answers.Formula.Str(), async.formula);

    // The password still unlocks the editor, though its file cannot be upgraded.
    AnswerModal([&] { Action(p, "N17")->trigger(); },
                [&](QWidget* d) {
                  quorvane::test::TypeText(Child<QLineEdit>(d, QStringLiteral("Edit1")),
                                           QStringLiteral("teacher"));
                  Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
                });
    QVERIFY(Action(p, "N16")->isEnabled());
    const QString denied = QStringLiteral("Доступ к файлу запрещён.");

    // Add: the save at Accept is refused.
    AddTrigger(p, QStringLiteral("T"), false, {"T"});
    FillWorksheet(*p.main, OneInputT());
    QCOMPARE(Save(p), denied);
    // Edit: the same for a stored trigger.
    Choose(p, "N18", true, 0);
    QVERIFY(p.state.EditingRecord);
    QCOMPARE(Save(p), denied);
    // Delete: refused while the chooser is open, which stays open.
    QString deleteError;
    AnswerModal([&] { Action(p, "N19")->trigger(); },
                [&](QWidget* d) {
                  Child<QRadioButton>(d, QStringLiteral("RadioButton2"))->click();
                  Child<QListWidget>(d, QStringLiteral("ListBox1"))->setCurrentRow(0);
                  // Clicking opens a message box on top of the chooser, and MessageOf brings back
                  // its text. The text is compared only after the chooser has closed, because a
                  // failed QCOMPARE in here would leave the lambda before d->close() and the
                  // chooser would stay open.
                  deleteError = MessageOf(
                      [&] { Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click(); });
                  QVERIFY(d->isVisible());
                  d->close();
                });
    QCOMPARE(deleteError, denied);
    // Change the password.
    QString changeError;
    AnswerModal([&] { Action(p, "N22")->trigger(); },
                [&](QWidget* d) {
                  quorvane::test::TypeText(Child<QLineEdit>(d, QStringLiteral("Edit1")),
                                           QStringLiteral("other"));
                  changeError = MessageOf(
                      [&] { Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click(); });
                  // Whether this dialog stays open after the refusal is left open by the test, so
                  // it is closed only if it is still there.
                  if (d->isVisible()) d->close();
                });
    QCOMPARE(changeError, denied);

    // Equal snapshots mean that no file was changed, added or removed by all the commands above,
    // the password entry included.
    QCOMPARE(Snapshot(root), before);
  }

  void deleteTheRightOfTwoWithOneName() {
    TempLibrary lib;
    TriggerWorksheet first = TwoInputRS(), second = TwoInputRS();
    second.formula = "SvQnR";
    WriteTrigger(lib.Root(), first, "ASYNC\\10000.tgr");
    WriteTrigger(lib.Root(), second, "ASYNC\\10001.tgr");
    Program p(lib.Root());
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    const quorvane::TriggerRecord before = p.state.CurrentTrigger;
    Choose(p, "N19", false, 1);
    QCOMPARE(p.chooser->AsyncNames(), QStringList({"RS", "RS"}));
    // The chooser still holds the lists it showed before the deletion, so row 1 names the file
    // that must be gone and row 0 the one that must remain. The paths are read from it because two
    // triggers of one name may be listed in either order.
    const QString deleted = p.chooser->AsyncPaths().at(1);
    const QString kept = p.chooser->AsyncPaths().at(0);
    QVERIFY(
        !QFile::exists(lib.Path(QString(deleted).replace(QLatin1Char('\\'), QLatin1Char('/')))));
    QVERIFY(QFile::exists(lib.Path(QString(kept).replace(QLatin1Char('\\'), QLatin1Char('/')))));
    QCOMPARE(std::memcmp(&before, &p.state.CurrentTrigger, sizeof before), 0);
    // The one left is the other trigger, whole.
    Choose(p, "N11", false, 0);
    QCOMPARE(p.state.CurrentTrigger.FilePath.Str(), kept.toStdString());
    // The two triggers differ in their formula alone, so the formula tells which one is left; the
    // expected one follows from the path that was kept.
    QCOMPARE(p.state.CurrentTrigger.Answers.Formula.Str(),
             kept.endsWith(QLatin1String("10000.tgr")) ? first.formula : second.formula);
  }

  void exportsTheWorksheet_data() {
    QTest::addColumn<bool>("example");
    QTest::newRow("stage 0") << false;
    QTest::newRow("example") << true;
  }

  void exportsTheWorksheet() {
    QFETCH(bool, example);
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    // Rendered before anything is chosen, so it shows the title panel and can serve for comparison
    // at the end.
    const QImage titlePanel = p.main->RenderWorksheet();
    if (example) {
      Choose(p, "N11", true, 0);
      QCOMPARE(Number(p.state.Stage), 10);
    }
    const QString folder = QDir::currentPath();
    // Typed without ".jpg", it is saved with it.
    const QString typed = lib.Path(QStringLiteral("result"));
    const QString path = typed + QStringLiteral(".jpg");
    // Nobody's exercise: the trigger's name, or none on the title page.
    const QString proposed = example ? QStringLiteral("RS.jpg") : QString();
    QString offered, other;
    QCOMPARE(Export(p, typed, &offered, &other), QString());
    QCOMPARE(offered, proposed);
    QCOMPARE(QDir::currentPath(), folder);
    QVERIFY(!QFile::exists(typed));
    const quorvane::test::JpegInfo info = quorvane::test::DecodeJpeg(quorvane::test::ReadAll(path));
    const QString problem = quorvane::test::ExportFormatProblem(info, QSize(592, 434));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The picture is the window's own drawing: close to its rendering, and the
    // example is not the title panel.
    const QImage shown = p.main->RenderWorksheet().convertToFormat(QImage::Format_RGB888);
    QCOMPARE(shown.size(), QSize(592, 434));
    // Gives the mean difference per colour channel on a scale of 0 to 255: if every pixel differs
    // by 6 in red alone, the result is 6 / 3 = 2. Image b must be at least as large as a, since
    // both are read at the same coordinates.
    const auto difference = [](const QImage& a, const QImage& b) {
      qint64 sum = 0;
      for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
          const QColor ca = a.pixelColor(x, y), cb = b.pixelColor(x, y);
          sum += qAbs(ca.red() - cb.red()) + qAbs(ca.green() - cb.green()) +
                 qAbs(ca.blue() - cb.blue());
        }
      return double(sum) / (3.0 * a.width() * a.height());
    };
    // JPEG loses detail, so the decoded picture is only close to the rendering and a mean of up to
    // 4 is let through.
    QVERIFY2(difference(info.image, shown) < 4.0,
             qPrintable(QString::number(difference(info.image, shown))));
    const double fromTitle = difference(shown, titlePanel.convertToFormat(QImage::Format_RGB888));
    // Both pictures here are direct renderings without JPEG in between, so on the title page they
    // must agree exactly, while an example has to differ clearly.
    QVERIFY2(example ? fromTitle > 10.0 : fromTitle == 0.0, qPrintable(QString::number(fromTitle)));

    // Again: the same name offered, the file replaced without a question.
    QVERIFY(quorvane::test::WriteAll(path, QByteArray(2 << 20, 'x')));
    QCOMPARE(Export(p, path, &offered, &other), QString());
    QCOMPARE(offered, proposed);
    QCOMPARE(other, QString());
    QCOMPARE(quorvane::test::ExportFormatProblem(
                 quorvane::test::DecodeJpeg(quorvane::test::ReadAll(path)), QSize(592, 434)),
             QString());
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("."))),
             QStringList({"ASYNC", "SYNC", "result.jpg"}));
  }

  // A wildcard in the name box filters the list as file dialogs do; an empty
  // name does nothing; neither closes the dialog nor writes a file.
  void exportWildcardFiltersTheList() {
    TempLibrary lib;
    for (const char* name : {"a.jpg", "b.png", "c.txt"})
      QVERIFY(quorvane::test::WriteAll(lib.Path(QString::fromLatin1(name)), "x"));
    const QStringList before = quorvane::test::Entries(lib.Path(QStringLiteral(".")));
    // The current folder is watched as well, because a pattern wrongly taken for a plain file name
    // could end up there.
    const QStringList here = quorvane::test::Entries(QDir::currentPath());
    Program p(lib.Root());
    p.main->show();
    const QString path = lib.Path(QStringLiteral("result"));
    const auto steps = [&](QFileDialog* dialog) {
      // This is the object name of the name box in Qt's own file dialog; a native dialog of the
      // platform has no such child.
      auto* name = Child<QLineEdit>(dialog, QStringLiteral("fileNameEdit"));
      const auto press = [&](const QString& typed) {
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);
      };
      // "*.jpg" as it stands, then a pattern with its folder.
      press(QStringLiteral("*.jpg"));
      QVERIFY(dialog->isVisible());
      press(lib.Path(QStringLiteral("*.pn?")));
      QVERIFY(dialog->isVisible());
      QCOMPARE(dialog->directory(), QDir(lib.Path(QStringLiteral("."))));
      QCOMPARE(name->text(), QStringLiteral("*.pn?"));
      // The dialog reads folders in the background, so the list is polled until it matches.
      // Folders stay listed whatever the pattern is, so that the user can still move about.
      QTRY_COMPARE(Listed(dialog), QStringList({"ASYNC", "SYNC", "b.png"}));
      press(QStringLiteral("*"));
      QTRY_COMPARE(Listed(dialog), QStringList({"ASYNC", "SYNC", "a.jpg", "b.png", "c.txt"}));
      press(QString());
      QVERIFY(dialog->isVisible());
      QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("."))), before);
      QCOMPARE(quorvane::test::Entries(QDir::currentPath()), here);
      // A plain name still saves.
      press(path);
      QVERIFY(!dialog->isVisible());
    };
    InFileDialog(p, steps);
    if (QTest::currentTestFailed()) return;
    // A JPEG stream starts with the bytes FF D8, so this tells a real picture from an empty or
    // foreign file.
    QVERIFY(quorvane::test::ReadAll(path + QStringLiteral(".jpg")).startsWith("\xff\xd8"));
    QCOMPARE(quorvane::test::Entries(QDir::currentPath()), here);

    // The next opening lists by the one filter again (not in the library, which
    // it never starts in).
    InFileDialog(p, [&](QFileDialog* dialog) {
      QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Изображение JPEG (*.jpg)"));
      QVERIFY(dialog->directory() != QDir(lib.Path(QStringLiteral("."))));
      dialog->setDirectory(lib.Path(QStringLiteral(".")));
      // b.png and c.txt are hidden again although the last dialog ended with "*", so a typed
      // pattern lasts for one opening only.
      QTRY_COMPARE(Listed(dialog), QStringList({"ASYNC", "SYNC", "a.jpg", "result.jpg"}));
    });
  }

  void exportCancelledWritesNothing() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    AnswerModal([&] { Action(p, "N2")->trigger(); }, [](QWidget* w) { w->close(); });
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("."))),
             QStringList({"ASYNC", "SYNC"}));
  }

  void exportDialogSettings() {
    TempLibrary lib;
    Program p(lib.Root());
    AnswerModal([&] { Action(p, "N2")->trigger(); },
                [](QWidget* w) {
                  auto* dialog = qobject_cast<QFileDialog*>(w);
                  QVERIFY(dialog);
                  QCOMPARE(dialog->objectName(), QStringLiteral("SaveDialog1"));
                  QCOMPARE(dialog->windowTitle(), QStringLiteral("Выберите файл для записи"));
                  QCOMPARE(dialog->nameFilters(),
                           QStringList{QStringLiteral("Изображение JPEG (*.jpg)")});
                  // The dialog adds no extension itself; ".jpg" is put on by the program after a
                  // name is accepted.
                  QCOMPARE(dialog->defaultSuffix(), QString());
                  QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                  // Without this option Qt's dialog would ask before replacing a file, and a
                  // second export to the same name is expected to go through without a question.
                  QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
                  w->close();
                });
  }

  void failedExportWritesNothing_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("missing folder") << false;
    QTest::newRow("read-only folder") << true;
  }

  void failedExportWritesNothing() {
    QFETCH(bool, readOnly);
    QUORVANE_RERUN_UNPRIVILEGED_IF(readOnly);
    TempLibrary lib;
    // TempLibrary makes no folder "gone", so that row aims at a missing folder; the other row uses
    // SYNC, which exists and loses its write right below.
    const QString folder = lib.Path(readOnly ? QStringLiteral("SYNC") : QStringLiteral("gone"));
    const QString path = folder + QStringLiteral("/result.jpg");
    if (readOnly) QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    Program p(lib.Root());
    p.main->show();
    QCOMPARE(Export(p, path), QStringLiteral("Не удаётся создать файл %1.").arg(path));
    // The list of the library must be unchanged, so the missing folder must not be created on the
    // way either.
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("."))),
             QStringList({"ASYNC", "SYNC"}));
    if (readOnly) QCOMPARE(quorvane::test::Entries(folder), QStringList());
    QCOMPARE(Number(p.state.Stage), 0);
    // Gives the write right back so that the temporary library can be removed. In the other row
    // the folder does not exist, and the call merely returns false.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

QTEST_MAIN(AuthoringTest)
#include "authoring_test.moc"
