// The password dialog: the editing commands locked and unlocked by the entry,
// the change of the password, its failures, and the dialog's own look.

#include "dialogs/password_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "data/password_store.h"
#include "dialogs_util.h"
#include "main_util.h"
#include "mainwindow/main_window.h"
#include "widgets/cp1251.h"

using namespace testutil;
using quorvane::EditorPasswordStore;

namespace {

// Drives a whole program through its menu actions and checks what the password dialog does to four
// editing commands and to ASYNC/10000.trg. A typical case prepares a temporary library, perhaps
// with a password file or a default setting, builds a Program on it, and lets Use or InDialog
// trigger an action and act inside the modal dialog. Unlocked then reads the result from the
// actions. N17 opens the check of an entry and N22 the change of the password; N22 is itself
// locked, so a case must enter the right password before it can change it.
const char* const kEditingCommands[] = {"N16", "N18", "N19", "N22"};

// The name must be the object name of an existing action, since callers use the result at once.
QAction* Item(Program& p, const char* name) {
  return p.main->findChild<QAction*>(QString::fromLatin1(name));
}

// The four commands always move together; anything else is a fault of its own.
bool Unlocked(Program& p) {
  int enabled = 0;
  for (const char* name : kEditingCommands) enabled += Item(p, name)->isEnabled() ? 1 : 0;
  // A mixed state, say 2 of 4, warns and reads as not unlocked. A test that needs all four locked
  // must therefore look at each one, as lockedAtStart does.
  if (enabled != 0 && enabled != 4)
    qWarning("only %d of the editing commands are enabled", enabled);
  return enabled == 4;
}

QLineEdit* Entry(QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("Edit1")); }
QToolButton* Button(QWidget* dialog, const char* name) {
  return dialog->findChild<QToolButton*>(QString::fromLatin1(name));
}

// Opens the dialog with a menu item and runs body inside; closes it if body did not.
// Returns the caption the dialog had, or "" when no dialog came.
QString InDialog(Program& p, const char* item, const std::function<void(QWidget*)>& body) {
  // The action is triggered inside AnswerModal because a modal dialog holds up the caller until it
  // closes; body has to run while it is open. A disabled action ignores trigger(), which is how a
  // locked command gives "".
  return AnswerModal([&] { Item(p, item)->trigger(); },
                     [&](QWidget* dialog) {
                       body(dialog);
                       // A body may leave the dialog open, for example after a refused password;
                       // without this close the modal call would not return.
                       if (dialog->isVisible()) dialog->close();
                     });
}

// Types entry and presses button ("SpeedButton1" enters, "SpeedButton2" declines).
QString Use(Program& p, const char* item, const QString& entry,
            const char* button = "SpeedButton1") {
  // The result is the caption, not whether the entry was accepted; ask Unlocked for that.
  return InDialog(p, item, [&](QWidget* dialog) {
    quorvane::test::TypeText(Entry(dialog), entry);
    QTest::mouseClick(Button(dialog, button), Qt::LeftButton);
  });
}

QByteArray OlderLine(const QString& password) {
  // The older format is the CP1251 bytes, each raised by one: "old" is stored as "pme". The sum
  // wraps in a byte, so 0xFF becomes 0x00.
  QByteArray line = QByteArray::fromStdString(quorvane::ToCp1251(password).value());
  for (char& c : line) c = char(quint8(c) + 1);
  return line;
}

// The line comes without an ending: callers add CR LF when it goes into a file and pass it bare as
// the setting.
QByteArray HashedLine(const char* password) {
  return QByteArray::fromStdString(EditorPasswordStore::MakeHashedLine(password));
}

QByteArray FirstLine(const QString& path) {
  const QByteArray all = quorvane::test::ReadAll(path);
  // Without a CR, indexOf gives -1 and left(-1) an empty array, so a file lacking its line ending
  // fails the startsWith check in changeThenRestart.
  return all.left(all.indexOf('\r'));
}

}  // namespace

