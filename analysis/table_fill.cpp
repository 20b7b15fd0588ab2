/*
 * Copies the typed stage 1 into a copy of the trigger's record and derives the later stages from
 * it, or stops at the first refusal, tested in this order: the table's issues, the input names, a
 * table without a single allowed row.
 */
#include "analysis/table_fill.h"

#include <algorithm>

#include "analysis/derivation.h"
#include "analysis/input_names.h"

namespace quorvane {

TableFill FillFromFullTable(const TriggerRecord& trigger, const std::string (&fullTable)[16]) {
  TableFill fill;
  TriggerRecord record = trigger;
  for (int r = 0; r < 16; ++r) record.Answers.FullTable[r].Assign(fullTable[r]);

  const std::vector<CheckIssue> issues = FullTableIssues(record);
  if (!issues.empty()) {
    fill.refusal = TableFill::Refusal::Finding;
    fill.finding = issues.front();
    return fill;
  }
  const std::vector<std::string> names = InputNamesOf(record);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::vector<std::string> others = names;
    // Erased by position, not by value, so a second input with the same name stays in the list
    // this one is judged against.
    others.erase(others.begin() + long(i));
    if (JudgeInputName(names[i], others).fault != InputNameFault::None) {
      fill.refusal = TableFill::Refusal::Finding;
      fill.finding.cell = {0, kHeadInputName, int(i)};
      fill.finding.remark = CheckIssue::Remark::InputNameUntypeable;
      fill.finding.stored = names[i];
      fill.finding.detail = InputNameProblem(names[i], others);
      return fill;
    }
  }
  const TransitionTable table = ReadFullTable(record);
  // Entries past Rows() lie outside this input count.
  if (std::all_of(table.next.begin(), table.next.begin() + table.Rows(),
                  [](NextState s) { return s == NextState::Forbidden; })) {
    fill.refusal = TableFill::Refusal::AllForbidden;
    return fill;
  }
  fill.derived = DeriveWorksheet(table, names);
  return fill;
}

}  // namespace quorvane
