// The program by keys alone: a whole exercise with Tab, typing and Enter, the
// help by F1 and Esc beside it, the export through the menus' mnemonics; and
// Enter and Esc in every form.

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include "dialogs/add_trigger_dialog.h"
#include "dialogs/trigger_chooser.h"
#include "dialogs_util.h"
#include "help/help_viewer.h"
#include "main_util.h"
#include "mainwindow/latin_mnemonics.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"

using namespace testutil;
using quorvane::MainWindow;

namespace {

// A key as a keyboard sends it, with its text, to whatever has the focus.
void Press(Qt::Key key, const QString& text = QString(),
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  QVERIFY2(target, "no window takes the keys");
  QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
}

// Alt and a Cyrillic letter, as the menu bar's mnemonics want it; then the
// item's letter in the menu that opened.
void Mnemonic(QChar menu, QChar item) {
  Press(Qt::Key(menu.toUpper().unicode()), QString(menu), Qt::AltModifier);
  QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY2(popup, "the menu did not open");
  QTest::sendKeyEvent(QTest::Click, popup, Qt::Key(item.toUpper().unicode()), QString(item),
                      Qt::NoModifier);
}

// The offscreen platform gives the activation back to no window when a dialog
// closes; a desktop gives it to the main window, as this does.
void BackTo(QWidget* window) {
  QCoreApplication::processEvents();
  if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
  QCoreApplication::processEvents();
}

// Tab until the named control has the focus; fails after a full round.
void TabTo(MainWindow& w, const QString& name) {
  for (int k = 0; k < 200; ++k) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->objectName() == name && focus->window() == &w) return;
    Press(Qt::Key_Tab);
  }
  QWidget* focus = QApplication::focusWidget();
  QFAIL(qPrintable(QStringLiteral("Tab never reached ") + name + QStringLiteral(", focus on ") +
                   (focus ? focus->objectName() : QStringLiteral("nothing"))));
}

// Types a cell's answer: a drop-down selects by the first character, an edit takes it all.
void TypeAnswer(const std::string& value) {
  QWidget* focus = QApplication::focusWidget();
  const QString text = QString::fromStdString(value);
  if (qobject_cast<QComboBox*>(focus)) {
    Press(Qt::Key_unknown, text.left(1));
    return;
  }
  for (const QChar c : text) Press(Qt::Key_unknown, QString(c));
}