// The tests share no state: each builds its own library and program, so they can run alone or in
// any order. The slots ending in _data supply the rows for the test of the same name.
class PasswordDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests, so the resources are registered before any Program is built. Qt
  // needs this explicit call when resources are linked from a static library.
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void lockedAtStart() {
    TempLibrary lib;
    Program p(lib.Root());
    QVERIFY(!Unlocked(p));
    // Checked one by one because Unlocked is also false when only some commands are enabled.
    for (const char* name : kEditingCommands) QVERIFY(!Item(p, name)->isEnabled());
    // The entry command has to stay enabled, being the way to unlock the others.
    QVERIFY(Item(p, "N17")->isEnabled());
    // A greyed command opens nothing.
    QCOMPARE(InDialog(p, "N16", [](QWidget*) {}), QString());
    QCOMPARE(InDialog(p, "N22", [](QWidget*) {}), QString());
    // No password file and no setting: nothing matches, not even an empty entry.
    Use(p, "N17", QString());
    QVERIFY(!Unlocked(p));
  }

  void entry_data() {
    QTest::addColumn<QByteArray>("file");     // null: no password file
    QTest::addColumn<QByteArray>("setting");  // null: not set
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("unlocks");
    // A default-constructed array is null, while QByteArray("") is empty but not null. The rows
    // rely on this to tell a missing file from an empty one.
    const QByteArray none;
    const QByteArray secret = HashedLine("secret") + "\r\n";
    QTest::newRow("hashed, same") << secret << none << "secret" << true;
    // Case is ignored for Latin letters but not for Cyrillic ones: "SeCrEt" opens "secret", while
    // "Пароль" further down does not open "пароль".
    QTest::newRow("hashed, Latin capitals") << secret << none << "SeCrEt" << true;
    QTest::newRow("hashed, trailing blank") << secret << none << "secret " << false;
    QTest::newRow("hashed, empty entry") << secret << none << "" << false;
    // The character has no place in CP1251. It must make the entry wrong; if it were dropped, the
    // rest would match "secret".
    QTest::newRow("hashed, foreign character") << secret << none << "secret中" << false;
    QTest::newRow("hashed, very long entry") << secret << none << QString(3000, 'a') << false;
    QTest::newRow("older line") << OlderLine("secret") + "\r\n" << none << "SECRET" << true;
    QTest::newRow("older line, rest ignored")
        << OlderLine("secret") + "\r\n" + OlderLine("other") << none << "secret" << true;
    // This row and the next have no CR LF: a last line without an ending is still a password.
    QTest::newRow("older line, Cyrillic") << OlderLine("пароль") << none << "пароль" << true;
    QTest::newRow("older line, Cyrillic capital")
        << OlderLine("пароль") << none << "Пароль" << false;
    // A truncated or emptied file sets no password: the setting is in force, else nothing opens.
    QTest::newRow("empty first line, empty entry") << QByteArray("\r\nxyz") << none << "" << false;
    QTest::newRow("empty first line, entry") << QByteArray("\r\nxyz") << none << "x" << false;
    QTest::newRow("empty file, empty entry") << QByteArray("") << none << "" << false;
    QTest::newRow("only CR LF, empty entry") << QByteArray("\r\n") << none << "" << false;
    QTest::newRow("empty file, setting")
        << QByteArray("") << HashedLine("teacher") << "teacher" << true;
    QTest::newRow("only CR LF, setting, empty entry")
        << QByteArray("\r\n") << HashedLine("teacher") << "" << false;
    // The hash is well formed and belongs to the empty password, yet an empty entry must not
    // unlock.
    QTest::newRow("hashed empty password, empty entry") << HashedLine("") + "\r\n"
                                                        << none << "" << false;
    QTest::newRow("unparsable hashed line")
        << QByteArray("QVH1$argon2id$v=19$garbage\r\n") << none << "" << false;
    QByteArray greedy = HashedLine("secret");
    // The m field counts KiB: 65536 is 64 MiB and 4194304 is 4 GiB. The replacement depends on
    // MakeHashedLine writing m=65536; with another value the line would stay valid, "secret" would
    // unlock and the row would fail.
    greedy.replace("m=65536", "m=4194304");
    QTest::newRow("hashed line asking 4 GiB") << greedy + "\r\n" << none << "secret" << false;
    QByteArray binary;
    // CR is left out so that no CR LF ends the line early; the other 255 byte values, zero
    // included, are there.
    for (int b = 0; b < 256; ++b)
      if (b != '\r') binary += char(b);
    QTest::newRow("binary garbage") << binary << none << "" << false;
    const QByteArray teacher = HashedLine("teacher");
    QTest::newRow("setting") << none << teacher << "Teacher" << true;
    QTest::newRow("setting, other entry") << none << teacher << "pupil" << false;
    // The setting counts only while the file gives no password, so its own right entry fails here.
    QTest::newRow("setting, file wins") << secret << teacher << "teacher" << false;
    QTest::newRow("no file, no setting") << none << none << "" << false;
  }

  void entry() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, setting);
    QFETCH(QString, entry);
    QFETCH(bool, unlocks);
    TempLibrary lib;
    // isNull, not isEmpty: an empty file must really be written for the rows that test it.
    if (!file.isNull())
      QVERIFY(quorvane::test::WriteAll(lib.Path(QStringLiteral("ASYNC/10000.trg")), file));
    std::optional<std::string> defaultSetting;
    if (!setting.isNull()) defaultSetting = setting.toStdString();
    Program p(lib.Root(), defaultSetting);
    // A wrong entry must lock what a right one had opened.
    if (!unlocks) p.main->SetEditingCommandsEnabled(true);
    // The entry has to change the state in every row: unlocking rows start from a locked program,
    // the others from commands just enabled. A dialog that did nothing would fail them all.
    Use(p, "N17", entry);
    QCOMPARE(Unlocked(p), unlocks);
  }

  void wrongAfterRightLocksAndDeclineKeeps() {
    TempLibrary lib;
    QVERIFY(quorvane::test::WriteAll(lib.Path(QStringLiteral("ASYNC/10000.trg")),
                                     HashedLine("secret") + "\r\n"));
    Program p(lib.Root());
    Use(p, "N17", QStringLiteral("secret"));
    QVERIFY(Unlocked(p));
    // Declining must keep either state, so it is tried both ways: a wrong entry while unlocked
    // here, the right one while locked below.
    Use(p, "N17", QStringLiteral("wrong"), "SpeedButton2");
    QVERIFY(Unlocked(p));
    Use(p, "N17", QStringLiteral("wrong"));
    QVERIFY(!Unlocked(p));
    Use(p, "N17", QStringLiteral("secret"), "SpeedButton2");
    QVERIFY(!Unlocked(p));
    // The close box declines too.
    InDialog(p, "N17", [](QWidget* dialog) {
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("secret"));
      dialog->close();
    });
    QVERIFY(!Unlocked(p));
    // Enter is "Ввести", Esc "Отказаться".
    InDialog(p, "N17", [](QWidget* dialog) {
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("secret"));
      QTest::keyClick(Entry(dialog), Qt::Key_Return);
      // Inside a lambda QVERIFY returns from the lambda only. The failure is still recorded,
      // InDialog closes the dialog, and the test goes on.
      QVERIFY(!dialog->isVisible());
    });
    QVERIFY(Unlocked(p));
    InDialog(p, "N17", [](QWidget* dialog) {
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("wrong"));
      // The entry is wrong on purpose: if Esc entered it, the commands would be locked afterwards.
      QTest::keyClick(Entry(dialog), Qt::Key_Escape);
      QVERIFY(!dialog->isVisible());
    });
    QVERIFY(Unlocked(p));
    // Tab reaches the buttons; Enter presses the one with the focus.
    Use(p, "N17", QStringLiteral("wrong"));
    QVERIFY(!Unlocked(p));
    InDialog(p, "N17", [](QWidget* dialog) {
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("secret"));
      QTest::keyClick(Entry(dialog), Qt::Key_Tab);
      QCOMPARE(dialog->focusWidget(), Button(dialog, "SpeedButton1"));
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
      QCOMPARE(dialog->focusWidget(), Button(dialog, "SpeedButton2"));
      // The right password is typed while the commands are locked, so they stay locked only if
      // Enter presses the focused decline button and not the default one.
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
      QVERIFY(!dialog->isVisible());
    });
    QVERIFY(!Unlocked(p));
    InDialog(p, "N17", [](QWidget* dialog) {
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("secret"));
      QTest::keyClick(Entry(dialog), Qt::Key_Tab);
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
      QVERIFY(!dialog->isVisible());
    });
    QVERIFY(Unlocked(p));
  }

  void eachOpeningShowsModeAndEmptyEntry() {
    TempLibrary lib;
    Program p(lib.Root(), HashedLine("secret").toStdString());
    // Use passes on the caption seen while the dialog was open, which tells the two modes apart.
    QCOMPARE(Use(p, "N17", QStringLiteral("typed, then declined"), "SpeedButton2"),
             QStringLiteral("Идентификация пользователя"));
    Use(p, "N17", QStringLiteral("secret"));
    QVERIFY(Unlocked(p));
    const QString caption = InDialog(p, "N22", [](QWidget* dialog) {
      QCOMPARE(Entry(dialog)->text(), QString());
      // Left for InDialog to close, so that the next opening can show whether old text survives.
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("left behind"));
    });
    QCOMPARE(caption, QStringLiteral("Изменение пароля"));
    QCOMPARE(
        InDialog(p, "N17", [](QWidget* dialog) { QCOMPARE(Entry(dialog)->text(), QString()); }),
        QStringLiteral("Идентификация пользователя"));
  }

  void look() {
    TempLibrary lib;
    Program p(lib.Root());
    p.main->show();
    InDialog(p, "N17", [&](QWidget* dialog) {
      QCOMPARE(dialog->objectName(), QStringLiteral("Form4"));
      QCOMPARE(dialog->size(), QSize(360, 98));
      // Over the main window, wherever that is.
      QVERIFY2(
          (dialog->frameGeometry().center() - p.main->frameGeometry().center()).manhattanLength() <=
              1,
          "not centred over the main window");
      // The whole caption in a bold title font, with room for a title bar's
      // icon and three buttons.
      QFont title = QApplication::font();
      title.setBold(true);
      // Four squares of 24 pixels are kept for the icon and buttons, which leaves the caption 360
      // - 96 = 264 pixels.
      QVERIFY(QFontMetrics(title).horizontalAdvance(dialog->windowTitle()) + 4 * 24 <=
              dialog->width());
      QCOMPARE(Entry(dialog)->geometry(), QRect(121, 16, 177, 21));
      auto* label = dialog->findChild<QLabel*>(QStringLiteral("Label1"));
      QVERIFY(label);
      QCOMPARE(quorvane::test::Shown(label->text()), QStringLiteral("Пароль:"));
      QCOMPARE(label->buddy(), Entry(dialog));
      // A label narrower than its size hint would cut the text.
      QVERIFY(label->sizeHint().width() <= label->width());
      QVERIFY(label->geometry().right() < Entry(dialog)->geometry().left());
      QCOMPARE(quorvane::test::MnemonicProblem(dialog), QString());
      QCOMPARE(Entry(dialog)->echoMode(), QLineEdit::Password);
      QCOMPARE(dialog->focusWidget(), Entry(dialog));
      const struct {
        // The rectangles are x, y, width, height. The pair is centred: 67 pixels are free on the
        // left and 360 - (187 + 105) = 68 on the right.
        const char* name;
        QRect geometry;
        QString caption;
      } buttons[] = {{"SpeedButton1", QRect(67, 48, 105, 33), QStringLiteral("Ввести")},
                     {"SpeedButton2", QRect(187, 48, 105, 33), QStringLiteral("Отказаться")}};
      for (const auto& b : buttons) {
        QToolButton* button = Button(dialog, b.name);
        QVERIFY(button);
        QCOMPARE(button->geometry(), b.geometry);
        QCOMPARE(quorvane::test::Shown(button->text()), b.caption);
        // Tab reaches the button, but a click leaves the focus where it was.
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        QVERIFY(!button->icon().pixmap(16, 16, QIcon::Normal).isNull());
        QVERIFY(!button->icon().pixmap(16, 16, QIcon::Disabled).isNull());
      }
    });
  }

  void changeThenRestart() {
    TempLibrary lib;
    const QString file = lib.Path(QStringLiteral("ASYNC/10000.trg"));
    QVERIFY(quorvane::test::WriteAll(file, OlderLine("old") + "\r\n"));
    {
      // The inner block destroys this program before the next one is built, so only the file can
      // carry the new password over.
      Program p(lib.Root());
      Use(p, "N17", QStringLiteral("old"));
      QVERIFY(Unlocked(p));
      Use(p, "N22", QStringLiteral("New Pass"));
      // The change leaves the commands as they were.
      QVERIFY(Unlocked(p));
      QVERIFY(FirstLine(file).startsWith("QVH1$argon2id$"));
      QVERIFY(quorvane::test::ReadAll(file).endsWith("\r\n"));
      // Both spellings are looked for, since the password may be folded to small letters before it
      // is stored.
      QVERIFY(!FirstLine(file).contains("New Pass") && !FirstLine(file).contains("new pass"));
      Use(p, "N17", QStringLiteral("old"));
      QVERIFY(!Unlocked(p));
      Use(p, "N17", QStringLiteral("new pass"));
      QVERIFY(Unlocked(p));
    }
    Program restarted(lib.Root());
    QVERIFY(!Unlocked(restarted));
    Use(restarted, "N17", QStringLiteral("NEW PASS"));
    QVERIFY(Unlocked(restarted));
    Use(restarted, "N17", QStringLiteral("old"));
    QVERIFY(!Unlocked(restarted));
  }

  void emptyNewPasswordIsRefused() {
    TempLibrary lib;
    Program p(lib.Root(), HashedLine("secret").toStdString());
    Use(p, "N17", QStringLiteral("secret"));
    QString error;
    bool stayedOpen = false;
    // Nothing is typed, as the entry opens empty. The click opens a message box inside the
    // dialog's own modal run, so a second AnswerModal reads and closes it.
    InDialog(p, "N22", [&](QWidget* dialog) {
      error =
          AnswerModal([&] { QTest::mouseClick(Button(dialog, "SpeedButton1"), Qt::LeftButton); });
      // Must be read here: once the body returns, InDialog closes the dialog.
      stayedOpen = dialog->isVisible();
    });
    QCOMPARE(error, QStringLiteral("Пароль не может быть пустым."));
    QVERIFY(stayedOpen);
    QVERIFY(!QFile::exists(lib.Path(QStringLiteral("ASYNC/10000.trg"))));
    // The refused change must neither make the empty entry valid nor disturb the old password.
    Use(p, "N17", QString());
    QVERIFY(!Unlocked(p));
    Use(p, "N17", QStringLiteral("secret"));
    QVERIFY(Unlocked(p));
  }

  // The folder may be written but not read: the file is replaced, its folder
  // cannot be synced. The change has happened; a warning says the rest.
  void changeWithUnconfirmedDurabilityWarnsAndHolds() {
    // Root is not held back by permission bits, so the case means something only for an ordinary
    // user.
    QUORVANE_RERUN_UNPRIVILEGED_IF(true);
    TempLibrary lib;
    const QString folder = lib.Path(QStringLiteral("ASYNC"));
    Program p(lib.Root(), HashedLine("secret").toStdString());
    Use(p, "N17", QStringLiteral("secret"));
    // Write and execute permission suffice to create and rename files in the folder; opening the
    // folder itself to sync it needs read permission. Done after the first entry, so that only the
    // change meets it.
    QVERIFY(QFile::setPermissions(folder, QFile::WriteOwner | QFile::ExeOwner));
    QString warning, icon;
    bool closed = false;
    InDialog(p, "N22", [&](QWidget* dialog) {
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("new"));
      warning =
          AnswerModal([&] { QTest::mouseClick(Button(dialog, "SpeedButton1"), Qt::LeftButton); },
                      [&](QWidget* box) {
                        // The object name tells a warning from an error box; it is taken before
                        // the click closes the box.
                        icon = box->objectName();
                        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                      });
      closed = !dialog->isVisible();
    });
    // Read permission is needed again to list the folder and clear it away.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(icon, QStringLiteral("WarningBox"));
    QCOMPARE(
        warning,
        QStringLiteral("Сохранено, но запись на диск не подтверждена: Доступ к файлу запрещён."));
    QVERIFY(closed);
    Use(p, "N17", QStringLiteral("secret"));
    QVERIFY(!Unlocked(p));
    Use(p, "N17", QStringLiteral("new"));
    QVERIFY(Unlocked(p));
  }

  void newPasswordRefusesForeignCharacters() {
    TempLibrary lib;
    Program p(lib.Root(), HashedLine("secret").toStdString());
    Use(p, "N17", QStringLiteral("secret"));
    InDialog(p, "N22", [](QWidget* dialog) {
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("ab中ю€"));
      // The field for a new password drops what CP1251 cannot hold and keeps ю and €, which it
      // can.
      QCOMPARE(Entry(dialog)->text(), QStringLiteral("abю€"));
      QTest::mouseClick(Button(dialog, "SpeedButton1"), Qt::LeftButton);
    });
    // The entry to check is taken as typed.
    InDialog(p, "N17", [](QWidget* dialog) {
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("ab中"));
      QCOMPARE(Entry(dialog)->text(), QStringLiteral("ab中"));
    });
    // The commands are already unlocked, so this passes because a wrong entry would lock them. The
    // capitals match the stored "abю€" through the Latin case rule.
    Use(p, "N17", QStringLiteral("ABю€"));
    QVERIFY(Unlocked(p));
  }

  void failedChangeKeepsDialogOpen_data() { quorvane::test::AddFolderFailureRows(); }

  void failedChangeKeepsDialogOpen() {
    QFETCH(bool, readOnly);
    QFETCH(QString, message);
    // Only the read-only row depends on permission bits.
    QUORVANE_RERUN_UNPRIVILEGED_IF(readOnly);
    TempLibrary lib;
    const QString folder = lib.Path(QStringLiteral("ASYNC"));
    const QByteArray old = OlderLine("old") + "\r\n";
    QVERIFY(quorvane::test::WriteAll(folder + QStringLiteral("/10000.trg"), old));
    Program p(lib.Root());
    Use(p, "N17", QStringLiteral("old"));
    QVERIFY(Unlocked(p));
    // The entry has rewritten the older line as a hashed one.
    const QByteArray before = quorvane::test::ReadAll(folder + QStringLiteral("/10000.trg"));
    QVERIFY(quorvane::test::SpoilFolder(folder, readOnly));

    QString error;
    bool stayedOpen = false;
    InDialog(p, "N22", [&](QWidget* dialog) {
      quorvane::test::TypeText(Entry(dialog), QStringLiteral("new"));
      error =
          AnswerModal([&] { QTest::mouseClick(Button(dialog, "SpeedButton1"), Qt::LeftButton); });
      stayedOpen = dialog->isVisible();
    });
    QCOMPARE(error, message);
    QVERIFY(stayedOpen);
    if (readOnly) QCOMPARE(quorvane::test::ReadAll(folder + QStringLiteral("/10000.trg")), before);
    // In the row that is not read-only the folder is gone, and a failed save must not create it
    // again.
    QCOMPARE(quorvane::test::Entries(lib.Path(QStringLiteral("."))).contains("ASYNC"), readOnly);
    // No temporary file may be left beside the password file.
    if (readOnly) QCOMPARE(quorvane::test::Entries(folder), QStringList{"10000.trg"});
    // The password in force is unchanged.
    Use(p, "N17", QStringLiteral("new"));
    QVERIFY(!Unlocked(p));
    // With the folder gone there is no file to read, so the program must still hold the old
    // password in memory.
    Use(p, "N17", QStringLiteral("old"));
    QVERIFY(Unlocked(p));
    // Lets the read-only folder be removed; where the folder is gone the call just fails, and its
    // result is ignored.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

// Supplies main with the application object that widgets need. The moc include follows because a
// Q_OBJECT class defined in a .cpp needs its generated code in the same unit.
QTEST_MAIN(PasswordDialogTest)
#include "password_dialog_test.moc"
