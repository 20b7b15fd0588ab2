#pragma once
// The judge: whether an entered cell is right as stored, right in meaning but
// written otherwise, or wrong. The exercise's checking and the workbench's
// check both read answers by meaning through the functions here, so a student
// and the teacher's tool never disagree on what a cell means. Texts are bytes;
// nothing here throws for any text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/trigger_record.h"
#include "exercise/input_filters.h"

namespace quorvane {

enum class Verdict : std::uint8_t {
  Right,        // the same bytes (the formula: the same set of terms)
  SameMeaning,  // not Right, but means the same as the stored cell
  Wrong,
};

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

struct CellVerdict {
  AnswerCell cell;
  Verdict verdict = Verdict::Right;
};

struct StageJudgement {
  std::vector<CellVerdict> cells;  // every cell in use, in the order the stage counts them
  // The formula means the same as the stored one but has more terms or letters.
  bool formulaNotMinimal = false;

  int Count(Verdict verdict) const;
};

// Each cell in use of stage k (1..7) of the record's worksheet judged against
// what was entered. A stage outside 1..7, or a record whose InputCount is not
// 1..3, has no cells.
StageJudgement JudgeStage(const TriggerRecord& stored, int k, const EnteredAnswers& entered);

// A matrix row has its b-variables' assignments tried one by one; more
// variables than this make the row wrong without trying.
inline constexpr int kMaxRowVariables = 6;

// One transition's matrix row read by meaning.
struct MatrixRowReading {
  // Bit c for each input combination c (input 1 the highest digit) the row
  // yields over every assignment of its variables; unset when a cell does not
  // parse or the row has more than kMaxRowVariables variables.
  std::optional<std::uint8_t> yields;
  std::array<std::string, 3> cellErrors;  // why cell i does not parse, "" when it does
  int variables = 0;                      // distinct b-variables of the row's cells
};
MatrixRowReading ReadMatrixRow(int inputCount, const std::array<std::string_view, 3>& cells);

// A graph arc or the formula read by meaning over names (variable j is
// names[j], the first the highest digit of a minterm).
struct ConditionReading {
  std::optional<std::uint16_t> minterms;  // bit m set where the text is 1; unset: no parse
  std::string error;                      // why it does not parse
  // Terms and letters when the text is a plain sum of products.
  std::optional<std::pair<int, int>> size;
};
ConditionReading ReadCondition(std::string_view text, const std::vector<std::string>& names);

// The formula as its meaning is read: its terms joined by one "v" each, since
// the program takes the formula as a set of terms and empty ones do not count.
std::string FormulaAsRead(std::string_view text);

// Whether the field with this filter can hold the text as it is: an entry it
// would change (a bracket in an arc, a lower-case letter) is never right in meaning.
bool TypedAs(FilterResult (*filter)(std::string_view, int), std::string_view text);

// Names a condition can be read over: none empty, none holding an operator
// sign, none the start of another (so the parser tells them apart).
bool ConditionNamesReadable(const std::vector<std::string>& names);

}  // namespace quorvane
