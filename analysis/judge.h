#pragma once
// The judge: whether an entered cell is right as stored, right in meaning but
// written otherwise, or wrong. Answers are read by meaning through
// answer_reading.h, as the worksheet check reads them. Texts are bytes;
// nothing here throws for any text.

#include <cstdint>
#include <vector>

#include "analysis/answer_cells.h"
#include "data/trigger_record.h"

namespace quorvane {

enum class Verdict : std::uint8_t {
  Right,        // the same bytes (the formula: the same set of terms)
  SameMeaning,  // not Right, but means the same as the stored cell
  Wrong,
};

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
