/*
 * Judges the cells a student entered for one worksheet stage against the stored record and
 * collects a verdict per cell in a StageJudgement. JudgeStage picks the method by stage: matrix
 * rows, graph arcs and the formula are first matched as written and then by meaning, while the
 * other stages are compared byte for byte. For the comparison by meaning, both texts are read into
 * the set of input combinations they cover, and equal sets earn SameMeaning. Nothing is kept
 * between calls, and the record and the entries are only read.
 */
#include "analysis/judge.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "analysis/answer_reading.h"
#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "analysis/notation.h"

namespace quorvane {

namespace {

// No stored text is longer, and an entry that is (an edit box takes 32767
// characters) is never read: its nesting could run the parser out of stack.
constexpr std::size_t kMaxReadBytes = 255;

bool Readable(std::string_view entered) { return entered.size() <= kMaxReadBytes; }

// No trimming or case folding: a stray space makes the cell Wrong.
Verdict ByBytes(const ShortString255& stored, std::string_view entered) {
  return stored.View() == entered ? Verdict::Right : Verdict::Wrong;
}

// An arc is read over the inputs alone, but a formula may also name the state.
std::vector<std::string> FormulaNames(const TriggerRecord& record) {
  return WithState(InputNamesOf(record));
}

// Full-table rows in use marked forbidden: the formula is free there.
std::uint16_t ForbiddenRows(const TriggerRecord& record) {
  // Bit r stands for table row r + 1, so X in the seventh and eighth rows gives 0x00C0. Three
  // inputs use 16 rows, which just fills the type.
  std::uint16_t rows = 0;
  for (int r = 0; r < FullTableRows(record.InputCount); ++r)
    if (record.Answers.FullTable[r].View() == "X") rows |= std::uint16_t(1u << r);
  return rows;
}

Verdict JudgeArc(const TriggerRecord& record, int arc, std::string_view entered) {
  const ShortString255& stored = record.Answers.GraphArcs[arc];
  // Comes first so that an exact copy is Right even when the names or the text cannot be read.
  if (stored.View() == entered) return Verdict::Right;
  const std::vector<std::string> names = InputNamesOf(record);
  if (!ConditionNamesReadable(names)) return Verdict::Wrong;
  if (!Readable(entered) || !TypedAs(Edit1Change, entered)) return Verdict::Wrong;
  const ConditionReading reference = ReadCondition(stored.View(), names);
  const ConditionReading reading = ReadCondition(entered, names);
  // The reference must be tested for a value first: two empty optionals compare equal, so two
  // unreadable texts would otherwise pass as the same meaning. Forbidden combinations are not
  // masked out here, unlike in the formula.
  return reference.minterms && reading.minterms == reference.minterms ? Verdict::SameMeaning
                                                                      : Verdict::Wrong;
}

void JudgeMatrix(const TriggerRecord& record, const EnteredAnswers& entered,
                 StageJudgement& judgement) {
  const int n = record.InputCount;
  const auto& stored = record.Answers.Matrix;
  // Verdicts by [input][transition]; a row is judged as a whole.
  Verdict verdicts[3][4] = {};
  // Cells that match byte for byte are never written below and keep the zero value of Verdict, so
  // Right has to be that value. This holds even in a row that is wrong as a whole.
  for (int t = 0; t < 4; ++t) {
    bool allRight = true;
    for (int i = 0; i < n; ++i) allRight &= stored[i][t].View() == entered.Matrix[i][t];
    if (allRight) continue;
    std::array<std::string_view, 3> storedRow{}, enteredRow{};
    for (int i = 0; i < n; ++i) {
      storedRow[i] = stored[i][t].View();
      enteredRow[i] = entered.Matrix[i][t];
    }
    // One overlong or untypable cell spoils the whole row, since the cells are read together.
    bool typed = true;
    for (int i = 0; i < n; ++i)
      typed &= Readable(enteredRow[i]) && TypedAs(editchange2, enteredRow[i]);
    const auto reference = ReadMatrixRow(n, storedRow).yields;
    // Cells of a row may share variables, so whole rows are compared, not single cells.
    const bool same = typed && reference && ReadMatrixRow(n, enteredRow).yields == reference;
    for (int i = 0; i < n; ++i)
      if (stored[i][t].View() != entered.Matrix[i][t])
        verdicts[i][t] = same ? Verdict::SameMeaning : Verdict::Wrong;
  }
  for (const AnswerCell& cell : CellsInUse(4, n))
    judgement.cells.push_back({cell, verdicts[cell.first][cell.second]});
}

void JudgeFormula(const TriggerRecord& record, std::string_view entered,
                  StageJudgement& judgement) {
  const ShortString255& stored = record.Answers.Formula;
  CellVerdict cell{{7, -1, -1}, Verdict::Right};
  // A match here is Right before any parsing or length check.
  if (!SameTermSet(stored.View(), entered)) {
    cell.verdict = Verdict::Wrong;
    const std::vector<std::string> names = FormulaNames(record);
    if (ConditionNamesReadable(names) && Readable(entered) && TypedAs(Edit5Change, entered)) {
      // A doubled "n" is a slip of the pen, as it is in an arc.
      const ConditionReading reference =
          ReadCondition(FormulaAsRead(WithoutDoubleNegation(stored.View())), names);
      const ConditionReading reading =
          ReadCondition(FormulaAsRead(WithoutDoubleNegation(entered)), names);
      // With forbidden rows 0x00C0 the mask is 0xFF3F, so the two formulas may differ in those two
      // rows. This needs minterm r to mean full-table row r + 1.
      const std::uint16_t care = std::uint16_t(~ForbiddenRows(record));
      const bool sameFunction = reference.minterms && reading.minterms &&
                                (*reference.minterms & care) == (*reading.minterms & care);
      // The same function with no greater size is SameMeaning. A larger one stays Wrong but raises
      // the flag, so it can be told apart from a wrong function: against two terms, three are too
      // many.
      if (sameFunction && reference.size && reading.size) {
        // Terms first, then letters, as the workbench counts a formula's cost.
        if (*reading.size <= *reference.size)
          cell.verdict = Verdict::SameMeaning;
        else
          judgement.formulaNotMinimal = true;
      }
    }
  }
  judgement.cells.push_back(cell);
}

}  // namespace

// Counts cells, not rows: one wrong matrix row can add up to three.
int StageJudgement::Count(Verdict verdict) const {
  return int(std::count_if(cells.begin(), cells.end(),
                           [verdict](const CellVerdict& c) { return c.verdict == verdict; }));
}

StageJudgement JudgeStage(const TriggerRecord& stored, int k, const EnteredAnswers& entered) {
  StageJudgement judgement;
  const int n = stored.InputCount;
  // No cells are judged for such a count, which also keeps the three-input arrays of JudgeMatrix
  // within bounds.
  if (n < 1 || n > 3) return judgement;
  switch (k) {
    case 4:
      JudgeMatrix(stored, entered, judgement);
      break;
    case 5:
      for (const AnswerCell& cell : CellsInUse(k, n))
        judgement.cells.push_back({cell, JudgeArc(stored, cell.first, EnteredText(entered, cell))});
      break;
    case 7:
      JudgeFormula(stored, entered.Formula, judgement);
      break;
    default:
      for (const AnswerCell& cell : CellsInUse(k, n))
        judgement.cells.push_back(
            {cell, ByBytes(SheetField(stored.Answers, cell), EnteredText(entered, cell))});
      break;
  }
  return judgement;
}

}  // namespace quorvane
