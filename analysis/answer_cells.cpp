/*
 * Ties a worksheet cell, given as a stage with up to two indices, to the extents of its stage and
 * to the string that holds its text. A table with one entry per stage gives the extents for n
 * inputs; listing cells, checking ranges and building progress keys read that table, while a
 * single switch picks the field in either kind of sheet. The reference accessors check nothing
 * themselves, so their cell has to come from CellsInUse or pass IsSheetCell first.
 */
#include "analysis/answer_cells.h"

#include <algorithm>

#include "analysis/derivation.h"
#include "analysis/dimensions.h"

namespace quorvane {

namespace {

// Each stage's field: its name in the progress file and its extent for n inputs.
struct StageShape {
  const char* key;
  int (*firsts)(int n);
  int (*seconds)(int n);  // nullptr for a field of one index
};

// Serves as a marker: the code compares the pointer with None and returns before calling it, since
// a loop over 0 firsts would yield no formula cell.
int None(int) { return 0; }
int Four(int) { return 4; }
int FullRows(int n) { return FullTableRows(n); }
int ReducedRows(int n) { return ReducedTableRows(n); }
int Inputs(int n) { return AlphabetRows(n); }
int MapColumns(int n) { return KarnaughColumns(n); }
int MapRows(int n) { return KarnaughRows(n); }

// Indexed by stage - 1, so the order here must match the case numbers in FieldOf.
constexpr StageShape kShapes[kSheetStages] = {
    {"full", FullRows, nullptr}, {"reduced", ReducedRows, nullptr},
    {"alphabet", Four, Inputs},  {"matrix", Inputs, Four},
    {"arc", Four, nullptr},      {"karnaugh", MapColumns, MapRows},
    {"formula", None, nullptr},
};

bool ValidCount(int n) { return n >= 1 && n <= 3; }

}  // namespace

StageCells CellsInUse(int k, int n) {
  StageCells cells;
  if (k < 1 || k > kSheetStages || !ValidCount(n)) return cells;
  const StageShape& shape = kShapes[k - 1];
  if (shape.firsts == None) {  // the formula: one cell, no index
    cells.Add({k, -1, -1});
    return cells;
  }
  for (int first = 0; first < shape.firsts(n); ++first) {
    if (!shape.seconds) {
      cells.Add({k, first, -1});
      continue;
    }
    for (int second = 0; second < shape.seconds(n); ++second) cells.Add({k, first, second});
  }
  return cells;
}

bool IsSheetCell(const AnswerCell& cell) {
  if (cell.stage < 1 || cell.stage > kSheetStages) return false;
  const StageShape& shape = kShapes[cell.stage - 1];
  if (shape.firsts == None) return cell.first == -1 && cell.second == -1;
  if (cell.first < 0 || cell.first >= shape.firsts(3)) return false;
  if (!shape.seconds) return cell.second == -1;
  return cell.second >= 0 && cell.second < shape.seconds(3);
}

StageCells CellsInReadingOrder(int k, int n) {
  const StageCells cells = CellsInUse(k, n);
  std::array<AnswerCell, kMaxStageCells> ordered{};
  std::copy(cells.begin(), cells.end(), ordered.begin());
  // The factor is larger than any index of a two-index stage, so the major index decides and the
  // minor one breaks ties. In stage 4, {4, 2, 0} gets key 2 and {4, 0, 1} gets 16: transition 0 is
  // finished before transition 1 starts.
  const auto key = [k](const AnswerCell& c) {
    if (k == 4 || k == 6) return c.second * kMaxStageCells + c.first;  // by row on the sheet
    // With kArcTransition = {1, 3, 0, 2} the arcs come out as 2, 0, 3, 1.
    if (k == 5) return kArcTransition[c.first];
    return c.first * kMaxStageCells + c.second;
  };
  // Sorting stops at cells.size() because the tail holds default cells, whose first of -1 would
  // index kArcTransition out of range.
  std::stable_sort(ordered.begin(), ordered.begin() + cells.size(),
                   [&key](const AnswerCell& a, const AnswerCell& b) { return key(a) < key(b); });
  StageCells result;
  for (int i = 0; i < cells.size(); ++i) result.Add(ordered[std::size_t(i)]);
  return result;
}

bool IsCellInUse(const AnswerCell& cell, int n) {
  if (!IsSheetCell(cell) || !ValidCount(n)) return false;
  const StageShape& shape = kShapes[cell.stage - 1];
  if (shape.firsts == None) return true;
  return cell.first < shape.firsts(n) && (!shape.seconds || cell.second < shape.seconds(n));
}

namespace {

// The one place that knows which field of the sheet a cell is; Sheet is
// EnteredAnswers or AnswerSheet, const or not.
template <typename Sheet>
auto& FieldOf(Sheet& s, const AnswerCell& c) {
  switch (c.stage) {
    case 1:
      return s.FullTable[c.first];
    case 2:
      return s.ReducedTable[c.first];
    case 3:
      return s.Alphabet[c.first][c.second];
    case 4:
      return s.Matrix[c.first][c.second];
    case 5:
      return s.GraphArcs[c.first];
    case 6:
      return s.Karnaugh[c.first][c.second];
    // Stage 7, but also any number outside 1..7, so an unchecked cell lands on the formula.
    default:
      return s.Formula;
  }
}

}  // namespace

std::string_view EnteredText(const EnteredAnswers& entered, const AnswerCell& cell) {
  if (!IsSheetCell(cell)) return {};
  return FieldOf(entered, cell);
}

const std::string& EnteredCell(const EnteredAnswers& entered, const AnswerCell& cell) {
  return FieldOf(entered, cell);
}

std::string& EnteredCell(EnteredAnswers& entered, const AnswerCell& cell) {
  return FieldOf(entered, cell);
}

const ShortString255& SheetField(const AnswerSheet& sheet, const AnswerCell& cell) {
  return FieldOf(sheet, cell);
}

ShortString255& SheetField(AnswerSheet& sheet, const AnswerCell& cell) {
  return FieldOf(sheet, cell);
}

std::string ProgressKey(const AnswerCell& cell) {
  if (!IsSheetCell(cell)) return {};
  std::string key = kShapes[cell.stage - 1].key;
  // Indices are written from 1 and those of -1 are left out: {1, 15, -1} becomes "full16".
  if (cell.first >= 0) key += std::to_string(cell.first + 1);
  if (cell.second >= 0) key += std::to_string(cell.second + 1);
  return key;
}

EnteredAnswers AnswersAsEntered(const AnswerSheet& sheet) {
  EnteredAnswers entered;
  ForEachSheetCell(
      [&](const AnswerCell& cell) { EnteredCell(entered, cell) = SheetField(sheet, cell).Str(); });
  return entered;
}

// Assign keeps the bytes after each new text, as stored files expect.
void StoreEnteredAnswers(const EnteredAnswers& entered, AnswerSheet& sheet) {
  // Cells the trigger does not use are written too, unlike in StoreDerived, and an empty entry
  // makes the field's text empty.
  ForEachSheetCell(
      [&](const AnswerCell& cell) { SheetField(sheet, cell).Assign(EnteredText(entered, cell)); });
}

}  // namespace quorvane
