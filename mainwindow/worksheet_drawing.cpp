/*
 * Draws the fixed parts of the worksheet, its grids, titles and labels, at literal coordinates on
 * a Canvas. FormPaint is the entry: it turns the stage into the number of parts to show and calls
 * the Draw methods in stage order, which work through DrawGrid and Text. Texts are Windows-1251,
 * one byte a character, and cutting or indexing them relies on that. The student line is the one
 * text measured and shortened to fit.
 */
#include "mainwindow/worksheet_drawing.h"

#include <string>

#include "analysis/dimensions.h"

namespace quorvane {

namespace {
// Windows-1251 bytes of the fixed texts.
const std::string kPtp = "\xCF\xD2\xCF";  // ПТП
const std::string kStp = "\xD1\xD2\xCF";  // СТП
const std::string kMatrixTitle =          // МАТРИЦА ПЕРЕХОДОВ
    "\xCC\xC0\xD2\xD0\xC8\xD6\xC0 \xCF\xC5\xD0\xC5\xD5\xCE\xC4\xCE\xC2";
const std::string kGraphTitle =
    "\xC3\xD0\xC0\xD4 \xCF\xC5\xD0\xC5\xD5\xCE\xC4\xCE\xC2";  // ГРАФ ПЕРЕХОДОВ
const std::string kKarnaughTitle = "\xCA\xC0\xD0\xD2\xC0 \xCA\xC0\xD0\xCD\xCE";  // КАРТА КАРНО
const std::string kFunctionTitle = "\xD4\xD3\xCD\xCA\xD6\xC8\xDF Q(t+1)";  // ФУНКЦИЯ Q(t+1)
const std::string kType = "\xD2\xE8\xEF: ";                                // Тип:
const std::string kExample = "<<<\xCF\xD0\xC8\xCC\xC5\xD0>>>";             // <<<ПРИМЕР>>>
const std::string kEllipsis = "\x85";                                      // …
// Shared by the grids and the row labels, but some offsets have it built in as a number: the
// tables' second header line at 38 is 15 + 23. Changing it means changing those too.
constexpr int kRowHeight = 23;
}  // namespace

WorksheetDrawing::WorksheetDrawing(Canvas& canvas, const ExerciseState& state)
    : m_canvas(canvas), m_state(state) {}

// Takes i from 1 to N(), while the array starts at 0.
std::string WorksheetDrawing::InputName(int i) const {
  return m_state.CurrentTrigger.InputNames[i - 1].Str();
}

void WorksheetDrawing::Text(int x, int y, std::string_view text, Rgb color) {
  m_canvas.TextOut(x, y, text, color);
}

void WorksheetDrawing::FormPaint() {
  const StageId stage = m_state.Stage;
  // A record that is not a worksheet (no inputs) has nothing to draw.
  if (stage.IsNone() || N() < 1 || N() > 3) return;
  // Done and an example show every stage.
  const int shown = stage.IsChecked() ? stage.Number() : m_state.CurrentExercise().StageCount();
  DrawFullTable();
  Text(530, -2, kType + m_state.CurrentTrigger.Name.Str(), kBlack);
  // The parts add up: with shown at 4, both tables, the alphabet table and the matrix are drawn,
  // and the graph title and what follows are not.
  if (shown >= 2) DrawReducedTable();
  if (shown >= 3) DrawAlphabetTable();
  if (shown >= 4) DrawTransitionMatrix();
  if (shown >= 5) DrawGraphTitle();
  if (shown >= 6) DrawKarnaughMap();
  if (shown >= 7) DrawFunctionTitle();
  if (stage.IsExample()) Text(248, 400, kExample, kBlack);
  if (m_state.Exercising && !m_state.EditingRecord && !stage.IsExample()) DrawStudentLine();
}

void WorksheetDrawing::DrawStudentLine() {
  const StudentWork& student = m_state.Student;
  std::string line = student.Line();
  if (line.empty()) return;
  if (!Fits(line)) {
    // The name gives way, never the group or the variant's number; only when
    // those alone leave no room is the line cut at its end.
    StudentWork rest = student;
    // Without the name, Line() gives what must survive the cut.
    rest.name.clear();
    const std::string tail = rest.Line().empty() ? std::string() : ", " + rest.Line();
    // Testing the ellipsis and tail alone first guarantees that CutToFit can reach a fitting line,
    // at worst with the whole name gone. An empty name has nothing to give, so the line itself is
    // cut.
    line = !student.name.empty() && Fits(kEllipsis + tail) ? CutToFit(student.name, tail)
                                                           : CutToFit(line, std::string());
  }
  Text(kStudentLineLeft, kStudentLineTop, line, kBlack);
}

bool WorksheetDrawing::Fits(const std::string& text) const {
  return m_canvas.TextWidth(text) <= kStudentLineWidth;
}

// The longest start of text that fits the strip with "…" and tail after it.
std::string WorksheetDrawing::CutToFit(std::string text, const std::string& tail) const {
  while (!text.empty() && !Fits(text + kEllipsis + tail)) text.pop_back();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Text may be empty by now; the result is then the ellipsis and the tail, whether or not they
  // fit.
  return text + kEllipsis + tail;
}

// The last column is widened by extraColumns column widths, with no line inside it. With left 10,
// four columns of 27 and one extra, the vertical lines stand at 10, 37, 64, 91 and 145.
void WorksheetDrawing::DrawGrid(int left, int top, int columns, int rows, int columnWidth,
                                int rowHeight, int extraColumns) {
  const int right = left + columnWidth * (columns + extraColumns);
  for (int k = 0; k <= rows; ++k)
    m_canvas.Line(left, top + k * rowHeight, right, top + k * rowHeight);
  for (int k = 0; k <= columns; ++k) {
    const int x = k == columns ? right : left + k * columnWidth;
    m_canvas.Line(x, top, x, top + rows * rowHeight);
  }
}

// The two transition tables share one layout: n input columns (the full table
// adds a Q(t) column) and the answer column, two header rows, then the data
// rows labelled in binary. headerOffset is where the answer column begins.
void WorksheetDrawing::DrawTransitionTable(int left, int titleX, const std::string& title,
                                           bool withState, int headerOffset) {
  const int n = N();
  // One digit column for each input, and one more for Q(t) in the full table.
  const int digits = n + (withState ? 1 : 0);
  const int rows = withState ? FullTableRows(n) : ReducedTableRows(n);
  m_canvas.SetBrushColor(kSilver);
  Text(titleX, -2, title, kBlue);
  // The two rows added are the header lines, and the extra width makes the answer column double.
  // Data row r has its upper line at 10 + 23 * (r + 1), so row 1 starts at 56 and its text at 61.
  DrawGrid(left, 10, digits + 1, rows + 2, 27, kRowHeight, 1);
  Text(left + 7, 15, "  t  ", kRed);
  Text(left + headerOffset + 11, 15, "  t + 1  ", kRed);
  for (int i = 1; i <= n; ++i) Text(left + 27 * (i - 1) + 7, 38, InputName(i) + " ", kRed);
  if (withState) Text(left + 27 * n + 7, 38, " Q ", kRed);
  Text(left + 27 * digits + 11, 38, "    Q    ", kRed);
  for (int r = 1; r <= rows; ++r) {
    // The label needs at least as many characters as there are digit columns, since each is drawn
    // in its own cell.
    const std::string label = withState ? FullTableRowLabel(n, r) : ReducedTableRowLabel(n, r);
    for (int c = 1; c <= digits; ++c)
      Text(left + 27 * (c - 1) + 9, kRowHeight * r + 38, label.substr(c - 1, 1), kBlack);
  }
}

void WorksheetDrawing::DrawFullTable() {
  DrawTransitionTable(10, 68, kPtp, /*withState=*/true, m_state.FullTableHeaderOffset);
}

void WorksheetDrawing::DrawReducedTable() {
  // Even with three inputs the full table ends at x = 10 + 27 * 6 = 172, clear of this one at 180.
  DrawTransitionTable(180, 236, kStp, /*withState=*/false, m_state.ReducedTableHeaderOffset);
}

void WorksheetDrawing::DrawAlphabetTable() {
  const int n = N();
  // Inputs run down and the four transitions across; the matrix of stage 4 has them the other way
  // round.
  DrawGrid(359, 155, 4, n, 56, kRowHeight, 0);
  for (int i = 1; i <= n; ++i) Text(342, 158 + kRowHeight * (i - 1), InputName(i), kRed);
  for (int t = 1; t <= 4; ++t)
    for (int c = 1; c <= 2; ++c)
      Text(56 * (t - 1) + 7 * (c - 1) + 380, 140, std::string(1, TransitionLabels[t - 1][c - 1]),
           kBlack);
}

void WorksheetDrawing::DrawTransitionMatrix() {
  const int n = N();
  DrawGrid(385, 33, n, 4, 66, kRowHeight, 0);
  Text(390, -2, kMatrixTitle, kBlue);
  for (int t = 1; t <= 4; ++t)
    for (int c = 1; c <= 2; ++c)
      Text(17 * (c - 1) + 336, kRowHeight * (t - 1) + 37,
           std::string(1, TransitionLabels[t - 1][c - 1]), kBlack);
  // Fills the gap between the two label characters, which stand 17 apart at 336 and 353.
  for (int t = 1; t <= 4; ++t) Text(344, kRowHeight * (t - 1) + 37, "--", kBlack);
  Text(325, 15, "Q(t) - Q(t+1)", kRed);
  for (int i = 1; i <= n; ++i) Text(411 + 66 * (i - 1), 15, InputName(i), kRed);
}

void WorksheetDrawing::DrawGraphTitle() { Text(430, 252, kGraphTitle, kBlue); }

void WorksheetDrawing::DrawKarnaughMap() {
  const int n = N();
  const int columns = KarnaughColumns(n);
  const int rows = KarnaughRows(n);
  // The grid's corner (215, 285) is also where the slanted line ends that parts the row variables
  // from the column variables.
  DrawGrid(215, 285, columns, rows, 40, kRowHeight, 0);
  Text(250, 252, kKarnaughTitle, kBlue);
  m_canvas.Line(215, 285, 185, 255);
  // One input labels the rows alone; with two or three, the first two share the rows, and the text
  // starts further left to make room.
  Text(n == 1 ? 185 : 175, 275, n == 1 ? InputName(1) : InputName(1) + InputName(2), kRed);
  // Q always belongs to the columns, joined by the third input when there is one.
  Text(200, 255, n == 3 ? InputName(3) + "Q" : std::string("Q"), kRed);
  for (int r = 1; r <= rows; ++r) {
    // Half the row count equals the number of label digits only for 2 rows (1 digit) and 4 rows (2
    // digits); 8 rows would ask for 4 digits instead of 3.
    const std::string label = KarnaughRowLabel(n, r);
    for (int c = 1; c <= rows / 2; ++c)
      Text(7 * (c - 1) + 197, kRowHeight * (r - 1) + 291, label.substr(c - 1, 1), kBlack);
  }
  for (int k = 1; k <= columns; ++k) {
    // The same halving gives the digits here. They stand 7 apart within columns of 40, so a
    // two-digit label of column 2 is drawn at 266 and 273.
    const std::string label = KarnaughColumnLabel(n, k);
    for (int c = 1; c <= columns / 2; ++c)
      Text(40 * (k - 1) + 7 * (c - 1) + 226, 270, label.substr(c - 1, 1), kBlack);
  }
}

void WorksheetDrawing::DrawFunctionTitle() { Text(438, 393, kFunctionTitle, kBlue); }

}  // namespace quorvane
