#pragma once
// The editor's fill from the full table: stages 2 to 7 derived from the full
// table the teacher entered, by the derivation, or the first
// reason why they cannot be, as data the window words in its own language.

#include <string>

#include "analysis/check_issue.h"
#include "data/trigger_record.h"

namespace quorvane {

struct TableFill {
  enum class Refusal : std::uint8_t {
    None,
    Finding,       // finding says why: the first of FullTableIssues, or an input name
    AllForbidden,  // every combination is "X": no transition to derive
  };
  Refusal refusal = Refusal::None;
  CheckIssue finding;
  EnteredAnswers derived;  // every stage's cells in use when refusal is None
};

// trigger gives the input count and names; fullTable the entered stage 1.
TableFill FillFromFullTable(const TriggerRecord& trigger, const std::string (&fullTable)[16]);

}  // namespace quorvane
