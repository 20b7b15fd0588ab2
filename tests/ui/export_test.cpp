// The export from the student's side: where the save dialog opens, the name it
// offers, ".jpg" added, the line that says where the file went, and the
// question before an unfinished exercise is exported.

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <map>

#include "dialogs/trigger_chooser.h"
#include "dialogs_util.h"
#include "editor_util.h"
#include "export_util.h"
#include "main_util.h"
#include "mainwindow/export_dialog.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"

using namespace testutil;
using quorvane::ExportDialog;

namespace {

// Drives the export command through real menus and dialogs, reading what the file dialog offers or
// typing a name into it, then looks at the files, the status line and the stage left behind. Small
// helpers open the dialog and bring an exercise to a given stage, and ExportAnswering also records
// the question that may come before it. The tests share one stored setting, the last export's
// folder, which is removed before each run so that the order of tests doesn't matter.
const char* const kStoredT = "ASYNC\\10000.tgr";
// The key under which the program keeps the last export's folder; startFolder writes it itself to
// stand in for an earlier run.
const QString kFolderKey = QStringLiteral("ExportFolder");

// Asked for at each call and not kept in a constant: the path changes when initTestCase turns on
// Qt's test mode.
QString Documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// The folder SaveDialog1 opens in.
QString OpensIn(Program& p) {
  QString folder;
  InFileDialog(p, [&](QFileDialog* dialog) { folder = dialog->directory().absolutePath(); });
  return folder;
}

// The name SaveDialog1 offers.
QString Offered(Program& p) {
  QString name;
  InFileDialog(p, [&](QFileDialog* dialog) {
    // fileNameEdit is the object name of the name field inside Qt's own file dialog.
    name = Child<QLineEdit>(dialog, QStringLiteral("fileNameEdit"))->text();
  });
  return name;
}

// The one-input trigger's exercise, the stages before `stage` passed.
void WorkTo(Program& p, int stage) {
  // Any question about kept progress is answered No, so the exercise starts at stage 1.
  AnswerProgressQuestion(p.chooser, false, [&] { Choose(*p.main, "N8", 0); });
  // Stage 7 ends with the closing message, the earlier ones with no box. WorkTo(p, 1) skips the
  // loop, and WorkTo(p, 8) passes all seven.
  for (int k = 1; k < stage; ++k)
    QCOMPARE(PassStage(*p.main, OneInputT(), k), k == 7 ? kFinishedText : QString());
  QCOMPARE(Number(p.state.Stage), stage);
}

// A library holding the one-input trigger, its program shown, and a folder
// outside it to export to.
struct Lab {
  // The program is created in the body, not as a plain member, so that the trigger's file is
  // already there when it starts.
  Lab() {
    WriteTrigger(lib.Root(), OneInputT(), kStoredT);
    p = std::make_unique<Program>(lib.Root());
    p->main->show();
  }
  // Both folders are declared before p and so outlive the program that uses them.
  TempLibrary lib;
  QTemporaryDir out;
  std::unique_ptr<Program> p;
};

// The question before the export, as asked.
struct Question {
  QString text;  // "" when none came before the file dialog
  QString caption;
  // False until seen, so a question or dialog that never came can't pass a check.
  bool yesNo = false;
  bool noDefault = false;
  bool dialogOpened = false;
};

// "Экспортировать результат в файл": the question answered Yes or No, and the
// file dialog, if it comes, answered with `typed`.
Question ExportAnswering(Program& p, bool yes, const QString& typed) {
  Question asked;
  // Stays null when no question comes; deleting it is then harmless.
  QTimer* dialogWatcher = nullptr;
  AnswerModal([&] { Action(*p.main, "N2")->trigger(); },
              [&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // Closing the window cancels the export, so nothing is written and `typed` is not
                // used.
                if (!box) {  // no question: the dialog itself
                  asked.dialogOpened = true;
                  w->close();
                  return;
                }
                asked.text = box->text();
                asked.caption = box->windowTitle();
                asked.yesNo = box->standardButtons() == (QMessageBox::Yes | QMessageBox::No);
                asked.noDefault = box->defaultButton() == box->button(QMessageBox::No);
                // Set up before the click below: after Yes the file dialog runs inside the menu
                // command, which does not return until the dialog is closed, so this is the last
                // chance to arrange an answer.
                dialogWatcher = WhenModal(
                    [&](QWidget* next) {
                      auto* dialog = qobject_cast<QFileDialog*>(next);
                      asked.dialogOpened = dialog != nullptr;
                      if (!dialog) {
                        next->close();
                        return;
                      }
                      auto* name = Child<QLineEdit>(dialog, QStringLiteral("fileNameEdit"));
                      name->setText(typed);
                      QTest::keyClick(name, Qt::Key_Return);
                      // If Return did not close the dialog, it is cancelled, so that the menu
                      // command can return.
                      if (dialog->isVisible()) dialog->reject();
                    },
                    box);
                // With No the export ends here and the watcher has nothing to answer.
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
              });
  // A dialog that never came leaves its watcher waiting out its time: gone with it.
  delete dialogWatcher;
  return asked;
}

}  // namespace