// The RS trigger in a fresh library and the program's main window on it, shown
// and active; at stage 1 of its exercise when begun.
struct RsAtHand {
  explicit RsAtHand(bool begin) : p(lib.Root()), w(*p.main) {
    WriteTrigger(lib.Root(), rs, "ASYNC\\10000.tgr");
    w.show();
    if (begin) {
      p.state.CurrentTrigger = MakeRecord(rs, "ASYNC\\10000.tgr");
      p.state.BeginExercise();
    }
    QApplication::setActiveWindow(&w);
  }
  TempLibrary lib;
  const TriggerWorksheet rs = TwoInputRS();
  Program p;
  MainWindow& w;
};

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  // Alt and a Latin letter open the menu whose Russian letter is on that key; in
  // an open menu the Latin key chooses the Russian item on it, unless an item
  // has the Latin letter itself.
  void latinKeysReachTheRussianMenus_data() {
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("itemKey");
    QTest::addColumn<QString>("itemText");
    QTest::addColumn<QString>("opened");
    QTest::newRow("Alt+A Файл, H Редактирование базы") << int(Qt::Key_A) << "a"
                                                       << "N1" << int(Qt::Key_H) << "h"
                                                       << "N5";
    QTest::newRow("Alt+D Выполнение") << int(Qt::Key_D) << "d"
                                      << "N6" << 0 << ""
                                      << "";
    QTest::newRow("Alt+B Вид") << int(Qt::Key_B) << "b"
                               << "N32" << 0 << ""
                               << "";
    QTest::newRow("Alt+G Помощь, C keeps CT-триггер") << int(Qt::Key_G) << "g"
                                                      << "N4" << int(Qt::Key_C) << "c"
                                                      << "Form5";
    QTest::newRow("Alt+G Помощь, P О заполнении формы") << int(Qt::Key_G) << "g"
                                                        << "N4" << int(Qt::Key_P) << "p"
                                                        << "Form5";
  }
  void latinKeysReachTheRussianMenus() {
    QFETCH(int, menuKey);
    QFETCH(QString, menuText);
    QFETCH(QString, menu);
    QFETCH(int, itemKey);
    QFETCH(QString, itemText);
    QFETCH(QString, opened);
    RsAtHand at(/*begin=*/false);
    QVERIFY(QTest::qWaitForWindowActive(&at.w));
    Press(Qt::Key(menuKey), menuText, Qt::AltModifier);
    QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(popup, "the menu did not open");
    QCOMPARE(popup->objectName(), menu);
    if (itemKey == 0) {
      popup->close();
      return;
    }
    QTest::sendKeyEvent(QTest::Click, popup, Qt::Key(itemKey), itemText, Qt::NoModifier);
    QCoreApplication::processEvents();
    if (opened.startsWith(u'N')) {
      QMenu* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY2(sub, "the submenu did not open");
      QCOMPARE(sub->objectName(), opened);
      sub->close();
      popup->close();
      return;
    }
    QWidget* help = at.w.findChild<QWidget*>(opened);
    QVERIFY2(help && help->isVisible(), "the item was not chosen");
    QCOMPARE(quorvane::RussianLetterOnKey(Qt::Key_D), QChar(u'В'));
    QVERIFY(quorvane::RussianLetterOnKey(Qt::Key_1).isNull());
  }

  // A whole RS exercise, its help and its export, never touching the mouse.
  void wholeExerciseByKeys() {
    RsAtHand at(/*begin=*/false);
    auto& [lib, rs, p, w] = at;
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // "Выполнение" → "Асинхронный", Down to the first name, Enter to choose it.
    std::unique_ptr<QTimer> chooser(WhenModal([](QWidget* dialog) {
      QCOMPARE(dialog->objectName(), QStringLiteral("Form3"));
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    }));
    Mnemonic(QChar(u'в'), QChar(u'а'));
    chooser.reset();
    BackTo(&w);
    QCOMPARE(Number(p.state.Stage), 1);
    QCOMPARE(p.state.CurrentTrigger.FilePath.Str(), std::string("ASYNC\\10000.tgr"));

    QString finished;
    for (int k = 1; k <= 7; ++k) {
      const std::vector<std::pair<QString, std::string>> cells = StageCells(rs, k);
      for (const auto& [name, value] : cells) {
        TabTo(w, name);
        if (QTest::currentTestFailed()) return;
        TypeAnswer(value);
      }
      if (k == 3) {
        // F1 brings the page of this stage; Esc puts it away, and the field
        // has the keys again.
        QWidget* field = QApplication::focusWidget();
        Press(Qt::Key_F1);
        QVERIFY(p.help->isVisible());
        QCOMPARE(p.help->HelpPages().value(p.help->HelpPageIndex()).toUpper(),
                 QStringLiteral("MATR"));
        QApplication::setActiveWindow(p.help);
        QTest::keyClick(p.help, Qt::Key_Escape);
        QVERIFY(!p.help->isVisible());
        QApplication::setActiveWindow(&w);
        field->setFocus();
      }
      // Enter in the last field accepts the stage; the last one says it is done.
      std::unique_ptr<QTimer> box(WhenModal([&](QWidget* modal) {
        if (auto* message = qobject_cast<QMessageBox*>(modal)) finished = message->text();
        QTest::keyClick(modal, Qt::Key_Return);
      }));
      Press(Qt::Key_Return);
      box.reset();
      BackTo(&w);
      QCOMPARE(Number(p.state.Stage), k == 7 ? 8 : k + 1);
    }
    QVERIFY2(finished.contains(QStringLiteral("Задание выполнено")), qPrintable(finished));

    // "Файл" → "Экспортировать результат в файл": a name typed, Enter.
    const QString path = lib.Path(QStringLiteral("rs.jpg"));
    std::unique_ptr<QTimer> save(WhenModal([&](QWidget* dialog) {
      // Whatever fails here, the dialog goes, so the test ends.
      const auto closing = qScopeGuard([dialog] {
        if (dialog->isVisible()) dialog->close();
      });
      auto* files = qobject_cast<QFileDialog*>(dialog);
      QVERIFY(files);
      // In the library's folder, where no name completes "rs".
      files->setDirectory(lib.Path(QStringLiteral(".")));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      QCOMPARE(dialog->focusWidget(), name);
      QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(name, QStringLiteral("rs.jpg"));
      QTest::keyClick(name, Qt::Key_Return);
    }));
    Mnemonic(QChar(u'ф'), QChar(u'э'));
    save.reset();
    BackTo(&w);
    const quorvane::test::JpegInfo jpeg = quorvane::test::DecodeJpeg(quorvane::test::ReadAll(path));
    QVERIFY(jpeg.decoded);
    QCOMPARE(jpeg.image.size(), QSize(592, 434));
    QCOMPARE(jpeg.image, quorvane::test::DecodeJpeg([&] {
                           const QString again = lib.Path(QStringLiteral("again.jpg"));
                           w.ExportWorksheetTo(again);
                           return quorvane::test::ReadAll(again);
                         }())
                             .image);
  }

  // The help stays open while the student types, and F1 turns it to the new stage.
  void helpOpenWhileTyping() {
    RsAtHand at(/*begin=*/true);
    auto& [lib, rs, p, w] = at;
    TabTo(w, QStringLiteral("FullTableBox1"));
    Press(Qt::Key_F1);
    QVERIFY(p.help->isVisible());
    QCOMPARE(p.help->HelpPages().value(p.help->HelpPageIndex()).toUpper(), QStringLiteral("RS2"));
    // Back at the sheet (as a click on it would), the help stays where it is.
    QApplication::setActiveWindow(&w);
    for (const auto& [name, value] : StageCells(rs, 1)) {
      TabTo(w, name);
      TypeAnswer(value);
    }
    QVERIFY(p.help->isVisible());
    QCOMPARE(MessageOf([] { Press(Qt::Key_Return); }), QString());
    BackTo(&w);
    QCOMPARE(Number(p.state.Stage), 2);
    QVERIFY(p.help->isVisible());
    Press(Qt::Key_F1);
    QCOMPARE(p.help->HelpPages().value(p.help->HelpPageIndex()).toUpper(), QStringLiteral("STP"));
  }

  // Enter in a field with errors raises the same box as the button.
  void enterAcceptsWithItsBox() {
    RsAtHand at(/*begin=*/true);
    auto& [lib, rs, p, w] = at;
    // One cell typed wrong, so the stage is an attempt.
    const auto [name, value] = StageCells(rs, 1).front();
    TabTo(w, name);
    TypeAnswer(value == "0" ? "1" : "0");
    const QString said = MessageOf([] { Press(Qt::Key_Return); });
    QVERIFY2(said.startsWith(QStringLiteral("Ошибки!")), qPrintable(said));
    BackTo(&w);
    QCOMPARE(Number(p.state.Stage), 1);
    // At the title panel Enter does nothing.
    p.state.SetStage(StageNo(0));
    QCOMPARE(MessageOf([] { Press(Qt::Key_Return); }), QString());
  }

  // Enter before anything is typed: the box says the stage is empty, and the
  // teacher's tally shows no attempt.
  void enterOnAnEmptyStageCountsNothing() {
    RsAtHand at(/*begin=*/true);
    auto& [lib, rs, p, w] = at;
    TabTo(w, QStringLiteral("FullTableBox1"));
    QString caption;
    const QString said =
        AnswerModal([] { Press(Qt::Key_Return); },
                    [&](QWidget* box) {
                      caption = box->windowTitle();
                      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                    });
    QCOMPARE(said, QStringLiteral("Этап не заполнен: заполните клетки и нажмите «Принять»."));
    QCOMPARE(caption, QStringLiteral("Информация"));
    BackTo(&w);
    QCOMPARE(Number(p.state.Stage), 1);
    QVERIFY(p.state.Tally == quorvane::StageTally{});
    QVERIFY(p.state.LastJudgement.cells.empty());
  }

  // Every form: Enter is its default action, Esc leaves it unchanged.
  void formsTakeEnterAndEscape() {
    RsAtHand at(/*begin=*/false);
    auto& [lib, rs, p, w] = at;
    // Esc closes the chooser and chooses nothing.
    std::unique_ptr<QTimer> esc(WhenModal([](QWidget* dialog) {
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    }));
    Action(w, "N8")->trigger();
    esc.reset();
    QCOMPARE(Number(p.state.Stage), 0);
    // Tab reaches "Выбрать", which shows the focus, and Enter presses it.
    std::unique_ptr<QTimer> tab(WhenModal([](QWidget* dialog) {
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
      auto* choose = dialog->findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
      for (int k = 0; k < 5 && dialog->focusWidget() != choose; ++k)
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
      QCOMPARE(dialog->focusWidget(), choose);
      const QImage focused = choose->grab().toImage();
      choose->clearFocus();
      QVERIFY2(choose->grab().toImage() != focused, "the focus does not show");
      choose->setFocus();
      QTest::keyClick(choose, Qt::Key_Return);
    }));
    Action(w, "N8")->trigger();
    tab.reset();
    QCOMPARE(Number(p.state.Stage), 1);
  }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
