/*
 * Findings of the worksheet check are built and put into English here. AddIssue and AddError
 * append a finding with its cell, remark and two texts, and the caller then fills in labels,
 * detail, value or sizes through the returned reference. IssuePlace words the cell by its stage,
 * IssueText words the remark, and FormatIssue joins them. The fields a remark uses must be filled
 * before the finding is worded.
 */
#include "analysis/check_issue.h"

#include <algorithm>

#include "analysis/answer_reading.h"
#include "analysis/derivation.h"

namespace quorvane {

namespace {

// Indexed by the cell's stage, with 0 for the head and 1 to 7 for the stages.
constexpr const char* kStageNames[8] = {"head",   "full table", "reduced table", "alphabet",
                                        "matrix", "graph",      "Karnaugh map",  "formula"};
// These follow the order of GraphArcs, not of kTransitionNames: arc 1 is 1->1, while transition 1
// is 0->1.
constexpr const char* kGraphArcNames[4] = {"arc 0->1", "arc 1->1", "arc 0->0", "arc 1->0"};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

using Remark = CheckIssue::Remark;
using Severity = CheckIssue::Severity;

}  // namespace

CheckIssue& AddIssue(std::vector<CheckIssue>& issues, CheckIssue::Severity severity,
                     AnswerCell cell, CheckIssue::Remark remark, std::string_view stored,
                     std::string_view expected) {
  CheckIssue issue;
  issue.severity = severity;
  issue.cell = cell;
  issue.remark = remark;
  issue.stored = stored;
  issue.expected = expected;
  issues.push_back(std::move(issue));
  // The reference points into the vector, so the details must be set before the next finding is
  // added: growth may move the elements.
  return issues.back();
}

CheckIssue& AddError(std::vector<CheckIssue>& issues, AnswerCell cell, CheckIssue::Remark remark,
                     std::string_view stored, std::string_view expected) {
  return AddIssue(issues, Severity::Error, cell, remark, stored, expected);
}

std::string IssuePlace(const CheckIssue& issue) {
  const AnswerCell& c = issue.cell;
  // Clamping keeps the index inside kStageNames; a stage of 9 is worded as stage 7.
  const int stage = std::clamp(c.stage, 0, 7);
  // A label the finding lacks becomes empty text instead of an access past the end.
  auto label = [&issue](std::size_t k) {
    return k < issue.labels.size() ? issue.labels[k] : std::string();
  };
  auto transition = [](int t) {
    return std::string("transition ") + (t >= 0 && t < 4 ? kTransitionNames[t] : "?");
  };
  std::string cell;
  switch (stage) {
    case 0:
      cell = c.first == kHeadName        ? "name"
             : c.first == kHeadGroup     ? "group"
             : c.first == kHeadInputName ? "input " + std::to_string(c.second + 1)
                                         : "input count";
      break;
    case 1:
      // This remark is about two neighbouring rows with the same inputs. Indices start at 0, so
      // first = 4 reads "rows 5 and 6".
      cell = issue.remark == Remark::ForbiddenInOneState
                 ? "rows " + std::to_string(c.first + 1) + " and " + std::to_string(c.first + 2)
                 : "row " + std::to_string(c.first + 1);
      cell += " (" + label(0) + ")";
      break;
    case 2:
      cell = "row " + std::to_string(c.first + 1) + " (" + label(0) + ")";
      break;
    case 3:
      cell = transition(c.first) + ", input " + label(0);
      break;
    case 4:
      // The matrix is indexed input first, transition second, the reverse of the alphabet. A
      // negative first stands for the whole row, so no input is named.
      cell = transition(c.second);
      if (c.first >= 0) cell += ", input " + label(0);
      break;
    case 5:
      cell = c.first >= 0 && c.first < 4 ? kGraphArcNames[c.first] : "arc";
      break;
    case 6:
      cell = "column " + std::to_string(c.first + 1) + " (" + label(0) + "), row " +
             std::to_string(c.second + 1) + " (" + label(1) + ")";
      break;
    // The formula is a single cell, so its stage name is the whole place.
    default:
      break;
  }
  return cell.empty() ? kStageNames[stage] : std::string(kStageNames[stage]) + ", " + cell;
}

std::string IssueText(const CheckIssue& issue) {
  const std::string mismatch =
      "stored " + Quoted(issue.stored) + ", expected " + Quoted(issue.expected);
  switch (issue.remark) {
    case Remark::Differs:
      return mismatch;
    case Remark::NotAnOption:
      return "stored " + Quoted(issue.stored) + ", expected one of \"0\", \"1\", \"X\"";
    case Remark::ForbiddenInOneState:
      return "\"X\" in one state only: the reduced table has no answer for a combination "
             "forbidden in one state, so mark it in both or in neither";
    case Remark::InputCountOutOfRange:
      return "stored " + issue.stored + ", expected 1, 2 or 3";
    case Remark::Untypeable:
      // For a matrix cell an empty detail drops the words on what the field makes of the text; at
      // other stages it is quoted as "".
      return mismatch +
             (issue.detail.empty() && issue.cell.stage == 4
                  ? " (it cannot be typed)"
                  : " (it cannot be typed: the field turns it into " + Quoted(issue.detail) + ")");
    case Remark::Unparsable:
      return mismatch + " (it does not parse: " + issue.detail + ")";
    case Remark::WrongValue:
      // A value here is 0 or 1, so the table's value is its complement: a stored 1 is reported
      // against 0.
      return mismatch + " (it is " + std::to_string(issue.value) + " at " + issue.detail +
             ", where the table gives " + std::to_string(1 - issue.value) + ")";
    case Remark::RowYieldsOthers:
      return mismatch + " (the row yields " + issue.detail + ", the transition needs " +
             issue.detail2 + ")";
    case Remark::TooManyVariables:
      return std::to_string(issue.value) + " variables, more than the " +
             std::to_string(kMaxRowVariables) + " that can be tried";
    case Remark::InputNameUntypeable:
      return Quoted(issue.stored) +
             " cannot be typed into the graph and formula fields: " + issue.detail;
    case Remark::GroupDiffers:
      return "stored IsSynchronous " + issue.stored + ", expected " + issue.expected +
             " (the file is in " + (issue.expected == "1" ? "SYNC" : "ASYNC") + ")";
    case Remark::NotPlainSop:
      return "right, but not a plain sum of products; the notation writes " +
             Quoted(issue.expected);
    case Remark::NotMinimal:
      return "right, but not minimal: " + std::to_string(issue.storedSize.first) + " terms, " +
             std::to_string(issue.storedSize.second) + " letters, where " + Quoted(issue.expected) +
             " has " + std::to_string(issue.leastSize.first) + " and " +
             std::to_string(issue.leastSize.second);
    case Remark::OtherSpelling: {
      if (issue.cell.stage != 4) return "right, but the notation writes " + Quoted(issue.expected);
      std::string cells;
      // The expected cells of a matrix row come joined by ", " and are quoted one by one, so b1, 0
      // becomes "b1", "0". For the last cell comma is npos: substr then takes the whole rest, and
      // the loop ends after quoting it.
      for (std::string_view rest = issue.expected;;) {
        const std::size_t comma = rest.find(", ");
        cells += (cells.empty() ? "" : ", ") + Quoted(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 2);
      }
      return "right, but the notation writes " + cells;
    }
    case Remark::NameEmpty:
      return "empty: the chooser lists the trigger without a name";
    case Remark::NameTooLong:
      return Quoted(issue.stored) + " is longer than the " + std::to_string(issue.value) +
             " characters that fit beside the worksheet's heading";
  }
  // Each remark returns above; this covers a value outside the enumeration.
  return mismatch;
}

std::string FormatIssue(const CheckIssue& issue) {
  return (issue.severity == Severity::Warning ? "warning: " : "") + IssuePlace(issue) + ": " +
         IssueText(issue);
}

}  // namespace quorvane
