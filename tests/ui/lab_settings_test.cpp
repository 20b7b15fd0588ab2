// The lab's settings through the real windows: the dialog Form6 and lab.ini,
// what each setting does to the worksheet and the menu, and the files the
// program cannot use at start-up.

#include "data/lab_settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "dialogs_util.h"
#include "editor_util.h"
#include "main_util.h"
#include "mainwindow/cell_frames.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"
#include "widgets/glyphs.h"

using namespace testutil;
using quorvane::LabSettings;

namespace {

// The same path serves for writing the file before a test and for reading back what the program or
// the tool left in it.
QString LabFile(const TempLibrary& lib) { return lib.Path(QStringLiteral("lab.ini")); }

// Gives false when the write fails, so callers wrap it in QVERIFY and stop before testing against
// a file that is not there.
bool WriteLab(const TempLibrary& lib, const QByteArray& text) {
  return quorvane::test::WriteAll(LabFile(lib), text);
}

// Opens "Настройки лаборатории", lets `act` tick boxes and click; returns the
// error box's text when one came.
QString InSettingsDialog(Program& p, const std::function<void(QWidget*)>& act) {
  // Stays empty when no error box came, which is how callers tell a save that went through.
  QString error;
  QTimer* watcher = nullptr;
  // Triggering the action does not return until the dialog closes, so everything done inside it
  // happens in this callback.
  AnswerModal([&] { Action(p, "N23")->trigger(); },
              [&](QWidget* dialog) {
                // The watcher for the error box is started before `act` runs: a click on
                // "Сохранить" may raise that box at once, and the click does not return until the
                // box is answered.
                watcher = WhenModal(
                    [&](QWidget* box) {
                      if (auto* message = qobject_cast<QMessageBox*>(box)) {
                        error = message->text();
                        message->button(QMessageBox::Ok)->click();
                      }
                    },
                    dialog);
                act(dialog);
                // If `act` neither saved nor closed the dialog, it is cancelled here, so the
                // trigger above returns. A test that wants to know whether the dialog stayed open
                // must therefore ask inside `act`.
                if (dialog->isVisible())
                  Child<QToolButton>(dialog, QStringLiteral("SpeedButton2"))->click();
              });
  // The watcher refers to `error` on this stack frame and must not outlive it. If the dialog never
  // appeared the pointer is still null, and deleting null does nothing.
  delete watcher;
  return error;
}

// Sets the four boxes for plain yes-or-no settings and nothing else: the student's name and the
// variants in `s` are not carried into the dialog.
void Tick(QWidget* dialog, const LabSettings& s) {
  Child<QCheckBox>(dialog, QStringLiteral("CheckBox1"))->setChecked(s.AcceptEquivalentAnswers);
  Child<QCheckBox>(dialog, QStringLiteral("CheckBox2"))->setChecked(s.ShowWrongCells);
  Child<QCheckBox>(dialog, QStringLiteral("CheckBox3"))->setChecked(s.ExamplesEnabled);
  Child<QCheckBox>(dialog, QStringLiteral("CheckBox4"))->setChecked(s.ExplainMistakes);
}

// The reverse of Tick(). Fields without a box here keep their defaults, so comparing the result
// with a whole LabSettings works only where the expected value has defaults there too.
LabSettings Ticked(QWidget* dialog) {
  LabSettings s;
  s.AcceptEquivalentAnswers = Child<QCheckBox>(dialog, QStringLiteral("CheckBox1"))->isChecked();
  s.ShowWrongCells = Child<QCheckBox>(dialog, QStringLiteral("CheckBox2"))->isChecked();
  s.ExamplesEnabled = Child<QCheckBox>(dialog, QStringLiteral("CheckBox3"))->isChecked();
  s.ExplainMistakes = Child<QCheckBox>(dialog, QStringLiteral("CheckBox4"))->isChecked();
  return s;
}

// Saves through the dialog as a teacher would and requires that no error box came. It unlocks the
// editing commands first, since N23 is disabled without them, and leaves them unlocked.
void SaveSettings(Program& p, const LabSettings& s) {
  p.main->SetEditingCommandsEnabled(true);
  QCOMPARE(InSettingsDialog(p,
                            [&](QWidget* d) {
                              Tick(d, s);
                              Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
                            }),
           QString());
}

// The RS exercise at stage 5, every earlier stage accepted, the arcs as given.
void AtTheGraph(Program& p, const std::vector<std::string>& arcs) {
  // The trigger file must already be in the library, as this chooses the first one offered.
  Choose(p, "N8", false, 0);
  TriggerWorksheet t = TwoInputRS();
  t.arcs = arcs;
  // The whole sheet is filled in one go, the later stages included, so the four acceptances that
  // follow need no typing between them. Only the arcs may differ from the right answers, and they
  // are not judged until stage 5.
  FillWorksheet(*p.main, t);
  for (int stage = 1; stage <= 4; ++stage) QCOMPARE(Accept(p), QString());
  QCOMPARE(Number(p.state.Stage), 5);
}

// Arcs are counted from 0 but their edits from 1, so Arc(p, 0) is Edit1 and Arc(p, 2) is Edit3.
QLineEdit* Arc(Program& p, int a) {
  return Child<QLineEdit>(p.main.get(), QStringLiteral("Edit%1").arg(a + 1));
}

// The colour on the top edge of a cell and two pixels further in.
struct Edge {
  QColor onFrame, inside;
};
// Samples the middle column of the cell. The frame takes rows top and top + 1, so top + 2 is the
// first row inside it. For a dashed frame the middle has to fall on a dash, as the tests below
// expect the frame's colour there.
Edge TopEdge(const QImage& picture, const QRect& cell) {
  const int x = cell.center().x();
  return {picture.pixelColor(x, cell.top()), picture.pixelColor(x, cell.top() + 2)};
}

// Compares channel by channel, because JPEG compression shifts colours. The tolerance is
// inclusive: with 64, a green of 191 accepts 127 to 255, and a green of 0 accepts 0 to 64, so the
// two frames cannot be confused.
bool Near(const QColor& a, QRgb b, int tolerance) {
  return qAbs(a.red() - qRed(b)) <= tolerance && qAbs(a.green() - qGreen(b)) <= tolerance &&
         qAbs(a.blue() - qBlue(b)) <= tolerance;
}

// quorvane-trigger settings on the library; its standard output.
QString Tool(const TempLibrary& lib, const QStringList& pairs = {}) {
  // Without pairs the tool only prints the settings; with pairs such as "ShowWrongCells=true" it
  // changes them first.
  QProcess tool;
  tool.start(QStringLiteral(QUORVANE_TOOL_PATH),
             QStringList{QStringLiteral("settings"), QString::fromStdString(lib.Root())} + pairs);
  // A tool that does not start, runs over 30 seconds or exits with an error all give "failed", a
  // text the settings listing cannot equal.
  if (!tool.waitForFinished(30000) || tool.exitCode() != 0) return QStringLiteral("failed");
  return QString::fromUtf8(tool.readAllStandardOutput());
}

}  // namespace

class LabSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // Registers the compiled-in resources once, before any window is built.
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  // Covers the way into the dialog and its appearance: the menu item's lock, then the font,
  // colour, captions and button texts, and last the state of the boxes in a library that has no
  // settings file.
  void dialogLooksLikeTheOtherForms() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->LoadLabSettings();  // as the program starts
    p.main->show();
    QAction* n23 = Action(p, "N23");
    QCOMPARE(Caption(n23), QStringLiteral("Настройки лаборатории"));
    // One of the editing commands: locked with them.
    QVERIFY(!n23->isEnabled());
    // The item is unlocked by hand, without going through the password form, which has its own
    // test further down.
    p.main->SetEditingCommandsEnabled(true);
    QVERIFY(n23->isEnabled());
    InSettingsDialog(p, [&](QWidget* d) {
      QCOMPARE(d->objectName(), QStringLiteral("Form6"));
      QCOMPARE(d->windowTitle(), QStringLiteral("Настройки лаборатории"));
      QCOMPARE(d->font(), quorvane::WorksheetFont());
      // The background is compared with the main window's own palette and not with a fixed colour,
      // so the two may change together.
      QCOMPARE(d->palette().color(QPalette::Window), p.main->palette().color(QPalette::Window));
      const QStringList captions = {QStringLiteral("Засчитывать ответы, верные по смыслу"),
                                    QStringLiteral("Показывать студенту ошибочные ячейки"),
                                    QStringLiteral("Разрешить «Пример триггеров»"),
                                    QStringLiteral("Объяснять ошибки")};
      for (int k = 0; k < 4; ++k) {
        auto* box = Child<QCheckBox>(d, QStringLiteral("CheckBox%1").arg(k + 1));
        QCOMPARE(quorvane::test::Shown(box->text()), captions[k]);
        // A box narrower than its size hint would cut its caption off, so this catches a caption
        // made longer without widening the box.
        QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(captions[k]));
        QVERIFY(d->rect().contains(box->geometry()));
      }
      QCOMPARE(quorvane::test::Shown(Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->text()),
               QStringLiteral("Сохранить"));
      QCOMPARE(quorvane::test::Shown(Child<QToolButton>(d, QStringLiteral("SpeedButton2"))->text()),
               QStringLiteral("Отмена"));
      // An empty answer means that no problem was found with the mnemonics of the dialog.
      QCOMPARE(quorvane::test::MnemonicProblem(d), QString());
      // The defaults, with no lab.ini.
      QCOMPARE(Ticked(d), LabSettings{});
    });
  }

  // A box for each key the table gives one, captioned and ticked as the key
  // reads; no control of the dialog lies on another or past its edge.
  void boxesFollowTheTableAndOverlapNothing() {
    TempLibrary lib;
    // AcceptEquivalentAnswers and ExamplesEnabled are set against their defaults, so a box that
    // ignored its key would be ticked wrongly and show up. The key lets the variants count as a
    // lab's own choice.
    QVERIFY(WriteLab(lib,
                     "[General]\nAcceptEquivalentAnswers=true\nExamplesEnabled=false\n"
                     "[Variants]\nEnabled=true\nKey=k\n"));
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    InSettingsDialog(p, [&](QWidget* d) {
      int boxes = 0;
      for (const quorvane::LabSettingKey& entry : quorvane::kLabSettingKeys) {
        // Keys whose table entry names no box are passed over.
        if (!entry.box) continue;
        ++boxes;
        auto* box = Child<QCheckBox>(d, QString::fromLatin1(entry.box));
        QCOMPARE(quorvane::test::Shown(box->text()), QString::fromUtf8(entry.label));
        // The expected tick comes from the setting's text form in memory, so a key added to the
        // table with a box is tested here without a line of its own.
        QCOMPARE(box->isChecked(), quorvane::LabValueText(p.state.Settings, entry.key) == "true");
      }
      // Counted the other way round: a check box in the dialog that no table entry names makes the
      // numbers differ.
      QCOMPARE(int(d->findChildren<QCheckBox*>().size()), boxes);
      // Only direct children share the dialog's coordinates. A nested widget's geometry is
      // relative to its parent, so comparing it with the others would mean nothing.
      const QList<QWidget*> controls = d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      // The dialog has more than its check boxes, so this shows that the search found the other
      // controls and the loops below have pairs to compare.
      QVERIFY(controls.size() > boxes);
      for (int a = 0; a < controls.size(); ++a) {
        QVERIFY2(d->rect().contains(controls[a]->geometry()),
                 qPrintable(controls[a]->objectName()));
        // Starting at a + 1 takes each pair once and never compares a control with itself.
        for (int b = a + 1; b < controls.size(); ++b)
          QVERIFY2(!controls[a]->geometry().intersects(controls[b]->geometry()),
                   qPrintable(controls[a]->objectName() + " on " + controls[b]->objectName()));
      }
    });
  }

  // Enter with a box focused saves what is ticked (Space ticks it) and closes.
  void enterOnACheckBoxSaves() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    bool closed = false;
    QCOMPARE(InSettingsDialog(p,
                              [&](QWidget* d) {
                                auto* box = Child<QCheckBox>(d, QStringLiteral("CheckBox1"));
                                box->setFocus();
                                QTest::keyClick(box, Qt::Key_Space);
                                QVERIFY(box->isChecked());
                                // Enter must reach the dialog's save action and not toggle the box
                                // again; the tick is checked once more afterwards for that reason.
                                QTest::keyClick(box, Qt::Key_Return);
                                QVERIFY(box->isChecked());
                                // Noted inside the callback, because InSettingsDialog() would
                                // close a dialog still open and the difference would be lost.
                                closed = !d->isVisible();
                              }),
             QString());
    QVERIFY(closed);
    // The save has to reach both the running program and the file, so each is looked at
    // separately.
    QVERIFY(p.state.Settings.AcceptEquivalentAnswers);
    QVERIFY(quorvane::test::ReadAll(LabFile(lib)).contains("AcceptEquivalentAnswers=true"));
  }

  // A lab without variants is offered the kind with the most of them; a pool
  // smaller than a group of students says so beside its size.
  void variantsOfferTheLargestPool() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->show();
    p.main->SetEditingCommandsEnabled(true);
    InSettingsDialog(p, [&](QWidget* d) {
      auto* few = Child<QLabel>(d, QStringLiteral("Label5"));
      // With no key the dialog makes its own offer: the stored default group is SYNC, which is
      // RadioButton1, yet RadioButton2 is ticked because its pool of 848 is larger than the
      // other's 20.
      QVERIFY(Child<QRadioButton>(d, QStringLiteral("RadioButton2"))->isChecked());
      QCOMPARE(Child<QComboBox>(d, QStringLiteral("ComboBox1"))->currentText(),
               QStringLiteral("3"));
      QCOMPARE(Child<QLabel>(d, QStringLiteral("Label3"))->text(),
               QStringLiteral("Различных вариантов: 848"));
      // The label for the warning is there but empty while the pool is large enough.
      QCOMPARE(few->text(), QString());
      // Switching the kind must recount at once, while the dialog is open: 848 becomes 20, and the
      // warning appears.
      Child<QRadioButton>(d, QStringLiteral("RadioButton1"))->setChecked(true);
      QCOMPARE(Child<QLabel>(d, QStringLiteral("Label3"))->text(),
               QStringLiteral("Различных вариантов: 20"));
      QCOMPARE(few->text(),
               QStringLiteral("меньше, чем студентов в группе: номера будут повторяться"));
      // The warning wraps, so its height at the label's width is what has to fit; otherwise its
      // last line would be cut off.
      QVERIFY(few->heightForWidth(few->width()) <= few->height());
    });
    // A lab with a key keeps its own kind.
    QVERIFY(WriteLab(lib, "[Variants]\nEnabled=true\nGroup=SYNC\nInputs=3\nKey=k\n"));
    // The file was written behind the program's back, so the settings must be loaded again before
    // the dialog can show them.
    p.main->LoadLabSettings();
    InSettingsDialog(p, [&](QWidget* d) {
      // The file has a key, so its group stands although RadioButton2 would offer a larger pool.
      QVERIFY(Child<QRadioButton>(d, QStringLiteral("RadioButton1"))->isChecked());
      QCOMPARE(Child<QLabel>(d, QStringLiteral("Label3"))->text(),
               QStringLiteral("Различных вариантов: 20"));
      QVERIFY(!Child<QLabel>(d, QStringLiteral("Label5"))->text().isEmpty());
    });
  }

  // Saves through the dialog and checks the result in three places: the running program, a fresh
  // reading of the file, and the raw bytes. Then it reopens the dialog twice, cancelling in
  // between.
  void roundTripThroughTheDialog() {
    TempLibrary lib;
    // Unknown keys and other groups stay as they are.
    QVERIFY(WriteLab(lib,
                     "; the lab of room 204\n[General]\nTheme=dark\nShowWrongCells=false\n"
                     "[Other]\nx=y\n"));
    Program p(lib.Root());
    p.main->LoadLabSettings();  // as the program starts
    p.main->show();
    // The first three values are the opposite of the defaults, so a save or a reading that
    // silently fell back to the defaults would be noticed.
    const LabSettings chosen{true, true, false, true, false, {}};
    SaveSettings(p, chosen);
    QVERIFY(p.state.Settings == chosen);
    // Read from the disk anew, independently of the program's own copy, so a save that changed
    // only the memory would fail here.
    const quorvane::LabSettingsReading reading = quorvane::ReadLabSettings(lib.Root());
    QVERIFY(reading.problem.empty());
    QVERIFY(reading.settings == chosen);
    // These bytes also serve below to show that cancelling does not rewrite the file at all, not
    // even with equal settings.
    const QByteArray file = quorvane::test::ReadAll(LabFile(lib));
    for (const char* kept : {"; the lab of room 204", "Theme=dark", "[Other]", "x=y"})
      QVERIFY2(file.contains(kept), kept);

    // Shown again as saved; Отмена writes nothing and changes nothing.
    InSettingsDialog(p, [&](QWidget* d) {
      QVERIFY(Ticked(d) == chosen);
      // Changes the boxes without clicking anything, so InSettingsDialog() presses "Отмена" for
      // it.
      Tick(d, LabSettings{});
    });
    QCOMPARE(quorvane::test::ReadAll(LabFile(lib)), file);
    QVERIFY(p.state.Settings == chosen);
    // Opened a second time, the dialog must show the saved settings and not the ticks that were
    // just cancelled.
    InSettingsDialog(p, [&](QWidget* d) { QVERIFY(Ticked(d) == chosen); });
    // The exact listing also shows that saving leaves no temporary or backup file in the library.
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("."))),
             QStringList({"ASYNC", "SYNC", "lab.ini"}));
  }

  // The tool and the dialog read and write the same file.
  void roundTripThroughTheTool() {
    // The path is empty when the tool was not built along with the tests; the slot is then skipped
    // and not failed.
    if (QStringLiteral(QUORVANE_TOOL_PATH).isEmpty()) QSKIP("quorvane-trigger is not built");
    TempLibrary lib;
    QVERIFY(Tool(lib, {QStringLiteral("AcceptEquivalentAnswers=true"),
                       QStringLiteral("ExamplesEnabled=false")}) != QStringLiteral("failed"));
    Program p(lib.Root());
    p.main->LoadLabSettings();
    // N11 is the command for the examples. Editing is still locked here, so its state comes from
    // the setting the tool wrote.
    QVERIFY(!Action(p, "N11")->isEnabled());
    p.main->SetEditingCommandsEnabled(true);
    InSettingsDialog(p, [&](QWidget* d) {
      QVERIFY(Ticked(d) == (LabSettings{true, false, false, true, false, {}}));
      // Turns round the first two settings and leaves the others, so the tool's listing must show
      // both changes and keep what it wrote for ExamplesEnabled.
      Tick(d, LabSettings{false, true, false, true, false, {}});
      Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
    });
    // The listing is compared whole, so the order of the keys and the values never touched here
    // count too. The variants stay off with an empty key: saving the dialog did not store the pool
    // it offers.
    QCOMPARE(Tool(lib), QStringLiteral("AcceptEquivalentAnswers=false\nShowWrongCells=true\n"
                                       "ExamplesEnabled=false\nExplainMistakes=true\n"
                                       "AskStudentName=false\nVariants/Enabled=false\n"
                                       "Variants/Group=SYNC\nVariants/Inputs=3\nVariants/Key=\n"));
  }

  // The workbench changes a key while the dialog is open: saving the dialog
  // writes what was ticked there and keeps the other change.
  void aChangeMadeMeanwhileElsewhereIsKept() {
    if (QStringLiteral(QUORVANE_TOOL_PATH).isEmpty()) QSKIP("quorvane-trigger is not built");
    TempLibrary lib;
    QVERIFY(WriteLab(lib, "[General]\nExamplesEnabled=true\n"));
    Program p(lib.Root());
    p.main->LoadLabSettings();
    p.main->SetEditingCommandsEnabled(true);
    QString tool;
    InSettingsDialog(p, [&](QWidget* d) {
      // The dialog was filled while ExamplesEnabled was true, so its third box is now out of date:
      // still ticked, though the file says false.
      tool = Tool(lib, {QStringLiteral("ExamplesEnabled=false")});
      // Only this box is touched. A save that wrote every box as it stands would put
      // ExamplesEnabled back to true and undo the tool's change.
      Child<QCheckBox>(d, QStringLiteral("CheckBox2"))->setChecked(true);
      Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
    });
    QVERIFY(tool != QStringLiteral("failed"));
    // The merged result: ShowWrongCells true from the dialog, ExamplesEnabled false from the tool,
    // the rest at their defaults.
    QVERIFY(quorvane::ReadLabSettings(lib.Root()).settings ==
            (LabSettings{false, true, false, true, false, {}}));
    // The program takes over the merged settings as well, not just those it had when the dialog
    // opened.
    QVERIFY(p.state.Settings == (LabSettings{false, true, false, true, false, {}}));
  }

  void readOnlyLibraryKeepsTheSettings() {
    // Root is not held back by file permissions, so for root the save would succeed and there
    // would be nothing to test.
    QUORVANE_RERUN_UNPRIVILEGED_IF(true);
    TempLibrary lib;
    QVERIFY(WriteLab(lib, "[General]\nExamplesEnabled=false\n"));
    const QByteArray before = quorvane::test::ReadAll(LabFile(lib));
    Program p(lib.Root());
    p.main->LoadLabSettings();  // as the program starts
    p.main->show();
    // A copy taken before the attempt, to show that a failed save does not leave the new ticks in
    // force.
    const LabSettings inForce = p.state.Settings;
    QVERIFY(!inForce.ExamplesEnabled);
    // Done only now, after the library has been created and loaded, since both need the folder in
    // order.
    QVERIFY(quorvane::test::SpoilFolder(lib.Path(QStringLiteral(".")), true));
    p.main->SetEditingCommandsEnabled(true);
    bool stayedOpen = false;
    const QString error = InSettingsDialog(p, [&](QWidget* d) {
      Tick(d, LabSettings{true, true, true, true, false, {}});
      Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
      // By this line the error box has come and been answered, so it tells whether the teacher
      // still has the ticks to try again.
      stayedOpen = d->isVisible();
    });
    // The folder is made writable again before the checks, because a failing check leaves the slot
    // at once and the temporary library could then not be removed.
    QFile::setPermissions(lib.Path(QStringLiteral(".")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(error.startsWith(QStringLiteral("Доступ к файлу запрещён")), qPrintable(error));
    QVERIFY(stayedOpen);
    QVERIFY(p.state.Settings == inForce);
    QCOMPARE(quorvane::test::ReadAll(LabFile(lib)), before);
    // A save that failed halfway must not leave a partial file beside lab.ini.
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("."))),
             QStringList({"ASYNC", "SYNC", "lab.ini"}));
  }

  // A misspelt right arc fails by default; the saved setting passes it at once.
  void equivalentAnswersCountAsRight() {
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    Program p(lib.Root());
    p.main->LoadLabSettings();  // as the program starts
    p.main->show();
    // "nRS" means the same as the expected "SnR" but is not written by the rules; the other three
    // arcs are exactly right, so the outcome hangs on this one.
    AtTheGraph(p, {"nRS", "nR", "nS", "nSR"});
    QVERIFY(Accept(p).startsWith(QStringLiteral("Ошибки!")));
    QCOMPARE(Number(p.state.Stage), 5);
    SaveSettings(p, LabSettings{true, false, true, true, false, {}});
    // Nothing is typed again: the same answers that failed a moment ago pass under the new
    // setting, so acceptance has to consult the settings as they are now.
    QCOMPARE(Accept(p), QString());
    QCOMPARE(Number(p.state.Stage), 6);
  }

  void framesOnWrongAndMisspeltCells_data() {
    QTest::addColumn<bool>("show");
    QTest::addColumn<QByteArray>("lab");
    // The column `show` says whether frames are expected, and `lab` holds the content of lab.ini.
    QTest::newRow("ShowWrongCells") << true << QByteArray("[General]\nShowWrongCells=true\n");
    // Misspellings count as right there, and are still framed in amber.
    QTest::newRow("ShowWrongCells, AcceptEquivalentAnswers")
        << true << QByteArray("[General]\nShowWrongCells=true\nAcceptEquivalentAnswers=true\n");
    QTest::newRow("default") << false << QByteArray();
  }

  // Judges one misspelt, one wrong and two right arcs, then follows their frames through the tool
  // tips, the rendered sheet and the exported JPEG, and on to where they disappear.
  void framesOnWrongAndMisspeltCells() {
    QFETCH(bool, show);
    QFETCH(QByteArray, lab);
    TempLibrary lib;
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    // Empty content means that no file is written, so the default row runs in a library without
    // settings.
    if (!lab.isEmpty()) QVERIFY(WriteLab(lib, lab));
    Program p(lib.Root());
    p.main->LoadLabSettings();  // as the program starts
    p.main->show();
    // Arc 0 misspelt (kind b), arc 1 wrong (kind c), arcs 2 and 3 right.
    AtTheGraph(p, {"nRS", "R", "nS", "nSR"});
    // The stage fails in all three rows: even where misspellings are accepted, arc 1 is wrong in
    // meaning.
    QVERIFY(Accept(p).startsWith(QStringLiteral("Ошибки!")));
    // The cells' positions in the window serve below as pixel coordinates in the rendered
    // worksheet, so the picture has to be drawn at the same scale and origin.
    const QRect misspelt = Arc(p, 0)->geometry(), wrong = Arc(p, 1)->geometry(),
                right = Arc(p, 2)->geometry();
    // A framed cell says why in its tool tip: the line about it, or what the frame means.
    QCOMPARE(
        Arc(p, 0)->toolTip(),
        show ? QStringLiteral("Верно по смыслу, но записано не по правилам ввода") : QString());
    // The explanation shows why "R" is wrong: with S = 0 and R = 0 the trigger stays in 1, but the
    // condition R is then 0 and does not hold.
    QCOMPARE(Arc(p, 1)->toolTip(),
             show ? QStringLiteral("Граф, дуга 1→1: при комбинации S = 0, R = 0 переход 1→1 "
                                   "происходит, а ваше условие не выполняется.")
                  : QString());
    QCOMPARE(Arc(p, 2)->toolTip(), QString());

    const QImage shown = p.main->RenderWorksheet();
    const QString jpeg = lib.Path(QStringLiteral("result.jpg"));
    p.main->ExportWorksheetTo(jpeg);
    const QImage exported = quorvane::test::DecodeJpeg(quorvane::test::ReadAll(jpeg)).image;
    // Equal sizes let the same coordinates be used in the exported picture as on the screen.
    QCOMPARE(exported.size(), shown.size());
    struct Look {
      QRect cell;
      QRgb frame;
    };
    for (const Look& look :
         {Look{misspelt, quorvane::kMisspeltCellFrame}, Look{wrong, quorvane::kWrongCellFrame}}) {
      // Exactly the colour on screen, two pixels wide, inside the cell.
      const Edge edge = TopEdge(shown, look.cell);
      // Comparing with `show` serves both cases: where frames are on the colour must be there, and
      // by default the same pixel must not have it.
      QCOMPARE(edge.onFrame == QColor(look.frame), show);
      // The second of the two rows of the frame; the pixel below it and the one above the cell are
      // checked to be free of the colour.
      QCOMPARE(shown.pixelColor(look.cell.center().x(), look.cell.top() + 1) == QColor(look.frame),
               show);
      QCOMPARE(shown.pixelColor(look.cell.left() + 1, look.cell.center().y()) == QColor(look.frame),
               show);
      QVERIFY(edge.inside != QColor(look.frame));
      QVERIFY(shown.pixelColor(look.cell.center().x(), look.cell.top() - 1) != QColor(look.frame));
      // Not by colour alone: the wrong cell's frame is solid, the misspelt one's
      // dashed, along the top and down the left side (short of the far side's band).
      const bool dashed = look.frame == quorvane::kMisspeltCellFrame;
      auto onDash = [&](int offset) {
        return !dashed || offset % (quorvane::kCellFrameDash + quorvane::kCellFrameGap) <
                              quorvane::kCellFrameDash;
      };
      for (int dx = 0; dx < look.cell.width() - quorvane::kCellFrameWidth; ++dx)
        QCOMPARE(shown.pixelColor(look.cell.left() + dx, look.cell.top()) == QColor(look.frame),
                 show && onDash(dx));
      for (int dy = 0; dy < look.cell.height() - quorvane::kCellFrameWidth; ++dy)
        QCOMPARE(shown.pixelColor(look.cell.left(), look.cell.top() + dy) == QColor(look.frame),
                 show && onDash(dy));
      // The JPEG keeps the frame's colour near enough to tell red (green 0) from
      // amber (green 191), in the corner where the dashes meet.
      QCOMPARE(Near(exported.pixelColor(look.cell.left() + 1, look.cell.top() + 1), look.frame, 64),
               show);
    }
    // A right cell must carry neither colour, whatever the settings say.
    for (const QRgb frame : {quorvane::kMisspeltCellFrame, quorvane::kWrongCellFrame})
      QVERIFY(TopEdge(shown, right).onFrame != QColor(frame));
    if (!show) {
      // Saved in the dialog, the setting frames the cells judged a moment ago at once.
      SaveSettings(p, LabSettings{false, true, true, true, false, {}});
      // The stage was not accepted again, so the frames come from the judgement already made,
      // which is therefore kept even while it is not shown.
      const QImage now = p.main->RenderWorksheet();
      QCOMPARE(TopEdge(now, wrong).onFrame, QColor(quorvane::kWrongCellFrame));
      QCOMPARE(TopEdge(now, misspelt).onFrame, QColor(quorvane::kMisspeltCellFrame));
      // The steps that follow start from a sheet whose frames were on when it was judged, so the
      // default row ends here.
      return;
    }

    // A changed cell loses its frame; the other keeps it until the stage closes.
    TypeInto(Arc(p, 1), "nR");
    // Typing into a cell makes its judgement out of date, so the tool tip goes together with the
    // frame, before any new acceptance.
    QCOMPARE(Arc(p, 1)->toolTip(), QString());
    QVERIFY(!Arc(p, 0)->toolTip().isEmpty());
    QImage now = p.main->RenderWorksheet();
    // The picture was rendered anew after the typing; an image taken earlier would still show the
    // old frame.
    QVERIFY(TopEdge(now, wrong).onFrame != QColor(quorvane::kWrongCellFrame));
    QCOMPARE(TopEdge(now, misspelt).onFrame, QColor(quorvane::kMisspeltCellFrame));
    // The proper spelling of what arc 0 already meant. With arc 1 put right above, the stage now
    // passes in both of the rows that get here.
    TypeInto(Arc(p, 0), "SnR");
    QCOMPARE(Accept(p), QString());
    QCOMPARE(Number(p.state.Stage), 6);
    now = p.main->RenderWorksheet();
    QVERIFY(TopEdge(now, misspelt).onFrame != QColor(quorvane::kMisspeltCellFrame));
  }

  void examplesFollowThePasswordWhenTheLabDisablesThem_data() {
    QTest::addColumn<bool>("enabled");
    QTest::newRow("ExamplesEnabled=false") << false;
    QTest::newRow("default") << true;
  }

  // The examples are available when the lab allows them or the editing commands are unlocked. The
  // test goes through both states of the lock, then saves the opposite setting and looks again.
  void examplesFollowThePasswordWhenTheLabDisablesThem() {
    QFETCH(bool, enabled);
    TempLibrary lib;
    // Written in capitals, so this row also shows that the value is read without regard to case.
    if (!enabled) QVERIFY(WriteLab(lib, "[General]\nExamplesEnabled=FALSE\n"));
    // The program is given the password as a hashed line, while the form below is handed the plain
    // text.
    Program p(lib.Root(), quorvane::EditorPasswordStore::MakeHashedLine("secret"));
    p.main->LoadLabSettings();  // as the program starts
    p.main->show();
    QAction* n11 = Action(p, "N11");
    QCOMPARE(n11->isEnabled(), enabled);
    // Goes through the password form behind N17: the right word unlocks the editing commands, and
    // a wrong one locks them again, which the test uses as its way back.
    auto enter = [&](const char* password) {
      AnswerModal([&] { Action(p, "N17")->trigger(); },
                  [&](QWidget* d) {
                    QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("Edit1")),
                                     QString::fromLatin1(password));
                    Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
                  });
    };
    enter("secret");
    QVERIFY(Action(p, "N16")->isEnabled());
    // Unlocked, the examples are there even in the row where the lab has forbidden them.
    QVERIFY(n11->isEnabled());
    enter("wrong");
    QVERIFY(!Action(p, "N16")->isEnabled());
    // Locking must bring back what the lab has set and not simply disable the command: in the
    // default row it stays enabled.
    QCOMPARE(n11->isEnabled(), enabled);
    // A saved change takes effect at once.
    enter("secret");
    // The setting is turned round, so the default row now forbids the examples and the other row
    // allows them.
    SaveSettings(p, LabSettings{false, false, !enabled, false, false, {}});
    // The lock has to be closed again first: while editing is unlocked the command is enabled
    // either way and would tell nothing.
    enter("wrong");
    QCOMPARE(n11->isEnabled(), !enabled);
  }

  void unusableFileSaysOnceAndKeepsTheDefaults_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");  // 0 a file, 1 a folder, 2 a file that may not be read
    QTest::addColumn<QString>("said");
    // An empty `said` means that no box may come: an empty file is a valid one with nothing set.
    QTest::newRow("0 bytes") << QByteArray() << 0 << QString();
    QByteArray garbage(1 << 20, '\0');
    for (int k = 0; k < garbage.size(); ++k) garbage[k] = char((k * 7919 + 13) % 251);
    // For content that cannot be read as settings the box must at least name the file.
    QTest::newRow("1 MiB of garbage") << garbage << 0 << QStringLiteral("lab.ini");
    // Both lines give the same value, and the file is refused all the same: a repeated key counts
    // as an error even when it does not contradict itself.
    QTest::newRow("a key twice") << QByteArray(
                                        "[General]\nShowWrongCells=true\nShowWrongCells=true\n")
                                 << 0 << QStringLiteral("ShowWrongCells");
    // The second key is valid and differs from its default. The test expects the defaults
    // afterwards, so one bad value must set aside the whole file and not only its own line.
    QTest::newRow("ShowWrongCells=maybe")
        << QByteArray("[General]\nShowWrongCells=maybe\nExamplesEnabled=false\n") << 0
        << QStringLiteral("maybe");
    QTest::newRow("a folder") << QByteArray() << 1 << QStringLiteral("lab.ini");
    // The content is in order here; only the permission to read it is missing, so the box must
    // give that as its reason.
    QTest::newRow("may not be read") << QByteArray("[General]\nExamplesEnabled=false\n") << 2
                                     << QStringLiteral("Доступ к файлу запрещён");
  }

  void unusableFileSaysOnceAndKeepsTheDefaults() {
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    QFETCH(QString, said);
    // Only the row about permissions needs an ordinary user; the others run as they are.
    QUORVANE_RERUN_UNPRIVILEGED_IF(kind == 2);
    TempLibrary lib;
    if (kind == 1)
      QVERIFY(QDir(lib.Path(QStringLiteral("."))).mkdir(QStringLiteral("lab.ini")));
    else
      QVERIFY(WriteLab(lib, text));
    // Taken away after writing, leaving the owner the right to write but not to read.
    if (kind == 2) QVERIFY(QFile::setPermissions(LabFile(lib), QFile::WriteOwner));

    QStringList boxes;
    QTimer counter;
    // Each box is noted and then dismissed, so a second one would be caught too; without the click
    // the program would wait in the first one for good.
    connect(&counter, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes << box->text();
        QCOMPARE(box->objectName(), QStringLiteral("ErrorBox"));
        box->button(QMessageBox::Ok)->click();
      }
    });
    // The timer runs before the program is built, since a box may come up during loading, and its
    // modal loop still delivers timer events.
    counter.start(5);
    Program p(lib.Root());
    p.main->LoadLabSettings();  // as the program starts
    p.main->show();
    // Gives a box raised late, after the window is shown, the time to appear and be counted.
    QTest::qWait(50);
    counter.stop();

    if (said.isEmpty()) {
      QCOMPARE(boxes, QStringList());
    } else {
      // One box for one unusable file, however many things are wrong in it.
      QCOMPARE(boxes.size(), 1);
      QVERIFY2(boxes[0].contains(said), qPrintable(boxes[0]));
      // The limit keeps the content of a damaged file from being poured into the message.
      QVERIFY2(boxes[0].size() < 400, qPrintable(boxes[0]));
    }
    // Neither valid lines beside a bad one nor a partly read file may leave a trace in the
    // settings.
    QVERIFY(p.state.Settings == LabSettings{});
    QVERIFY(Action(p, "N11")->isEnabled());
    // The program works: an exercise runs.
    WriteTrigger(lib.Root(), TwoInputRS(), "ASYNC\\10000.tgr");
    Choose(p, "N8", false, 0);
    QCOMPARE(Number(p.state.Stage), 1);
    // The owner's right to read is given back once the checks are done.
    if (kind == 2) QFile::setPermissions(LabFile(lib), QFile::ReadOwner | QFile::WriteOwner);
  }
};

QTEST_MAIN(LabSettingsTest)
#include "lab_settings_test.moc"
