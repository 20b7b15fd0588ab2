#pragma once
// The check of a stored worksheet against its full table, by meaning (read as
// the exercise's judge reads them). One wrong stored cell fails every student
// who answers right; this is what finds it.

#include <optional>
#include <vector>

#include "analysis/check_issue.h"
#include "data/trigger_record.h"

namespace quorvane {

struct CheckOptions {
  // The group of the folder holding the file, when it is known.
  std::optional<bool> synchronousFolder;
};

// Every inconsistency of the stored worksheet with its full table (errors),
// and answers that are right but not as the notation writes them (warnings).
std::vector<CheckIssue> CheckWorksheet(const TriggerRecord& record,
                                       const CheckOptions& options = {});
// The same for a worksheet being entered: the record's head with the entered
// answers stored as Accept would store them.
std::vector<CheckIssue> CheckEnteredWorksheet(const TriggerRecord& record,
                                              const EnteredAnswers& entered,
                                              const CheckOptions& options = {});

}  // namespace quorvane
