#pragma once
// The frames of the worksheet — grids, titles, headers, row labels, input names —
// drawn by stage onto a Canvas, below the answer controls that sit in the cells.

#include "exercise/stage_model.h"
#include "mainwindow/canvas.h"

namespace quorvane {

// The strip of the student's line: under the Karnaugh map, above the Accept button.
inline constexpr int kStudentLineLeft = 176;
inline constexpr int kStudentLineTop = 378;
inline constexpr int kStudentLineWidth = 208;  // to x 384, where the graph's column starts

class WorksheetDrawing {
 public:
  WorksheetDrawing(Canvas& canvas, const ExerciseState& state);

  void FormPaint();
  void DrawGrid(int left, int top, int columns, int rows, int columnWidth, int rowHeight,
                int extraColumns);
  void DrawFullTable();
  void DrawReducedTable();
  void DrawAlphabetTable();
  void DrawTransitionMatrix();
  void DrawGraphTitle();
  void DrawKarnaughMap();
  void DrawFunctionTitle();
  // Whose worksheet it is, in the strip under the Karnaugh map that no cell
  // uses; a name too long for it is cut with "…".
  void DrawStudentLine();

 private:
  int N() const { return m_state.InputCount(); }
  std::string InputName(int i) const;  // 1-based
  void Text(int x, int y, std::string_view text, Rgb color);
  // Whether text fits the student's strip, and the start of text cut to it.
  bool Fits(const std::string& text) const;
  std::string CutToFit(std::string text, const std::string& tail) const;
  void DrawTransitionTable(int left, int titleX, const std::string& title, bool withState,
                           int headerOffset);

  Canvas& m_canvas;
  const ExerciseState& m_state;
};

}  // namespace quorvane
