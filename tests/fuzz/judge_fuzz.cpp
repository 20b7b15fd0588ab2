// The judge and its diagnosis on any stored record and any entered answers:
// never a crash, a verdict for every cell in use of the stage, an entry that
// holds the stored texts themselves judged right in every cell and given no line.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>

#include "analysis/answer_reading.h"
#include "analysis/derivation.h"
#include "analysis/diagnosis.h"
#include "analysis/dimensions.h"
#include "analysis/judge.h"
#include "analysis/notation.h"
#include "analysis/worksheet_check.h"
#include "fuzz_util.h"

using namespace quorvane;

namespace {

constexpr std::size_t kEnteredBytes = 260;  // a little past what a cell stores

int ExpectedCells(int k, int n) {
  switch (k) {
    case 1:
      return FullTableRows(n);
    case 2:
      return ReducedTableRows(n);
    case 3:
      return 4 * AlphabetRows(n);
    case 5:
      return 4;
    case 6:
      return KarnaughColumns(n) * KarnaughRows(n);
    case 7:
      return 1;
    default:
      return -1;  // the matrix may add remarks on whole rows
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::uint8_t flags = input.ConsumeIntegral<std::uint8_t>();
  const int k = input.ConsumeIntegralInRange(0, 8);
  EnteredAnswers entered;
  bool fits = true;
  auto take = [&](std::string& cell) {
    cell = input.ConsumeRandomLengthString(kEnteredBytes);
    fits = fits && cell.size() <= 255;
  };
  for (auto& cell : entered.FullTable) take(cell);
  for (auto& cell : entered.ReducedTable) take(cell);
  for (auto& row : entered.Alphabet)
    for (auto& cell : row) take(cell);
  for (auto& row : entered.Matrix)
    for (auto& cell : row) take(cell);
  for (auto& cell : entered.GraphArcs) take(cell);
  for (auto& column : entered.Karnaugh)
    for (auto& cell : column) take(cell);
  take(entered.Formula);
  std::string bytes = input.ConsumeRemainingBytesAsString();
  bytes.resize(kTriggerRecordSize, '\0');
  TriggerRecord stored;
  std::memcpy(&stored, bytes.data(), sizeof stored);
  if (!(flags & 1)) stored.InputCount = std::uint8_t(1 + stored.InputCount % 3);
  // Sometimes the stored worksheet is what was entered.
  const bool same = flags & 2;
  if (same) StoreEnteredAnswers(entered, stored.Answers);

  const StageJudgement judgement = JudgeStage(stored, k, entered);
  const int n = stored.InputCount;
  if (k < 1 || k > 7 || n < 1 || n > 3) {
    FUZZ_CHECK(judgement.cells.empty());
    return 0;
  }
  const int expected = ExpectedCells(k, n);
  if (expected >= 0) FUZZ_CHECK(int(judgement.cells.size()) == expected);
  FUZZ_CHECK(judgement.Count(Verdict::Right) + judgement.Count(Verdict::SameMeaning) +
                 judgement.Count(Verdict::Wrong) ==
             int(judgement.cells.size()));
  for (const CellVerdict& cell : judgement.cells) {
    FUZZ_CHECK(cell.cell.stage == k);
    if (same && fits) FUZZ_CHECK(cell.verdict == Verdict::Right);
  }

  // The diagnosis: at most three lines, each about cells judged not right, none
  // on a stage entered as stored.
  const std::vector<DiagnosisLine> lines = DiagnoseStage(stored, k, entered, judgement);
  FUZZ_CHECK(lines.size() <= std::size_t(kMaxDiagnosisLines));
  if (same && fits) FUZZ_CHECK(lines.empty());
  for (const DiagnosisLine& line : lines) {
    FUZZ_CHECK(!line.cells.empty());
    for (const AnswerCell& cell : line.cells)
      FUZZ_CHECK(std::any_of(
          judgement.cells.begin(), judgement.cells.end(),
          [&cell](const CellVerdict& v) { return v.cell == cell && v.verdict != Verdict::Right; }));
  }
  (void)DiagnoseEnteredWorksheet(stored, entered);

  // The readings the verdicts rest on, on the entered texts.
  const MatrixRowReading row =
      ReadMatrixRow(n, {entered.Matrix[0][0], entered.Matrix[1][0], entered.Matrix[2][0]});
  if (row.yields) {
    FUZZ_CHECK(row.variables <= kMaxRowVariables);
    for (const std::string& error : row.cellErrors) FUZZ_CHECK(error.empty());
  }
  std::vector<std::string> names = InputNamesOf(stored);
  names.push_back("Q");
  const ConditionReading formula = ReadCondition(entered.Formula, names);
  FUZZ_CHECK(formula.minterms.has_value() == formula.error.empty());
  const std::string read = FormulaAsRead(entered.Formula);
  FUZZ_CHECK(SplitVList(read) == SplitVList(entered.Formula));
  (void)ConditionNamesReadable(names);
  (void)TypedAs(Edit5Change, entered.Formula);
  return 0;
}
