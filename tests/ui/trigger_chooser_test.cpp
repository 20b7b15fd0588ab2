// The trigger chooser: its modes, its group buttons, its lists, unreadable files.

#include "dialogs/trigger_chooser.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <memory>

#include "dialogs_util.h"
#include "main_util.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"

using namespace testutil;

namespace {

// Drives the trigger chooser through the program's own menu commands and checks its lists, its
// error texts and what a choice does to the program's state and to the files. The tests prepare a
// temporary library, build a Program over it and go through InChooser, which triggers the command
// and runs the test's body from a timer while the modal dialog is up. Controls are found by object
// name, so renaming one breaks the lookups here. Results that outlive the dialog are carried out
// in captured locals and compared after InChooser returns.
QListWidget* List(QWidget* d) { return d->findChild<QListWidget*>(QStringLiteral("ListBox1")); }
QRadioButton* Radio(QWidget* d, int k) {
  return d->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(k));
}
// Finds the button without clicking it, so a test can wrap the click in MessageOf when a message
// box is expected.
QToolButton* Choose(QWidget* d) {
  return d->findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
}
// Goes from the top row down, so comparing the result checks the order as well as the names; an
// empty list gives an empty QStringList.
QStringList Items(QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Opens the chooser with a menu command and runs body inside it; closes it if body did not.
void InChooser(Program& p, const char* command, const std::function<void(QDialog*)>& body) {
  // Set before the command is triggered, because trigger() comes back only after the modal dialog
  // is closed and nothing after it could drive the dialog.
  QTimer* watcher = WhenModal([&](QWidget*) {
    // The widget handed over is ignored in favour of p.chooser, so body gets the chooser even when
    // a message box is already the active modal window above it.
    QDialog* dialog = p.chooser;
    QTRY_VERIFY(dialog->isVisible());
    body(dialog);
    // A dialog left open would keep the trigger() call below from returning.
    if (dialog->isVisible()) dialog->reject();
  });
  p.main->findChild<QAction*>(QString::fromLatin1(command))->trigger();
  // Ends the watch, so that a later modal window is not given to this body, whose captured
  // references may be gone by then.
  delete watcher;
}

}  // namespace

class TriggerChooserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  // One trigger per group under the same file name: "RS" in the list can only come from SYNC and
  // "T" only from ASYNC, so the text shows which group is listed.
  void groupButtonsAndSelection() {
    TempLibrary lib;
    TriggerWorksheet a = TwoInputRS(), b = OneInputT();
    WriteTrigger(lib.Root(), a, "SYNC\\10000.tgr");
    WriteTrigger(lib.Root(), b, "ASYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    InChooser(p, "N8", [&](QDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("Выбор триггера"));
      QCOMPARE(d->size(), QSize(261, 196));
      QCOMPARE(quorvane::test::MnemonicProblem(d), QString());
      QVERIFY(Radio(d, 2)->isChecked());
      QCOMPARE(Items(List(d)), QStringList{"T"});
      List(d)->setCurrentRow(0);
      // Switching the group clears the selection: names never mix with the other paths.
      Radio(d, 1)->click();
      QCOMPARE(Items(List(d)), QStringList{"RS"});
      QVERIFY(List(d)->selectedItems().isEmpty());
      // Nothing selected: "Выбрать" does nothing and the dialog stays.
      Choose(d)->click();
      QVERIFY(d->isVisible());
      Radio(d, 2)->click();
    });
    // InChooser rejected the dialog, and neither clicking about in it nor a choice without a
    // selection may have started an exercise.
    QCOMPARE(Number(p.state.Stage), 0);
    // "Синхронный" always shows the synchronous group, whatever was selected last.
    InChooser(p, "N7", [&](QDialog* d) {
      QVERIFY(Radio(d, 1)->isChecked());
      QCOMPARE(Items(List(d)), QStringList{"RS"});
      // Leaves the asynchronous group shown for the N11 check; without this click N7 would leave
      // the synchronous one.
      Radio(d, 2)->click();
    });
    // The example keeps the group the chooser showed last.
    InChooser(p, "N11", [&](QDialog* d) { QVERIFY(Radio(d, 2)->isChecked()); });
  }

  // By file name, as the teacher added them, not in the directory's hash order.
  void listsEachGroupByFileName() {
    TempLibrary lib;
    TriggerWorksheet jk = TwoInputRS();
    jk.name = "JK";
    // The files are written out of order, and 9.tgr comes last. Sorting as plain text would put it
    // after 10000.tgr, while the expected list has it first: 9, 10000, 10001, 10002, then notes.
    WriteTrigger(lib.Root(), OneInputT(), "ASYNC\\10001.tgr");
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    WriteTrigger(lib.Root(), jk, "ASYNC\\10002.tgr");
    TriggerWorksheet named = OneInputT();
    named.name = "notes";
    WriteTrigger(lib.Root(), named, "ASYNC\\notes.tgr");
    WriteTrigger(lib.Root(), jk, "ASYNC\\9.tgr");
    Program p(lib.Root());
    p.main->show();
    InChooser(p, "N8", [&](QDialog* d) {
      QCOMPARE(Items(List(d)), (QStringList{"JK", "RS", "T", "JK", "notes"}));
      QCOMPARE(p.chooser->AsyncPaths(),
               (QStringList{"ASYNC\\9.tgr", "ASYNC\\10000.tgr", "ASYNC\\10001.tgr",
                            "ASYNC\\10002.tgr", "ASYNC\\notes.tgr"}));
      // The lists stay parallel: the third name opens the third file.
      List(d)->setCurrentRow(2);
      // Row 2 is the third of JK, RS, T, JK, notes, so the record opened below must be T from
      // 10001.tgr.
      Choose(d)->click();
    });
    QCOMPARE(p.state.CurrentTrigger.Name.Str(), "T");
    QCOMPARE(p.state.CurrentTrigger.FilePath.Str(), "ASYNC\\10001.tgr");
  }

  // Plants one answer in the worksheet, then opens the chooser a second time with an empty body,
  // so that opening and cancelling alone must clear it.
  void openingClearsTheWorksheet() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    InChooser(p, "N7", [&](QDialog* d) {
      List(d)->setCurrentRow(0);
      Choose(d)->click();
    });
    QCOMPARE(Number(p.state.Stage), 1);
    auto* box = p.main->findChild<QComboBox*>(QStringLiteral("FullTableBox1"));
    // An index other than -1, the value of an empty choice, gives the second opening something to
    // clear.
    box->setCurrentIndex(1);
    // Opening and closing the chooser returns to the title panel with the answers gone.
    InChooser(p, "N7", [&](QDialog*) {});
    QCOMPARE(Number(p.state.Stage), 0);
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(p.main->findChild<QWidget*>(QStringLiteral("Panel1"))->isVisible());
  }

  // Two records with the same name but different formulas: the name cannot tell which file is
  // meant, so the selected row has to lead to its own path.
  void deleteRemovesTheSelectedFileOfTwoWithOneName() {
    TempLibrary lib;
    TriggerWorksheet first = TwoInputRS(), second = TwoInputRS();
    second.formula = "nRQvS";
    WriteTrigger(lib.Root(), first, "SYNC\\10000.tgr");
    WriteTrigger(lib.Root(), second, "SYNC\\10001.tgr");
    Program p(lib.Root());
    p.main->show();
    // A disabled action ignores trigger(), and then no chooser would open for N19.
    p.main->SetEditingCommandsEnabled(true);
    // Copied to show that deleting a file leaves the record loaded in the program unchanged, byte
    // for byte.
    const quorvane::TriggerRecord before = p.state.CurrentTrigger;
    QString deletedPath;
    InChooser(p, "N19", [&](QDialog* d) {
      QCOMPARE(Items(List(d)), (QStringList{"RS", "RS"}));
      List(d)->setCurrentRow(1);
      // Read before the click, while row and path still belong together.
      deletedPath = p.chooser->SyncPaths()[1];
      Choose(d)->click();
      QVERIFY(!d->isVisible());
    });
    // Derived from the path that was deleted, so the test does not depend on which of the two
    // files stands in row 1.
    const QString survivor =
        deletedPath.endsWith("10000.tgr") ? "SYNC/10001.tgr" : "SYNC/10000.tgr";
    // Paths are stored with backslashes and looked up on disk with forward slashes; the
    // replacement works on a copy.
    QVERIFY(!QFile::exists(lib.Path(QString(deletedPath).replace('\\', '/'))));
    QVERIFY(QFile::exists(lib.Path(survivor)));
    QCOMPARE(std::memcmp(&before, &p.state.CurrentTrigger, sizeof before), 0);
  }

  // One bad file in each group, bad in two ways: too short to read, and of full length with an
  // input count that is refused. Opening the synchronous list must report both.
  void unreadableFilesAreNamedTogetherAndTheRestListed() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    WriteTrigger(lib.Root(), OneInputT(), "ASYNC\\10000.tgr");
    QFile(lib.Path("SYNC/x.tgr")).open(QIODevice::WriteOnly);  // 0 bytes
    quorvane::TriggerRecord bad = MakeRecord(OneInputT(), "ASYNC\\10001.tgr");
    bad.InputCount = 4;
    {
      // The inner scope closes the file, which writes out QFile's buffer before the chooser reads
      // it.
      QFile f(lib.Path("ASYNC/10001.tgr"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(reinterpret_cast<const char*>(&bad), sizeof bad);
    }
    Program p(lib.Root());
    p.main->show();
    QString error;
    InChooser(p, "N7", [&](QDialog* d) {
      // The error box comes up over the chooser once it is shown.
      QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Taken before the click on Ok, which closes the box.
      error = box->text();
      QCOMPARE(box->windowTitle(), QStringLiteral("Quorvane"));
      QCOMPARE(box->icon(), QMessageBox::Critical);
      box->button(QMessageBox::Ok)->click();
      QCOMPARE(Items(List(d)), QStringList{"RS"});
      Radio(d, 2)->click();
      QCOMPARE(Items(List(d)), QStringList{"T"});
    });
    QVERIFY2(error.contains(QStringLiteral("SYNC\\x.tgr: Чтение за концом файла")),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("ASYNC\\10001.tgr: Недопустимый файл триггера")),
             qPrintable(error));
    QVERIFY(error.endsWith('.'));
  }

  void aFileGoneSinceTheListingKeepsTheDialogOpen() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    QString error;
    InChooser(p, "N7", [&](QDialog* d) {
      // Removed after the dialog has listed it, so the row is still there to select while its file
      // is not.
      QFile::remove(lib.Path("SYNC/10000.tgr"));
      List(d)->setCurrentRow(0);
      error = MessageOf([&] { Choose(d)->click(); });
      QVERIFY(d->isVisible());
    });
    QCOMPARE(error, QStringLiteral("Файл не найден."));
    QCOMPARE(Number(p.state.Stage), 0);
  }

  // Another machine deleted it first: that is what was asked, no error.
  void deletingAFileAlreadyGoneIsNoError() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    // A start value that is not empty: the comparison with an empty string below then proves that
    // MessageOf ran and found no message.
    QString error = QStringLiteral("none");
    InChooser(p, "N19", [&](QDialog* d) {
      QFile::remove(lib.Path("SYNC/10000.tgr"));
      List(d)->setCurrentRow(0);
      error = MessageOf([&] { Choose(d)->click(); });
      // The dialog closes as it does after a real deletion.
      QVERIFY(!d->isVisible());
    });
    QCOMPARE(error, QString());
  }

  // A library the user may only read: the delete is refused in the standard error box.
  void aRefusedDeleteIsReportedAndTheDialogStays() {
    // Folder permissions do not hold back a Unix superuser: for one the delete would succeed and
    // the test would fail.
    QUORVANE_RERUN_UNPRIVILEGED_IF(true);
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "SYNC\\10000.tgr");
    // Done after WriteTrigger, which needs to create its file in this folder.
    QVERIFY(quorvane::test::SpoilFolder(lib.Path(QStringLiteral("SYNC")), true));
    Program p(lib.Root());
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    QString error;
    InChooser(p, "N19", [&](QDialog* d) {
      List(d)->setCurrentRow(0);
      error = MessageOf([&] { Choose(d)->click(); });
      QVERIFY(d->isVisible());
    });
    // Given back before the comparisons, since a failing one returns at once and the temporary
    // library would then be left with a folder it cannot empty.
    QFile::setPermissions(lib.Path(QStringLiteral("SYNC")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(error, QStringLiteral("Доступ к файлу запрещён."));
    QVERIFY(QFile::exists(lib.Path("SYNC/10000.tgr")));
  }

  // Where choosing a trigger for an exercise starts at stage 1, N18 goes to stage 7 with groups 1
  // to 7 all shown and enabled.
  void editModeLoadsEveryGroupForEditing() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), ThreeInputCJK(), "SYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    InChooser(p, "N18", [&](QDialog* d) {
      List(d)->setCurrentRow(0);
      Choose(d)->click();
    });
    QCOMPARE(Number(p.state.Stage), 7);
    QVERIFY(p.state.EditingRecord);
    for (int g = 1; g <= 7; ++g) QVERIFY(p.state.GroupShown[g] && p.state.GroupEnabled[g]);
    QCOMPARE(p.main->findChild<QLineEdit*>(QStringLiteral("MatrixEdit34"))->text(),
             QStringLiteral("nb4b6"));
  }

  // With no row to select, the click must be ignored just as it is for a full list without a
  // selection.
  void emptyLibrary() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    InChooser(p, "N7", [&](QDialog* d) {
      QCOMPARE(List(d)->count(), 0);
      Choose(d)->click();
      QVERIFY(d->isVisible());
    });
    QCOMPARE(Number(p.state.Stage), 0);
  }
  // The library folder gone while the program runs (a share unmounted): the
  // chooser says so in the standard error box and lists nothing.
  void vanishedLibraryShowsTheErrorAndAnEmptyList() {
    // Held by pointer so that the library can be destroyed while the program over it is still
    // running.
    auto lib = std::make_unique<TempLibrary>();
    WriteTrigger(lib->Root(), TwoInputRS(), "SYNC\\10000.tgr");
    // A copy, because the expected message needs the path after the library object is gone.
    const std::string root = lib->Root();
    Program p(root);
    p.main->show();
    // Shows that the file was listed while the folder existed, so the empty list later comes from
    // the loss of the folder.
    InChooser(p, "N7", [&](QDialog* d) { QCOMPARE(Items(List(d)), QStringList{"RS"}); });
    lib.reset();

    QString error;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // A second watcher beside the one in InChooser: it is told to pass over the chooser, and so
    // waits for the error box above it.
    std::unique_ptr<QTimer> box(WhenModal(
        [&](QWidget* w) {
          auto* message = qobject_cast<QMessageBox*>(w);
          if (!message) return;
          error = message->text();
          icon = message->icon();
          message->button(QMessageBox::Ok)->click();
        },
        p.chooser));
    InChooser(p, "N7", [&](QDialog* d) {
      // Runs the event loop until the other watcher has read and closed the box; the lists are
      // looked at after that.
      QTRY_VERIFY(!error.isEmpty());
      QCOMPARE(Items(List(d)), QStringList());
      Radio(d, 2)->click();
      QCOMPARE(Items(List(d)), QStringList());
    });
    QCOMPARE(
        error,
        QStringLiteral("Папка библиотеки «%1» не существует.").arg(QString::fromStdString(root)));
    QCOMPARE(icon, QMessageBox::Critical);
  }
};

QTEST_MAIN(TriggerChooserTest)
#include "trigger_chooser_test.moc"
