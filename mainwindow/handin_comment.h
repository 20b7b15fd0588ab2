#pragma once
// The comment an exported worksheet carries: what is on it, for the teacher's
// quorvane-trigger handins.

#include <QDateTime>
#include <string>

#include "exercise/stage_model.h"

namespace quorvane {

// The "key=value" lines for the worksheet as state has it at time now.
std::string HandinComment(const ExerciseState& state, const QDateTime& now);

}  // namespace quorvane
