#pragma once
// The cells of the analysis worksheet: which cells each stage has for a
// trigger of n inputs, and where a cell's text lives in EnteredAnswers, in the
// record's AnswerSheet and in the progress file. Every walk over the cells of a
// stage or of the whole sheet goes through here, so a stage's shape is written
// down once.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/trigger_record.h"

namespace quorvane {

// A cell of the worksheet: its stage and its indices in the AnswerSheet field
// of that stage, in the field's own order (FullTable[first], Alphabet[first][second]
// = [transition][input], Matrix[first][second] = [input][transition],
// GraphArcs[first], Karnaugh[first][second] = [column][row]). An index that
// does not apply is -1: the formula has none; a matrix remark on a whole
// transition row has first -1. The head (stage 0) has a HeadField as first
// and, for an input's name, the input (0..2) as second.
struct AnswerCell {
  int stage = 0;
  int first = -1;
  int second = -1;
  bool operator==(const AnswerCell&) const = default;
};

enum HeadField : int { kHeadName = 0, kHeadGroup, kHeadInputCount, kHeadInputName };

// The stages of the analysis sheet, one answer group each.
inline constexpr int kSheetStages = 7;

// The most cells one stage has (the full table and the Karnaugh map of three inputs).
inline constexpr int kMaxStageCells = 16;

// The cells of one stage, in the order the stage counts them: rows top to
// bottom; the alphabet transition by transition, the matrix input by input and
// the map column by column.
class StageCells {
 public:
  const AnswerCell* begin() const { return m_cells.data(); }
  const AnswerCell* end() const { return m_cells.data() + m_size; }
  int size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const AnswerCell& operator[](int k) const { return m_cells[std::size_t(k)]; }
  void Add(const AnswerCell& cell) { m_cells[std::size_t(m_size++)] = cell; }

 private:
  std::array<AnswerCell, kMaxStageCells> m_cells{};
  int m_size = 0;
};

// The cells in use of stage k (1..kSheetStages) for n inputs; none for another
// k or for n outside 1..3.
StageCells CellsInUse(int k, int n);

// The same cells in the order the help and the box name them, the order the
// keyboard takes: the matrix and the graph transition by transition (0→0, 0→1,
// 1→0, 1→1), the Karnaugh map row by row; the other stages as CellsInUse.
StageCells CellsInReadingOrder(int k, int n);

// Every cell of the sheet, whatever the trigger uses: stage by stage, each in
// its stage's order (the cells in use of three inputs hold them all).
template <typename Visit>
void ForEachSheetCell(Visit visit) {
  for (int k = 1; k <= kSheetStages; ++k)
    for (const AnswerCell& cell : CellsInUse(k, 3)) visit(cell);
}

// Whether a cell of the sheet is in use for n inputs.
bool IsCellInUse(const AnswerCell& cell, int n);

// Whether the cell is one of the sheet's (a stage of it, indices in range).
bool IsSheetCell(const AnswerCell& cell);

// The cell's text as entered; "" for a cell that is not the sheet's.
std::string_view EnteredText(const EnteredAnswers& entered, const AnswerCell& cell);
// The cell's text, to read or change; the cell must be the sheet's.
const std::string& EnteredCell(const EnteredAnswers& entered, const AnswerCell& cell);
std::string& EnteredCell(EnteredAnswers& entered, const AnswerCell& cell);
// The cell's field in the record; the cell must be the sheet's.
const ShortString255& SheetField(const AnswerSheet& sheet, const AnswerCell& cell);
ShortString255& SheetField(AnswerSheet& sheet, const AnswerCell& cell);

// The cell's name in the progress file: "full3", "alphabet21" ([transition 2][input 1]),
// "matrix12" ([input 1][transition 2]), "arc4", "karnaugh34", "formula". The
// names follow the answer controls' (FullTableBox3 is full3).
std::string ProgressKey(const AnswerCell& cell);

// Every cell's text of the sheet, as the answer controls hold it once loaded.
EnteredAnswers AnswersAsEntered(const AnswerSheet& sheet);
// Every cell of the sheet takes the entered text, cut to 255 bytes; the bytes
// after each text stay, as stored files expect.
void StoreEnteredAnswers(const EnteredAnswers& entered, AnswerSheet& sheet);

}  // namespace quorvane
