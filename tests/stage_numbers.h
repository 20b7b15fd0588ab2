#pragma once
// Tests name the analysis's stages by the numbers its files keep: 0 the title
// page, 1..7, 8 done, 10 an example.

#include <ostream>

#include "exercise/exercise.h"

inline quorvane::StageId StageNo(int number) {
  return quorvane::AnalysisExercise().StageOfNumber(number).value_or(quorvane::StageId());
}
inline int Number(quorvane::StageId stage) {
  return quorvane::AnalysisExercise().FileNumber(stage);
}

namespace quorvane {
// How a failed expectation shows a stage.
inline void PrintTo(StageId stage, std::ostream* os) { *os << "stage " << Number(stage); }
}  // namespace quorvane
