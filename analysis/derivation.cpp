/*
 * Works out all worksheet stages from the full transition table and writes them back into a
 * record. ReadFullTable throws on the first finding of FullTableIssues, so a table it returns has
 * 1 to 3 inputs and forbids an input combination in both states or in neither; DeriveWorksheet
 * relies on both without testing them. Table rows become bit masks, the masks become matrix rows
 * and conditions, and StoreDerived copies the texts into the cells in use.
 */
#include "analysis/derivation.h"

#include "analysis/answer_cells.h"
#include "analysis/dimensions.h"
#include "analysis/matrix_derivation.h"
#include "analysis/notation.h"
#include "analysis/sum_of_products.h"

namespace quorvane {

namespace {

constexpr int kGrayValue[4] = {0, 1, 3, 2};  // GrayLabels as numbers

using Remark = CheckIssue::Remark;

}  // namespace

const char* NextStateText(NextState state) {
  switch (state) {
    case NextState::Zero:
      return "0";
    case NextState::One:
      return "1";
    case NextState::Forbidden:
      return "X";
  }
  return "";
}

// A transition number packs both states: t >> 1 is Q before and t & 1 is Q after, so t = 2 is
// 1->0. The row is the combination with Q as the lowest bit: c = 5 with Q = 1 is row 11.
std::uint8_t TransitionTable::Combinations(int t) const {
  const NextState wanted = (t & 1) ? NextState::One : NextState::Zero;
  const int q = t >> 1;
  std::uint8_t combinations = 0;
  for (int c = 0; c < (1 << inputCount); ++c)
    if (next[(c << 1) | q] == wanted) combinations |= std::uint8_t(1u << c);
  return combinations;
}

std::vector<CheckIssue> FullTableIssues(const TriggerRecord& record) {
  std::vector<CheckIssue> issues;
  const int n = record.InputCount;
  if (n < 1 || n > 3) {
    AddError(issues, {0, kHeadInputCount, -1}, Remark::InputCountOutOfRange, std::to_string(n));
    return issues;
  }
  const auto& cells = record.Answers.FullTable;
  const std::string names = JoinedNames(InputNamesOf(record));
  for (int r = 0; r < FullTableRows(n); ++r) {
    const std::string_view text = cells[r].View();
    if (text != "0" && text != "1" && text != "X")
      AddError(issues, {1, r, -1}, Remark::NotAnOption, text).labels = {
          names + "Q = " + FullTableRowLabel(n, r + 1)};
  }
  // Rows r and r + 1 share their inputs and differ in Q, so r / 2 is the input combination.
  for (int r = 0; r < FullTableRows(n); r += 2) {
    if ((cells[r].View() == "X") != (cells[r + 1].View() == "X"))
      AddError(issues, {1, r, -1}, Remark::ForbiddenInOneState).labels = {
          names + " = " + ReducedTableRowLabel(n, r / 2 + 1)};
  }
  return issues;
}

TransitionTable ReadFullTable(const TriggerRecord& record) {
  const std::vector<CheckIssue> issues = FullTableIssues(record);
  if (!issues.empty()) throw DerivationError(FormatIssue(issues.front()));
  TransitionTable table;
  table.inputCount = record.InputCount;
  for (int r = 0; r < table.Rows(); ++r) {
    const std::string_view text = record.Answers.FullTable[r].View();
    // FullTableIssues has left only three texts, so the last branch can only be "X".
    table.next[r] = text == "0"   ? NextState::Zero
                    : text == "1" ? NextState::One
                                  : NextState::Forbidden;
  }
  return table;
}

EnteredAnswers DeriveWorksheet(const TransitionTable& table,
                               const std::vector<std::string>& inputNames) {
  const int n = table.inputCount;
  EnteredAnswers sheet;
  std::uint16_t on = 0, forbidden = 0;
  for (int r = 0; r < table.Rows(); ++r) {
    sheet.FullTable[r] = NextStateText(table.next[r]);
    if (table.next[r] == NextState::One) on |= std::uint16_t(1u << r);
    if (table.next[r] == NextState::Forbidden) forbidden |= std::uint16_t(1u << r);
  }
  for (int j = 0; j < (1 << n); ++j) {
    // Testing q0 alone is enough for "X", as a forbidden combination is forbidden in both states.
    // Next states 0 then 1 repeat Q(t); 1 then 0 invert it.
    const NextState q0 = table.next[2 * j], q1 = table.next[2 * j + 1];
    if (q0 == NextState::Forbidden)
      sheet.ReducedTable[j] = "X";
    else if (q0 == q1)
      sheet.ReducedTable[j] = NextStateText(q0);
    else
      sheet.ReducedTable[j] = q1 == NextState::One ? "Q(t)" : "nQ(t)";
  }
  // Runs on across the four transitions: if the first row uses two variables, the second starts at
  // 3.
  int nextVariable = 1;
  for (int t = 0; t < 4; ++t) {
    const std::uint8_t combinations = table.Combinations(t);
    for (int c = 0; c < (1 << n); ++c) {
      if (!((combinations >> c) & 1)) continue;
      // Each combination adds one digit to every input's text, so position j across the inputs
      // spells one combination. For n = 3, c = 4 adds 1, 0 and 0.
      for (int i = 0; i < n; ++i) sheet.Alphabet[t][i] += ((c >> (n - 1 - i)) & 1) ? '1' : '0';
    }
    const MatrixRow row = DeriveMatrixRow(n, combinations, nextVariable);
    nextVariable += row.variables;
    for (int i = 0; i < n; ++i) sheet.Matrix[i][t] = row.cells[i];
  }
  // Forbidden combinations are absent from these sets and 0 is passed for them; only the formula
  // below hands them over.
  for (int a = 0; a < 4; ++a)
    sheet.GraphArcs[a] =
        SpellCondition(MinimalSop(n, table.Combinations(kArcTransition[a]), 0), inputNames);
  // Karnaugh rows stand for inputs 1 (and 2); columns for input 3 (if any) and Q.
  const int columnBits = n == 3 ? 2 : 1;
  // Row bits sit above column bits: for n = 3, c = 2 and r = 1 give (1 << 2) | 3 = 7, that is
  // inputs 0, 1, 1 and Q = 1.
  for (int c = 0; c < KarnaughColumns(n); ++c)
    for (int r = 0; r < KarnaughRows(n); ++r)
      sheet.Karnaugh[c][r] =
          NextStateText(table.next[(kGrayValue[r] << columnBits) | kGrayValue[c]]);
  sheet.Formula = SpellCondition(MinimalSop(n + 1, on, forbidden), WithState(inputNames));
  return sheet;
}

std::vector<std::string> InputNamesOf(const TriggerRecord& record) {
  std::vector<std::string> names;
  for (int i = 0; i < record.InputCount && i < 3; ++i) names.push_back(record.InputNames[i].Str());
  return names;
}

// The record's own InputCount picks the cells, so `derived` must be made for the same count; a
// count outside 1..3 writes nothing.
void StoreDerived(const EnteredAnswers& derived, TriggerRecord& record) {
  for (int k = 1; k <= kSheetStages; ++k)
    for (const AnswerCell& cell : CellsInUse(k, record.InputCount))
      SheetField(record.Answers, cell).Assign(EnteredCell(derived, cell));
}

}  // namespace quorvane
