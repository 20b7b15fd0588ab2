// The help window driven through its buttons, with the pages compiled into the program.

#include "help/help_viewer.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "data/error.h"
#include "help_util.h"
#include "widgets/glyphs.h"
#include "widgets/interface_language.h"

using quorvane::HelpViewer;

namespace {

// Sizes are written out here and not read from the SVG, so a page that changes size fails topics()
// even when its drawing and source still agree. Names are upper case because PageSize compares
// them exactly.
struct PageSpec {
  QString name;
  QSize size;
};

// Every page of the help and its size in pixels.
const QList<PageSpec> kPages = {
    {"COMMON", {633, 352}}, {"RS1", {545, 347}},    {"RS2", {545, 347}},    {"RS3", {545, 347}},
    {"RS4", {545, 347}},    {"RS5", {545, 347}},    {"CT1", {652, 344}},    {"CT2", {652, 344}},
    {"CT3", {652, 344}},    {"CT4", {652, 344}},    {"STP", {346, 292}},    {"MATR", {636, 325}},
    {"MATR2", {636, 325}},  {"GRAF", {435, 267}},   {"GRAF2", {435, 267}},  {"KARNO", {351, 267}},
    {"FUNCT", {351, 267}},  {"KARNO3", {545, 347}}, {"FUNCT3", {545, 347}}, {"INFO", {375, 328}},
    {"INFO2", {375, 328}},  {"ABOUT", {479, 237}},
};

QSize PageSize(const QString& name) {
  for (const PageSpec& page : kPages) {
    if (page.name == name) return page.size;
  }
  // An unlisted name yields an invalid QSize of -1 by -1, which no loaded picture has, so the size
  // comparison in topics() fails and a missing row does not go unnoticed.
  return {};
}

// The page as its source file draws it, for telling pages apart by content.
// The page's SVG source drawn unscaled.
QImage DrawnSource(const QString& name) {
  QSvgRenderer renderer(QStringLiteral(QUORVANE_SOURCE_DIR "/assets/help/%1.svg").arg(name));
  // Image equality also depends on the pixel format, so this format has to match what RenderSvg
  // returns for drawnAhead to pass.
  QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels; without the fill, whatever the SVG leaves unpainted
  // would be random and the comparison unstable.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// The page as the build drew it ahead; drawnAhead checks it against the source.
// Drawn again later in this process, after many other texts, a page's glyphs
// may differ in a few hundred pixels of anti-aliasing.
QImage SourcePage(const QString& name) {
  return quorvane::RenderSvg(QStringLiteral(":/help/%1.svg").arg(name));
}

// SpeedButton1 pages back, SpeedButton2 pages forward and SpeedButton3 is Exit. A name that is not
// found gives null, which Click and Snapshot do not check for; buttons() tests that the three
// names exist.
QToolButton* Button(const HelpViewer& viewer, const char* name) {
  return viewer.findChild<QToolButton*>(QString::fromLatin1(name));
}

void Click(const HelpViewer& viewer, const char* name) {
  QTest::mouseClick(Button(viewer, name), Qt::LeftButton);
}

// Runs check once the viewer is up, then leaves it through Exit.
void WhileShown(HelpViewer& viewer, std::function<void()> check) {
  // Call this before Open: the check waits in the event queue until Open processes events. Locals
  // the check captures by reference must live until then. With the viewer as context, the call is
  // dropped if the viewer is destroyed first.
  QTimer::singleShot(0, &viewer, [&viewer, check = std::move(check)] {
    check();
    // A failed QCOMPARE inside check returns from check alone, so control still arrives here and
    // the window is closed. A check that closed the window itself skips the click.
    if (viewer.isVisible()) Click(viewer, "SpeedButton3");
    const bool closedByExit = !viewer.isVisible();
    // Reject comes before the verification, because a failing QVERIFY2 returns at once and would
    // leave the window up for the next test.
    if (!closedByExit) viewer.reject();
    QVERIFY2(closedByExit, "Exit did not close the help window");
  });
}

// Opens the topic. The window stays up beside the worksheet and OpenHelpTopic
// returns at once, so what WhileShown queued runs right after.
void Open(HelpViewer& viewer, const QString& topic) {
  // A failure here returns from Open, not from the test that called it; the caller runs on with
  // the test already marked as failed.
  QVERIFY_THROWS_NO_EXCEPTION(viewer.OpenHelpTopic(topic));
  QVERIFY(viewer.isVisible());
  QVERIFY(!viewer.isModal());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  // Runs the check queued by WhileShown, so after such a pair the viewer is already closed when
  // Open returns. Without a queued check the viewer stays up and the test has to close it.
  QCoreApplication::processEvents();
}

// Answers the next message box with OK, keeping its caption and text.
void AnswerNextMessageBox(QString* caption, QString* text) {
  // Queue this before the click that raises the box: the click does not return while the box waits
  // for an answer, and the box's own event loop fires the timer. Both strings must outlive that.
  // If no box is up they stay empty, and the caller's comparison fails.
  QTimer::singleShot(0, [caption, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    *caption = box->windowTitle();
    *text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
}

// A copy of the viewer's visible state at one moment, so that a test can compare the state before
// and after a click.
struct Shown {
  int index = -1;
  QImage picture;
  QSize clientSize;
  bool backEnabled = false;
  bool forwardEnabled = false;
};

Shown Snapshot(const HelpViewer& viewer) {
  return {viewer.HelpPageIndex(), viewer.HelpPicture(), viewer.size(),
          Button(viewer, "SpeedButton1")->isEnabled(), Button(viewer, "SpeedButton2")->isEnabled()};
}

}  // namespace

// Qt Test runs the slots in the order they are declared, so drawnAhead has to stay the first test;
// a slot with a _data partner runs once per row.
class HelpViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Resources linked in from a static library are not registered by themselves; without this the
    // :/help paths could come up empty.
    Q_INIT_RESOURCE(quorvane);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    // As the program starts: its boxes speak Russian.
    QVERIFY(quorvane::InstallRussian(*QCoreApplication::instance()));
  }

  // First, while this process has drawn no text: every page the build drew
  // ahead is its source drawn unscaled, pixel for pixel.
  void drawnAhead() {
    const QStringList pages =
        QDir(QStringLiteral(QUORVANE_SOURCE_DIR "/assets/help")).entryList({"*.svg"});
    // Guards against a wrong folder, where an empty list would let the loop pass without comparing
    // anything. kPages also has 22 rows, so a new page changes both.
    QCOMPARE(pages.size(), 22);
    for (const QString& file : pages) {
      // Drops the four characters of ".svg": "RS1.svg" becomes "RS1".
      const QString name = file.chopped(4);
      QVERIFY2(SourcePage(name) == DrawnSource(name), qPrintable(name));
    }
  }

  void window() {
    HelpViewer viewer;
    QCOMPARE(viewer.objectName(), QStringLiteral("Form5"));
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Окно помощи"));
    QCOMPARE(viewer.font().pixelSize(), 11);
    // Equal minimum and maximum mean the user cannot resize the window; its size follows the page
    // alone.
    QCOMPARE(viewer.minimumSize(), viewer.maximumSize());
    QVERIFY(!(viewer.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(viewer.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(viewer.HelpPages().isEmpty());
    QVERIFY(viewer.HelpPicture().isNull());
  }

  void buttons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The buttons are 89 wide with gaps of 7: 24 + 89 = 113, then 120. The last ends at 216 + 89 =
    // 305, and another 24 gives the minimum client width of 329. They end at y = 8 + 22 = 30,
    // where the picture starts.
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("back") << "SpeedButton1"
                          << "Назад" << QRect(24, 8, 89, 22);
    QTest::newRow("forward") << "SpeedButton2"
                             << "Вперед" << QRect(120, 8, 89, 22);
    QTest::newRow("exit") << "SpeedButton3"
                          << "Выход" << QRect(216, 8, 89, 22);
  }

  void buttons() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    HelpViewer viewer;
    auto* button = viewer.findChild<QToolButton*>(name);
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), caption);
    // The viewer has not been shown, so the buttons must get their places at construction.
    QCOMPARE(button->geometry(), geometry);
    QVERIFY(button->autoRaise());
    QVERIFY(!button->icon().isNull());
  }

