#pragma once
// The judge: whether an entered cell is right as stored, right in meaning but
// written otherwise, or wrong. Answers are read by meaning through
// answer_reading.h, as the worksheet check reads them. Texts are bytes;
// nothing here throws for any text.

#include <cstdint>
#include <vector>

#include "data/trigger_record.h"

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

}  // namespace quorvane
