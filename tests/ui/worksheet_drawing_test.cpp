// The worksheet drawing on a recording canvas, and on the pixels of the window.

#include "mainwindow/worksheet_drawing.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <set>
#include <tuple>
#include <vector>

#include "main_util.h"
#include "mainwindow/canvas.h"
#include "mainwindow/main_window.h"
#include "tests/stage_numbers.h"
#include "widgets/cp1251.h"
#include "widgets/glyphs.h"

using quorvane::Rgb;

namespace {

// The defaulted comparison gives std::set the ordering it needs, by x1, y1, x2, y2. Direction
// counts: a line and its reverse are two different entries.
struct Line {
  int x1, y1, x2, y2;
  auto operator<=>(const Line&) const = default;
};
struct Text {
  int x, y;
  std::string text;
  Rgb color;
};

// Texts go into a vector in drawing order, repeats included, so that CountText can count them;
// lines go into a set, which merges repeats. Coordinates are matched exactly, so a text or line
// one pixel off is not found.
class RecordingCanvas : public quorvane::Canvas {
 public:
  void SetBrushColor(Rgb color) override { brush = color; }
  void TextOut(int x, int y, std::string_view text, Rgb color) override {
    // Checked at the moment of drawing, since the brush may change afterwards. On a mismatch
    // QCOMPARE marks the running test as failed and returns from TextOut alone: the text is not
    // recorded and the test goes on.
    QCOMPARE(brush, quorvane::kSilver);
    texts.push_back({x, y, std::string(text), color});
  }
  void Line(int x1, int y1, int x2, int y2) override { lines.insert({x1, y1, x2, y2}); }
  // Six pixels a byte: enough to see where a long text is cut.
  int TextWidth(std::string_view text) const override { return 6 * int(text.size()); }

  bool HasText(int x, int y, const std::string& text) const {
    for (const auto& t : texts)
      if (t.x == x && t.y == y && t.text == text) return true;
    return false;
  }
  int CountText(const std::string& text) const {
    int count = 0;
    for (const auto& t : texts) count += t.text == text;
    return count;
  }
  bool HasLine(int x1, int y1, int x2, int y2) const { return lines.count({x1, y1, x2, y2}) > 0; }

  Rgb brush{255, 255, 255};
  std::vector<Text> texts;
  // Written ::Line because inside this class the plain name means the method Line.
  std::set<::Line> lines;
};

// Draws on a painter, with its font's widths, and keeps what was written.
class PaintingRecorder : public quorvane::PainterCanvas {
 public:
  using PainterCanvas::PainterCanvas;
  // The colour must reach both canvases: the recorder compares its own brush in TextOut and would
  // otherwise still hold its starting white.
  void SetBrushColor(Rgb color) override {
    PainterCanvas::SetBrushColor(color);
    recorded.SetBrushColor(color);
  }
  void TextOut(int x, int y, std::string_view text, Rgb color) override {
    PainterCanvas::TextOut(x, y, text, color);
    recorded.TextOut(x, y, text, color);
  }
  // Receives brush and text calls but no lines, so recorded.lines stays empty. Its six pixels a
  // byte play no part in the layout, which is measured on the outer canvas.
  RecordingCanvas recorded;
};

// The student's line, where the strip under the map begins; null when none was drawn.
const Text* StudentLineOf(const RecordingCanvas& canvas) {
  // Takes the first text at that exact spot. The pointer leads into canvas.texts, so it holds only
  // while the canvas lives and no further text is recorded.
  for (const Text& t : canvas.texts)
    if (t.x == quorvane::kStudentLineLeft && t.y == quorvane::kStudentLineTop) return &t;
  return nullptr;
}

std::string Bytes(const QString& text) { return quorvane::ToCp1251(text).value(); }

// The state after the stage model has shown groups up to `stage`.
struct Sheet {
  // The count and the names are in place before FormPaint reads the state. The sheet is painted
  // once, here, so a later change to state does not show in canvas.
  Sheet(int n, int stage) : state("/nonexistent") {
    state.CurrentTrigger.InputCount = std::uint8_t(n);
    state.CurrentTrigger.Name.Assign("RS");
    const char* names[] = {"S", "R", "C"};
    for (int i = 0; i < 3; ++i) state.CurrentTrigger.InputNames[i].Assign(names[i]);
    state.SetStage(StageNo(std::uint8_t(stage)));
    quorvane::WorksheetDrawing(canvas, state).FormPaint();
  }
  quorvane::ExerciseState state;
  RecordingCanvas canvas;
};

}  // namespace

class WorksheetDrawingTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt runs this once, before the first test. Q_INIT_RESOURCE makes sure the compiled-in resources
  // are registered even when they come from a static library, and it must be called outside any
  // namespace.
  void initTestCase() { Q_INIT_RESOURCE(quorvane); }

  void fullTableForOneInput() {
    Sheet s(1, 1);
    // Rows are 23 pixels high, two for the heading and four for the values, so the last line lies
    // at 10 + 6 * 23 = 148. Value columns are 27 wide and the answer column 54, which puts the
    // right edge at 10 + 2 * 27 + 54 = 118.
    for (int y : {10, 33, 56, 79, 102, 125, 148}) QVERIFY(s.canvas.HasLine(10, y, 118, y));
    for (int x : {10, 37, 64, 118}) QVERIFY(s.canvas.HasLine(x, 10, x, 148));
    // The exact count rules out extra lines, which HasLine cannot notice. The set merges repeats,
    // so this counts different lines, not calls.
    QCOMPARE(s.canvas.lines.size(), size_t(7 + 4));
    const char* labels[] = {"00", "01", "10", "11"};
    const int ys[] = {61, 84, 107, 130};
    for (int r = 0; r < 4; ++r) {
      QVERIFY(s.canvas.HasText(19, ys[r], std::string(1, labels[r][0])));
      QVERIFY(s.canvas.HasText(46, ys[r], std::string(1, labels[r][1])));
    }
    // The padding spaces are part of the text and have to match too.
    QVERIFY(s.canvas.HasText(75, 15, "  t + 1  "));
    QVERIFY(s.canvas.HasText(75, 38, "    Q    "));
    QVERIFY(s.canvas.HasText(44, 38, " Q "));
    QVERIFY(s.canvas.HasText(17, 38, "S "));
    QVERIFY(s.canvas.HasText(530, -2, "\xD2\xE8\xEF: RS"));
    QVERIFY(s.canvas.HasText(68, -2, "\xCF\xD2\xCF"));
  }

  // Whose worksheet it is: black, under the Karnaugh map, at every input count.
  void studentLineUnderTheMap() {
    for (int n = 1; n <= 3; ++n) {
      quorvane::ExerciseState state("/nonexistent");
      state.CurrentTrigger.InputCount = std::uint8_t(n);
      state.Student = {"Ivanov", "301", 17, "0123456789abcdef"};
      state.BeginExercise();
      RecordingCanvas canvas;
      quorvane::WorksheetDrawing(canvas, state).FormPaint();
      const Text* line = StudentLineOf(canvas);
      QVERIFY(line);
      QCOMPARE(line->text, std::string("Ivanov, 301, \xE2\xE0\xF0\xE8\xE0\xED\xF2 17"));
      QCOMPARE(line->color, quorvane::kBlack);
    }
    // Nobody named, or an example on view: no line.
    quorvane::ExerciseState state("/nonexistent");
    state.CurrentTrigger.InputCount = 2;
    state.BeginExercise();
    RecordingCanvas none;
    quorvane::WorksheetDrawing(none, state).FormPaint();
    QVERIFY(!StudentLineOf(none));
    // Here there is a name but an example on view; the case before had an exercise and no name. So
    // each condition is seen to suppress the line by itself.
    state.Student = {"Ivanov", "", 0, ""};
    state.BeginExample();
    RecordingCanvas example;
    quorvane::WorksheetDrawing(example, state).FormPaint();
    QVERIFY(!StudentLineOf(example));
  }

  // Too long for its strip (34 bytes at six pixels a byte), the name is cut with
  // "…" and the group and the variant stay whole; only when they alone leave no
  // room for a letter of the name is the line cut at its end.
  void longStudentLineCutsTheName_data() {
    // In CP1251 a letter is one byte, so lengths can be counted: in the second row 14 letters of
    // the name, the ellipsis and 19 bytes of group and variant with their commas make 34, or 204
    // pixels.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("line");
    QTest::newRow("fits") << "Ivanov Ivan"
                          << "301" << 17 << "Ivanov Ivan, 301, вариант 17";
    QTest::newRow("name and group and variant")
        << "Константинопольская-Преображенская Анна"
        << "ИУ6-34" << 7 << "Константинопол…, ИУ6-34, вариант 7";
    // With variant 0 the variant's words are left out and the room goes to the name, which keeps
    // 25 characters instead of 14.
    QTest::newRow("name and group") << "Константинопольская-Преображенская Анна"
                                    << "ИУ6-34" << 0 << "Константинопольская-Преоб…, ИУ6-34";
    QTest::newRow("name alone") << "Константинопольская-Преображенская Анна"
                                << "" << 0 << "Константинопольская-Преображенска…";
    // A 14th character would fit, but it is the space between the words and is dropped before the
    // ellipsis, so this line ends up at 33 characters.
    QTest::newRow("no space before the cut")
        << "Абвгдежзийклм Нопрстуфхцчш"
        << "ИУ6-34" << 7 << "Абвгдежзийклм…, ИУ6-34, вариант 7";
    // Group and variant with their commas take 45 characters, more than the 34 there are, so the
    // first 33 of the whole line stay and the ellipsis follows.
    QTest::newRow("the group leaves no room")
        << "Иванов"
        << "Группа с очень длинным названием" << 7 << "Иванов, Группа с очень длинным на…";
  }
  void longStudentLineCutsTheName() {
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(int, variant);
    QFETCH(QString, line);
    quorvane::ExerciseState state("/nonexistent");
    state.CurrentTrigger.InputCount = 3;
    state.Student = {Bytes(name), Bytes(group), variant, variant ? "0123456789abcdef" : ""};
    state.BeginExercise();
    RecordingCanvas canvas;
    quorvane::WorksheetDrawing(canvas, state).FormPaint();
    const Text* drawn = StudentLineOf(canvas);
    QVERIFY(drawn);
    QCOMPARE(quorvane::FromCp1251(drawn->text), line);
    QVERIFY(canvas.TextWidth(drawn->text) <= quorvane::kStudentLineWidth);
  }

  // With the worksheet's own font: the longest start of the name that leaves
  // room for the rest, which is there whole.
  void longStudentLineInTheWorksheetFont() {
    const QString name = QStringLiteral("Константинопольская-Преображенская Анна");
    const std::string tail = Bytes(QStringLiteral("…, ИУ6-34, вариант 7"));
    quorvane::ExerciseState state("/nonexistent");
    state.CurrentTrigger.InputCount = 2;
    state.Student = {Bytes(name), Bytes(QStringLiteral("ИУ6-34")), 7, "0123456789abcdef"};
    state.BeginExercise();
    QImage image(592, 434, QImage::Format_RGB32);
    QPainter painter(&image);
    // Set before drawing, because TextWidth measures with this font and the place of the cut
    // depends on it.
    painter.setFont(quorvane::WorksheetFont());
    PaintingRecorder canvas(painter);
    quorvane::WorksheetDrawing(canvas, state).FormPaint();
    const Text* drawn = StudentLineOf(canvas.recorded);
    QVERIFY(drawn);
    QVERIFY2(drawn->text.ends_with(tail), qPrintable(quorvane::FromCp1251(drawn->text)));
    // What stands before the tail must be an unchanged start of the name, and longer than ten
    // bytes so that a nearly empty remainder does not pass.
    const std::string kept = drawn->text.substr(0, drawn->text.size() - tail.size());
    QVERIFY(kept.size() > 10 && state.Student.name.starts_with(kept));
    QVERIFY(canvas.TextWidth(drawn->text) <= quorvane::kStudentLineWidth);
    // One more byte of the name, a whole letter in CP1251, would already be too wide. Together
    // with the check above this pins the cut to the longest start that fits.
    QVERIFY(canvas.TextWidth(state.Student.name.substr(0, kept.size() + 1) + tail) >
            quorvane::kStudentLineWidth);
  }

  void fullTableForThreeInputs() {
    Sheet s(3, 1);
    // Two heading rows and 16 value rows end at 10 + 18 * 23 = 424; four value columns and the
    // answer column end at 10 + 4 * 27 + 54 = 172.
    QVERIFY(s.canvas.HasLine(10, 424, 172, 424));
    QVERIFY(s.canvas.HasLine(172, 10, 172, 424));
    // Row 11 reads 1010, its characters 27 pixels apart.
    const int y = 23 * 11 + 38;
    // Rows count from one, so row 11 holds the number 10, binary 1010, at y = 291.
    QVERIFY(s.canvas.HasText(19, y, "1") && s.canvas.HasText(46, y, "0") &&
            s.canvas.HasText(73, y, "1") && s.canvas.HasText(100, y, "0"));
    QVERIFY(s.canvas.HasText(71, 38, "C "));
    QVERIFY(s.canvas.HasText(129, 15, "  t + 1  "));
  }

  void reducedTableForTwoInputs() {
    Sheet s(2, 2);
    // The reduced table starts 170 pixels further right and has no column for Q(t): two inputs of
    // 27 and the answer of 54 span 180 to 288.
    for (int x : {180, 207, 234, 288}) QVERIFY(s.canvas.HasLine(x, 10, x, 148));
    QVERIFY(s.canvas.HasLine(180, 148, 288, 148));
    QVERIFY(s.canvas.HasText(189, 23 * 3 + 38, "1") && s.canvas.HasText(216, 23 * 3 + 38, "0"));
    QVERIFY(s.canvas.HasText(245, 15, "  t + 1  "));
    QVERIFY(s.canvas.HasText(245, 38, "    Q    "));
  }

  void alphabetAndMatrix() {
    Sheet s(2, 4);
    QVERIFY(s.canvas.HasLine(359, 155, 583, 155));
    QVERIFY(s.canvas.HasLine(359, 201, 583, 201));
    QVERIFY(s.canvas.HasText(342, 181, "R"));
    // The fourth column counts as 3, so x = 168 + 7 + 380 = 555.
    QVERIFY(s.canvas.HasText(56 * 3 + 7 + 380, 140, "1"));  // second digit of "11"
    QVERIFY(s.canvas.HasLine(385, 33, 517, 33));
    QVERIFY(s.canvas.HasLine(517, 33, 517, 125));
    QVERIFY(s.canvas.HasText(344, 23 * 3 + 37, "--"));
    QVERIFY(s.canvas.HasText(477, 15, "R"));
    QVERIFY(s.canvas.HasText(325, 15, "Q(t) - Q(t+1)"));
  }

  void karnaughMap_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("n=1") << 1;
    QTest::newRow("n=3") << 3;
  }

  void karnaughMap() {
    QFETCH(int, n);
    Sheet s(n, 6);
    // The diagonal runs from the grid's corner up and to the left. Its ends must come in this
    // order, because HasLine takes a reversed line for another one.
    QVERIFY(s.canvas.HasLine(215, 285, 185, 255));
    if (n == 1) {
      // Two columns of 40 and two rows of 23: 215 + 80 = 295 and 285 + 46 = 331.
      QVERIFY(s.canvas.HasLine(215, 331, 295, 331));
      QVERIFY(s.canvas.HasLine(295, 285, 295, 331));
      QVERIFY(s.canvas.HasText(197, 291, "0") && s.canvas.HasText(197, 314, "1"));
      QVERIFY(s.canvas.HasText(226, 270, "0") && s.canvas.HasText(266, 270, "1"));
      QVERIFY(s.canvas.HasText(185, 275, "S"));
      QVERIFY(s.canvas.HasText(200, 255, "Q"));
    } else {
      QVERIFY(s.canvas.HasLine(215, 377, 375, 377));
      QVERIFY(s.canvas.HasLine(375, 285, 375, 377));
      QVERIFY(s.canvas.HasText(175, 275, "SR"));
      QVERIFY(s.canvas.HasText(200, 255, "CQ"));
      // Row 3 is labelled 11, column 4 is labelled 10.
      QVERIFY(s.canvas.HasText(197, 23 * 2 + 291, "1") && s.canvas.HasText(204, 23 * 2 + 291, "1"));
      // The labels run in Gray code, 00, 01, 11, 10, so that neighbours differ in one variable.
      // The fourth column starts 3 * 40 = 120 pixels after the first.
      QVERIFY(s.canvas.HasText(120 + 226, 270, "1") && s.canvas.HasText(120 + 233, 270, "0"));
    }
  }

  void finishedAndExampleBanner() {
    const std::string banner = "<<<\xCF\xD0\xC8\xCC\xC5\xD0>>>";
    Sheet finished(2, 8);
    Sheet example(2, 10);
    // Stages 8 and 10 share the two titles checked in the loop below; the banner is what tells
    // them apart.
    QCOMPARE(finished.canvas.CountText(banner), 0);
    QVERIFY(example.canvas.HasText(248, 400, banner));
    for (Sheet* s : {&finished, &example}) {
      QVERIFY(s->canvas.HasText(438, 393, "\xD4\xD3\xCD\xCA\xD6\xC8\xDF Q(t+1)"));
      QVERIFY(s->canvas.HasText(430, 252, "\xC3\xD0\xC0\xD4 \xCF\xC5\xD0\xC5\xD5\xCE\xC4\xCE\xC2"));
    }
    Sheet title(2, 0);
    QVERIFY(title.canvas.texts.empty() && title.canvas.lines.empty());
  }

  void emptyNameAndLongNames() {
    quorvane::ExerciseState state("/nonexistent");
    state.CurrentTrigger.InputCount = 3;
    // Bytes of 0xFF are negative in a signed char; the name must still come through whole, neither
    // shortened nor changed.
    state.CurrentTrigger.InputNames[0].Assign(std::string(255, '\xFF'));
    state.SetStage(StageNo(10));
    RecordingCanvas canvas;
    quorvane::WorksheetDrawing(canvas, state).FormPaint();
    QVERIFY(canvas.HasText(530, -2, "\xD2\xE8\xEF: "));
    QVERIFY(canvas.HasText(17, 38, std::string(255, '\xFF') + " "));
  }

  // The pixels of the rendered window: the grid of the full table for one input.
  void gridPixelsForOneInput() {
    testutil::TempLibrary lib;
    testutil::Program p(lib.Root());
    p.state.CurrentTrigger.InputCount = 1;
    p.main->show();
    p.state.SetStage(StageNo(1));
    const QImage image = p.main->RenderWorksheet();
    QCOMPARE(image.size(), QSize(592, 434));
    // The match is exact: a pixel smoothed to dark grey would not count as black.
    auto black = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
    for (int y : {10, 33, 56, 79, 102, 125, 148}) {
      QVERIFY2(black(12, y) && black(117, y), qPrintable(QString::number(y)));
      // The pixel below a line must not be black, which holds the lines to a thickness of one
      // pixel; the bottom line is exempt.
      QVERIFY(!black(12, y + 1) || y == 148);
    }
    // The last pixel of a line is left out: (118, 148) belongs to no horizontal line
    // and ends the right vertical line, so it stays unpainted.
    QVERIFY(!black(118, 148));
    QVERIFY(black(118, 147));
    for (int x : {10, 37, 64, 118}) QVERIFY(black(x, 11) && black(x, 140));
    QVERIFY(!black(91, 30));  // no line inside the answer column
  }

  // Painted piece by piece, as partial updates paint it, the sheet has the
  // pixels of one whole paint: nothing is left out near a piece's edge.
  void piecesPaintTheWholeSheet() {
    testutil::TempLibrary lib;
    testutil::Program p(lib.Root());
    p.main->show();
    p.state.CurrentTrigger = testutil::MakeRecord(testutil::ThreeInputCJK(), "SYNC\\10000.tgr");
    p.main->LoadAnswers(p.state.CurrentTrigger);
    p.state.BeginExample();
    // Taken after the last change of state, so the whole picture and the pieces show the same
    // sheet.
    const QImage whole = p.main->RenderWorksheet();
    QWidget* client = p.main->ClientArea();
    QImage pieces(whole.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the fill gives whatever the pieces miss a known colour.
    pieces.fill(Qt::white);
    // Steps of 37 and 29 cut 592 by 434 into 16 columns and 15 rows; the last row starts at 406
    // and has 28 pixels of sheet left. The target point equals the region's corner, so a piece
    // lands where it lies on the sheet.
    for (int y = 0; y < whole.height(); y += 29)
      for (int x = 0; x < whole.width(); x += 37)
        client->render(&pieces, QPoint(x, y), QRegion(x, y, 37, 29),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    QCOMPARE(pieces, whole);
  }
};

QTEST_MAIN(WorksheetDrawingTest)
#include "worksheet_drawing_test.moc"