  // The client is as wide as the picture but at least 329, and 30 taller for the button strip. The
  // rows at 328, 329 and 330 pin the edge of that minimum: 328 is widened to 329, while 330 stays.
  void clientSize_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("client");
    QTest::newRow("empty") << QSize(0, 0) << QSize(329, 30);
    QTest::newRow("narrow") << QSize(120, 50) << QSize(329, 80);
    QTest::newRow("328 wide") << QSize(328, 10) << QSize(329, 40);
    QTest::newRow("329 wide") << QSize(329, 10) << QSize(329, 40);
    QTest::newRow("330 wide") << QSize(330, 10) << QSize(330, 40);
    QTest::newRow("GRAF") << QSize(435, 267) << QSize(435, 297);
  }

  void clientSize() {
    QFETCH(QSize, picture);
    QFETCH(QSize, client);
    QCOMPARE(quorvane::HelpClientSize(picture), client);
  }

  // Each topic of the Help menu: every page found at its size, paged to the end and back.
  void topics_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QStringList>("pages");
    for (const quorvane::test::HelpTopicCase& row : quorvane::test::HelpTopicCases())
      QTest::newRow(qPrintable(row.topic)) << row.topic << row.pages;
  }

  void topics() {
    QFETCH(QString, topic);
    QFETCH(QStringList, pages);
    HelpViewer viewer;
    // Tells a check that passed from one that did not run; without it a lost timer would let the
    // test succeed.
    bool ran = false;
    WhileShown(viewer, [&] {
      ran = true;
      // The viewer may keep the names in the case the topic gives them, so they are raised to
      // upper case; joining compares the count and the order at once.
      QCOMPARE(viewer.HelpPages().join('|').toUpper(), pages.join('|'));
      const int last = pages.size() - 1;
      // A failed QCOMPARE leaves just this lambda, hence the currentTestFailed checks after the
      // calls; without them one wrong page would go on to click through the rest.
      auto expectPage = [&](int index) {
        const Shown shown = Snapshot(viewer);
        const QString& page = pages[index];
        QCOMPARE(shown.index, index);
        QCOMPARE(shown.picture.size(), PageSize(page));
        QCOMPARE(shown.picture, SourcePage(page));
        // The minimum width of 329 can be left out because the narrowest page in kPages, STP, is
        // 346 wide.
        QCOMPARE(shown.clientSize, QSize(PageSize(page).width(), PageSize(page).height() + 30));
        // In a topic of one page, index 0 is also the last, so both buttons are expected to be
        // disabled.
        QCOMPARE(shown.backEnabled, index != 0);
        QCOMPARE(shown.forwardEnabled, index != last);
      };
      for (int index = 0; index < last; ++index) {
        expectPage(index);
        if (QTest::currentTestFailed()) return;
        Click(viewer, "SpeedButton2");
      }
      expectPage(last);
      if (QTest::currentTestFailed()) return;
      Click(viewer, "SpeedButton2");  // disabled on the last page
      expectPage(last);
      if (QTest::currentTestFailed()) return;
      // Each click leaves page index for index - 1; with five pages this checks 3, 2, 1 and 0.
      for (int index = last; index > 0; --index) {
        Click(viewer, "SpeedButton1");
        expectPage(index - 1);
        if (QTest::currentTestFailed()) return;
      }
      Click(viewer, "SpeedButton1");  // disabled on the first page
      expectPage(0);
    });
    Open(viewer, topic);
    QVERIFY(ran);
    QVERIFY(!viewer.isVisible());
  }

  // The same viewer is closed on its third page and opened again with the same topic, so a page
  // index kept from the first showing would be caught.
  void reopeningStartsAtFirstPage() {
    HelpViewer viewer;
    WhileShown(viewer, [&] {
      Click(viewer, "SpeedButton2");
      Click(viewer, "SpeedButton2");
      QCOMPARE(viewer.HelpPageIndex(), 2);
      QCOMPARE(viewer.HelpPicture(), SourcePage("RS3"));
    });
    Open(viewer, "rs1vrs2vrs3vrs4vrs5");
    WhileShown(viewer, [&] {
      const Shown shown = Snapshot(viewer);
      QCOMPARE(shown.index, 0);
      QCOMPARE(shown.picture, SourcePage("RS1"));
      QVERIFY(!shown.backEnabled);
      QVERIFY(shown.forwardEnabled);
    });
    Open(viewer, "rs1vrs2vrs3vrs4vrs5");
  }

  void pageNameIgnoresCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    QTest::newRow("rs1") << "rs1"
                         << "RS1";
    QTest::newRow("Rs1") << "Rs1"
                         << "RS1";
    QTest::newRow("RS1") << "RS1"
                         << "RS1";
    QTest::newRow("funct") << "funct"
                           << "FUNCT";
    QTest::newRow("aBoUt") << "aBoUt"
                           << "ABOUT";
  }

  void pageNameIgnoresCase() {
    QFETCH(QString, name);
    QFETCH(QString, page);
    HelpViewer viewer;
    QVERIFY_THROWS_NO_EXCEPTION(viewer.LoadHelpPage(name));
    QCOMPARE(viewer.HelpPicture(), SourcePage(page));
    // LoadHelpPage changes the picture without showing the window; OpenHelpTopic does that.
    QVERIFY(!viewer.isVisible());
  }

  void missingFirstPage_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown page") << "nosuch"
                                  << "Resource nosuch not found";
    QTest::newRow("first of two") << "rs0vrs1"
                                  << "Resource rs0 not found";
    QTest::newRow("file name") << "RS1.SVG"
                               << "Resource RS1.SVG not found";
    // The letter v separates page names, so "vv" starts with an empty name, and the message has
    // two spaces where the name would stand.
    QTest::newRow("empty topic") << "vv"
                                 << "Resource  not found";
  }

  void missingFirstPage() {
    QFETCH(QString, topic);
    QFETCH(QString, message);
    HelpViewer viewer;
    bool shown = false;
    // Queued before the topic is opened and run by processEvents below, this records whether a
    // window came up in spite of the error, and closes it if so. The viewer as context drops the
    // call if the test returns early.
    QTimer::singleShot(0, &viewer, [&] {
      shown = viewer.isVisible();
      viewer.reject();
    });
    QString thrown;
    try {
      viewer.OpenHelpTopic(topic);
    } catch (const quorvane::Error& error) {
      // The exception's own text is expected in English even with Russian installed; the Russian
      // wording is checked on the message box in missingPageWhilePaging.
      thrown = QString::fromUtf8(error.what());
      QCOMPARE(error.kind(), quorvane::MessageKind::ResourceNotFound);
    }
    QCOMPARE(thrown, message);
    QVERIFY(!viewer.isVisible());
    QCoreApplication::processEvents();
    QVERIFY(!shown);
  }

  // Opening the topic succeeds although its third page does not exist: a later page is looked up
  // when the user turns to it, and the failure must leave index, picture, size and buttons as they
  // were.
  void missingPageWhilePaging() {
    HelpViewer viewer;
    QString caption, text;
    WhileShown(viewer, [&] {
      Click(viewer, "SpeedButton2");  // to RS2
      const Shown before = Snapshot(viewer);
      AnswerNextMessageBox(&caption, &text);
      Click(viewer, "SpeedButton2");
      QCOMPARE(text, QStringLiteral("Ресурс nosuch не найден."));
      QCOMPARE(caption, QStringLiteral("Quorvane"));
      QVERIFY(viewer.isVisible());
      const Shown after = Snapshot(viewer);
      QCOMPARE(after.index, before.index);
      QCOMPARE(after.picture, before.picture);
      QCOMPARE(after.clientSize, before.clientSize);
      QCOMPARE(after.backEnabled, true);
      QCOMPARE(after.forwardEnabled, true);
      // Paging back still works from the page on view.
      Click(viewer, "SpeedButton1");
      QCOMPARE(viewer.HelpPageIndex(), 0);
      QCOMPARE(viewer.HelpPicture(), SourcePage("RS1"));
    });
    Open(viewer, "rs1vrs2vnosuchvrs3");
  }

  void loadingMissingPageKeepsPicture() {
    HelpViewer viewer;
    QVERIFY_THROWS_NO_EXCEPTION(viewer.LoadHelpPage("graf"));
    QVERIFY_THROWS_EXCEPTION(quorvane::Error, viewer.LoadHelpPage("graff"));
    QCOMPARE(viewer.HelpPicture(), SourcePage("GRAF"));
    // The size is the GRAF page plus the strip, 267 + 30 = 297, and the failed load must not
    // disturb it.
    QCOMPARE(viewer.size(), QSize(435, 297));
  }

  void placement() {
    HelpViewer viewer;
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    WhileShown(viewer, [&] {
      QCOMPARE(viewer.size(), QSize(435, 297));
      const QPoint offCentre = viewer.frameGeometry().center() - desktop.center();
      // Centring halves whole pixels, so an odd difference in size can put the centre one pixel
      // off.
      QVERIFY2(offCentre.manhattanLength() <= 1, "first showing is not centred on the desktop");
      viewer.move(40, 50);
    });
    Open(viewer, "graf");
    WhileShown(viewer, [&] {
      // The second topic has another size, yet the window must stay where it was moved and not be
      // centred again.
      QCOMPARE(viewer.pos(), QPoint(40, 50));
      QCOMPARE(viewer.size(), QSize(351, 297));
      Click(viewer, "SpeedButton2");  // a bigger page grows the window to the right and down
      QCOMPARE(viewer.size(), QSize(633, 382));
      QCOMPARE(viewer.pos(), QPoint(40, 50));
    });
    Open(viewer, "karnovcommon");
  }

  void closing_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("exit button") << 0;
    QTest::newRow("close box") << 1;
  }

  void closing() {
    QFETCH(int, way);
    HelpViewer viewer;
    bool closed = false;
    // WhileShown is not used here because it leaves through Exit, while this test chooses the way
    // out itself.
    QTimer::singleShot(0, &viewer, [&] {
      if (way == 0) {
        Click(viewer, "SpeedButton3");
      } else {
        viewer.close();
      }
      closed = !viewer.isVisible();
      if (!closed) viewer.reject();
    });
    Open(viewer, "info");
    QVERIFY(closed);
  }

  // One window: a new topic while it is open turns it to that topic's page; Esc
  // closes it, and it comes back where it was left.
  void oneWindowEscapeCloses() {
    HelpViewer viewer;
    Open(viewer, QStringLiteral("rs1vrs2vrs3vrs4vrs5"));
    viewer.move(60, 70);
    // The page argument counts from 0, so 3 is the fourth and last page, FUNCT3, which is why
    // Forward is disabled below.
    QVERIFY_THROWS_NO_EXCEPTION(
        viewer.OpenHelpTopic(QStringLiteral("karnovfunctvkarno3vfunct3"), 3));
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.HelpPageIndex(), 3);
    QCOMPARE(viewer.HelpPicture(), SourcePage("FUNCT3"));
    QVERIFY(Button(viewer, "SpeedButton1")->isEnabled());
    QVERIFY(!Button(viewer, "SpeedButton2")->isEnabled());
    // This list holds hidden windows too, so the count also asks for visibility.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(
        std::count_if(windows.begin(), windows.end(),
                      [](QWidget* w) { return qobject_cast<HelpViewer*>(w) && w->isVisible(); }),
        1);
    QTest::keyClick(&viewer, Qt::Key_Escape);
    QVERIFY(!viewer.isVisible());
    Open(viewer, QStringLiteral("stp"));
    QCOMPARE(viewer.pos(), QPoint(60, 70));
    // A page beyond the topic's last is its last; Tab and Space page by keys.
    QVERIFY_THROWS_NO_EXCEPTION(viewer.OpenHelpTopic(QStringLiteral("rs1vrs2"), 9));
    // The topic has two pages, so the requested 9 is held to index 1.
    QCOMPARE(viewer.HelpPageIndex(), 1);
    Button(viewer, "SpeedButton1")->setFocus();
    QTest::keyClick(Button(viewer, "SpeedButton1"), Qt::Key_Space);
    QCOMPARE(viewer.HelpPageIndex(), 0);
    viewer.reject();
  }

  // The picture is painted unscaled under the button strip, which keeps the window colour.
  void painting() {
    HelpViewer viewer;
    QImage grabbed;
    // The check just takes the picture; the comparisons follow after Open, when the window is
    // already closed.
    WhileShown(viewer, [&] { grabbed = viewer.grab().toImage(); });
    Open(viewer, "stp");
    QCOMPARE(grabbed.size(), QSize(346, 322));
    // Both sides are brought to one format without alpha, since a grab of a window may use another
    // format than the page.
    const QImage page = SourcePage("STP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grabbed.copy(0, 30, 346, 292).convertToFormat(QImage::Format_RGB32), page);
    const QColor windowColour = viewer.palette().color(QPalette::Window);
    QCOMPARE(grabbed.pixelColor(2, 2), windowColour);
    // The last column and last row of the strip, right above the picture at y = 30 and right of
    // the Exit button; a page painted one row too high would show here.
    QCOMPARE(grabbed.pixelColor(345, 29), windowColour);
  }
};

QTEST_MAIN(HelpViewerTest)
#include "help_viewer_test.moc"