// The tests use real files in temporary folders. The two name functions are also called directly,
// with no window open.
class ExportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Q_INIT_RESOURCE(quorvane);
    // The settings below Qt's test folder from the first use on.
    QStandardPaths::setTestModeEnabled(true);
  }

  // Runs before each test and each data row, so a folder kept by one can't decide where the next
  // one's dialog opens.
  void init() { QSettings().remove(kFolderKey); }

  void startFolder_data() {
    // Both kept and expected are keys of the table in startFolder, since the temporary paths are
    // not known here; "" keeps nothing.
    QTest::addColumn<QString>("kept");  // the last export's folder a run kept
    QTest::addColumn<bool>("documents");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing exported") << "" << true << "documents";
    QTest::newRow("nothing exported, no documents folder") << "" << false << "home";
    QTest::newRow("the last export's folder") << "out" << true << "out";
    QTest::newRow("the last export's folder, no documents folder") << "out" << false << "out";
    // A kept folder that no longer exists counts as none kept.
    QTest::newRow("the last export's folder gone") << "gone" << true << "documents";
    // A folder inside the library is passed over even though it exists, and the library itself
    // likewise.
    QTest::newRow("a folder in the library") << "SYNC" << true << "documents";
    QTest::newRow("the library itself") << "library" << false << "home";
  }

  void startFolder() {
    QFETCH(QString, kept);
    QFETCH(bool, documents);
    QFETCH(QString, expected);
    TempLibrary lib;
    QTemporaryDir out;
    // The library is where the program is often started from: never the place to offer.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(lib.Path(QStringLiteral("."))));
    // Declared after the library, so the old current folder is restored before the temporary one
    // is removed.
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    if (documents) {
      QVERIFY(QDir().mkpath(Documents()));
    } else if (QDir(Documents()).exists() && !QDir().rmdir(Documents())) {
      QSKIP("the documents folder holds files");
    }
    // "gone" is a path below out that is not created.
    const QMap<QString, QString> folders = {{"out", out.path()},
                                            {"gone", out.path() + QStringLiteral("/gone")},
                                            {"SYNC", lib.Path(QStringLiteral("SYNC"))},
                                            {"library", lib.Path(QStringLiteral("."))},
                                            {"documents", Documents()},
                                            {"home", QDir::homePath()}};
    // Written before the program starts, as if by an earlier run.
    if (!kept.isEmpty()) QSettings().setValue(kFolderKey, folders[kept]);
    Program p(lib.Root());
    p.main->show();
    // Passing through QDir gives both sides the same form; the library's path, for one, is built
    // with a trailing ".".
    QCOMPARE(OpensIn(p), QDir(folders[expected]).absolutePath());
    // Puts back the folder that some rows take away.
    QVERIFY(QDir().mkpath(Documents()));
  }

  // The folder of the last export, in the run and the next; an export into the
  // library changes nothing.
  void remembersTheLastFolder() {
    TempLibrary lib;
    QTemporaryDir out, other;
    QVERIFY(QDir().mkpath(Documents()));
    {
      Program p(lib.Root());
      p.main->show();
      QCOMPARE(OpensIn(p), Documents());
      QCOMPARE(Export(p, out.filePath(QStringLiteral("sheet"))), QString());
      // The extension is added to the name typed, and no file is left under the bare name.
      QVERIFY(QFile::exists(out.filePath(QStringLiteral("sheet.jpg"))));
      QVERIFY(!QFile::exists(out.filePath(QStringLiteral("sheet"))));
      QCOMPARE(OpensIn(p), out.path());
      // An export into the library succeeds like any other; the dialog opens in the earlier folder
      // afterwards all the same.
      QCOMPARE(Export(p, lib.Path(QStringLiteral("SYNC/sheet.jpg"))), QString());
      QVERIFY(QFile::exists(lib.Path(QStringLiteral("SYNC/sheet.jpg"))));
      QCOMPARE(OpensIn(p), out.path());
    }
    {
      Program p(lib.Root());
      p.main->show();
      QCOMPARE(OpensIn(p), out.path());
      QCOMPARE(Export(p, other.filePath(QStringLiteral("sheet.jpg"))), QString());
      QCOMPARE(OpensIn(p), other.path());
    }
    Program p(lib.Root());
    p.main->show();
    QCOMPARE(OpensIn(p), other.path());
  }

  void proposedName_data() {
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("expected");
    QTest::newRow("surname and variant") << "Иванова Анна"
                                         << "В17"
                                         << "Иванова_В17.jpg";
    QTest::newRow("surname alone typed") << "Иванова"
                                         << "RS"
                                         << "Иванова_RS.jpg";
    // The student's text is cut at white space, tabs included, and its first word taken; the
    // trigger's name is trimmed.
    QTest::newRow("spaces around") << "  Петров \t Пётр "
                                   << " JK-триггер "
                                   << "Петров_JK-триггер.jpg";
    QTest::newRow("double surname") << "Римская-Корсакова Ю."
                                    << "T"
                                    << "Римская-Корсакова_T.jpg";
    // With one part missing the underscore goes too, and with both missing there is no name at
    // all, not a bare ".jpg".
    QTest::newRow("no student") << ""
                                << "RS-триггер"
                                << "RS-триггер.jpg";
    QTest::newRow("nothing to name") << ""
                                     << ""
                                     << "";
    // Each character that file names can't hold, control characters included, becomes one
    // underscore; the dot and the apostrophe stay. The slash does not end the surname, so both
    // words remain. In the literal a letter after a \x escape must not be a hex digit, or it would
    // become part of the escape: j and k are fine, a to f are not.
    QTest::newRow("what a name cannot hold") << "О'Нил/Анна"
                                             << "a\\b<c>d:e\"f|g?h*i\x01j\x7fk\u0085l.m"
                                             << "О'Нил_Анна_a_b_c_d_e_f_g_h_i_j_k_l.m.jpg";
  }

  void proposedName() {
    QFETCH(QString, student);
    QFETCH(QString, trigger);
    QFETCH(QString, expected);
    QCOMPARE(quorvane::ProposedExportName(student, trigger), expected);
  }

  // The name in the dialog: the student's surname with the trigger's while the
  // exercise is theirs, the trigger's alone for an example.
  void offersTheStudentsName() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), OneInputT(), kStoredT);
    QVERIFY(quorvane::test::WriteAll(lib.Path(QStringLiteral("lab.ini")),
                                     "[General]\nAskStudentName=true\n"));
    Program p(lib.Root());
    // Read before the chooser opens, as AskStudentName decides whether the name dialog comes.
    p.main->LoadLabSettings();
    p.main->show();
    // The title page has neither a student nor a trigger to name.
    QCOMPARE(Offered(p), QString());
    QTimer* named = nullptr;
    QTimer* form7 = WhenModal([&](QWidget* chooser) {
      Child<QListWidget>(chooser, QStringLiteral("ListBox1"))->setCurrentRow(0);
      // Armed while the chooser is open: the click on its button brings up the name dialog, which
      // must be answered before that click returns.
      named = WhenModal(
          [](QWidget* d) {
            Child<QLineEdit>(d, QStringLiteral("Edit1"))->setText(QStringLiteral("Сидорова Анна"));
            Child<QLineEdit>(d, QStringLiteral("Edit2"))->setText(QStringLiteral("ИВТ-302"));
            Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
          },
          chooser);
      Child<QToolButton>(chooser, QStringLiteral("SpeedButton1"))->click();
    });
    Action(*p.main, "N8")->trigger();
    delete form7;
    delete named;
    QCOMPARE(Number(p.state.Stage), 1);
    // Finished to the end because an unfinished exercise would put its question in front of the
    // file dialog. The name then takes the surname, and neither the first name nor the group.
    for (int k = 1; k <= 7; ++k)
      QCOMPARE(PassStage(*p.main, OneInputT(), k), k == 7 ? kFinishedText : QString());
    QCOMPARE(Offered(p), QStringLiteral("Сидорова_T.jpg"));
    // An example belongs to no student, though one was named earlier in this run.
    Choose(p, "N11", false, 0);
    QCOMPARE(Offered(p), QStringLiteral("T.jpg"));
  }

  void jpegExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "/h/Иванова_В17"
                                  << "/h/Иванова_В17.jpg";
    QTest::newRow("with .jpg") << "/h/sheet.jpg"
                               << "/h/sheet.jpg";
    // An extension already typed is kept as it is, whatever its spelling or case.
    QTest::newRow("another extension") << "/h/sheet.jpeg"
                                       << "/h/sheet.jpeg";
    QTest::newRow("capitals") << "/h/sheet.JPG"
                              << "/h/sheet.JPG";
    // The lone dot is used for the extension and not doubled.
    QTest::newRow("a dot at the end") << "/h/sheet."
                                      << "/h/sheet.jpg";
    // Just the part after the last slash is searched for a dot, so v1.2 does not count as having
    // an extension.
    QTest::newRow("a dot in the folder only") << "/h/v1.2/sheet"
                                              << "/h/v1.2/sheet.jpg";
  }

  void jpegExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QCOMPARE(quorvane::WithJpegExtension(typed), saved);
  }

  // "Сохранено: PATH" in the menu bar's free room for a few seconds; the window,
  // its client area and the worksheet's picture stay as they are.
  void saysWhereItSaved() {
    TempLibrary lib;
    QTemporaryDir out;
    Program p(lib.Root());
    p.main->show();
    // The window must be laid out and on screen before its size and pixels are recorded for
    // comparison.
    QVERIFY(QTest::qWaitForWindowExposed(p.main.get()));
    const QSize window = p.main->size();
    const QPoint client = p.main->ClientArea()->pos();
    const QImage picture = p.main->RenderWorksheet();
    // What the screen shows, as against the picture above, which is what an export would hold.
    const QImage shown = p.main->ClientArea()->grab().toImage();
    QCOMPARE(Export(p, out.filePath(QStringLiteral("Иванова_В17"))), QString());
    const QString path = out.filePath(QStringLiteral("Иванова_В17.jpg"));
    QVERIFY(QFile::exists(path));

    auto* line = Child<QLabel>(p.main.get(), QStringLiteral("StatusMessage"));
    QVERIFY(line->isVisible());
    // The tip holds the full path; the label holds the same text shortened in the middle to its
    // width, so the opening words and the file's name are what tends to remain.
    QCOMPARE(line->toolTip(), QStringLiteral("Сохранено: ") + path);
    QCOMPARE(line->text(),
             line->fontMetrics().elidedText(line->toolTip(), Qt::ElideMiddle, line->width()));
    QVERIFY2(line->text().startsWith(QStringLiteral("Сохранено: ")), qPrintable(line->text()));
    QMenuBar* bar = p.main->menuBar();
    QCOMPARE(line->parentWidget(), bar);
    QVERIFY(bar->rect().contains(line->geometry()));
    // The label shares the bar with the menus and must not cover any of them.
    for (QAction* menu : bar->actions())
      QVERIFY(!bar->actionGeometry(menu).intersects(line->geometry()));
    QCOMPARE(p.main->size(), window);
    QCOMPARE(p.main->ClientArea()->pos(), client);
    QCOMPARE(p.main->RenderWorksheet(), picture);
    QCOMPARE(p.main->ClientArea()->grab().toImage(), shown);
    // Waits up to ten seconds for the line to go, then checks that its going did not resize the
    // window either.
    QTRY_VERIFY_WITH_TIMEOUT(!line->isVisible(), 10000);
    QCOMPARE(p.main->size(), window);
  }

  void asksBeforeAnUnfinishedExport_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("yes");
    QTest::newRow("stage 1, Да") << 1 << true;
    QTest::newRow("stage 1, Нет") << 1 << false;
    QTest::newRow("stage 4, Да") << 4 << true;
    QTest::newRow("stage 4, Нет") << 4 << false;
    // Six of seven passed still counts as unfinished.
    QTest::newRow("stage 7, Нет") << 7 << false;
  }

  void asksBeforeAnUnfinishedExport() {
    QFETCH(int, stage);
    QFETCH(bool, yes);
    Lab lab;
    Program& p = *lab.p;
    WorkTo(p, stage);
    const Question asked = ExportAnswering(p, yes, lab.out.filePath(QStringLiteral("sheet")));
    // Standing at stage 4 means three stages passed; stage 1 gives 0.
    QCOMPARE(asked.text, QStringLiteral("Задание не закончено (пройдено этапов: %1 из 7). "
                                        "Экспортировать как есть?")
                             .arg(stage - 1));
    QCOMPARE(asked.caption, QStringLiteral("Quorvane"));
    QVERIFY(asked.yesNo);
    QVERIFY(asked.noDefault);
    QCOMPARE(asked.dialogOpened, yes);
    // The extension shows that Yes went through the usual saving, and No must leave the folder
    // empty.
    QCOMPARE(quorvane::test::Entries(lab.out.path()),
             yes ? QStringList{"sheet.jpg"} : QStringList());
    // Exporting neither passes a stage nor loses one.
    QCOMPARE(Number(p.state.Stage), stage);
  }

  // Done, an example, the title page and the editor's worksheet go straight to the dialog.
  void exportsTheRestWithoutAsking_data() {
    QTest::addColumn<QString>("worksheet");
    for (const char* row : {"done", "example", "title page", "editor"}) QTest::newRow(row) << row;
  }

  void exportsTheRestWithoutAsking() {
    QFETCH(QString, worksheet);
    Lab lab;
    Program& p = *lab.p;
    // The title page has no branch: a fresh program already shows it, at stage 0.
    if (worksheet == QLatin1String("done")) WorkTo(p, 8);
    if (worksheet == QLatin1String("example")) Choose(p, "N11", false, 0);
    if (worksheet == QLatin1String("editor"))
      AddTrigger(p, QStringLiteral("D-триггер"), true, {"C", "D"});
    // The editor's worksheet stands at a checked stage, as an exercise's would.
    const std::map<QString, int> stages = {
        {"done", 8}, {"example", 10}, {"title page", 0}, {"editor", 7}};
    QCOMPARE(Number(p.state.Stage), stages.at(worksheet));
    QCOMPARE(p.state.EditingRecord, worksheet == QLatin1String("editor"));
    // The empty text is never typed: no question comes, so the dialog is closed at once and the
    // answer Yes goes unused too.
    const Question asked = ExportAnswering(p, true, QString());
    QCOMPARE(asked.text, QString());
    QVERIFY(asked.dialogOpened);
  }
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
