#pragma once
// A finding of the worksheet check, as data, and its wording in English for the
// command-line tool; the program words the same findings in Russian.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analysis/judge.h"

namespace quorvane {

struct CheckIssue {
  enum class Severity : std::uint8_t { Error, Warning };
  enum class Remark : std::uint8_t {
    // Errors.
    Differs,               // stored differs from expected, compared byte for byte
    NotAnOption,           // a full-table cell other than "0", "1", "X"
    ForbiddenInOneState,   // full-table rows first and first+1; labels[0]: the inputs' values
    InputCountOutOfRange,  // stored: the count
    Untypeable,            // the field would change it; detail: what it makes of it (or "")
    Unparsable,            // detail: the parser's reason
    WrongValue,            // detail: the combination ("CTQ = 010"); value: stored's value there
    RowYieldsOthers,       // detail: what the row yields; detail2: what the transition needs
    TooManyVariables,      // a whole matrix row (stored, expected: its cells); value: its variables
    InputNameUntypeable,   // stored: the name; detail: why
    GroupDiffers,          // stored, expected: IsSynchronous
    // Warnings: right, but not as the notation writes it.
    NotPlainSop,
    NotMinimal,     // storedSize against leastSize, {terms, letters}
    OtherSpelling,  // a whole matrix row: stored and expected are its cells joined by ", "
    NameEmpty,
    NameTooLong,  // stored: the name; value: the characters that fit
  };
  Severity severity = Severity::Error;
  AnswerCell cell;  // cell.stage 1..7; 0 for the head (name, group, input names)
  Remark remark = Remark::Differs;
  std::string stored;
  std::string expected;
  // The worksheet's labels of the cell: the inputs' values of a table row
  // ("CTQ = 010"), the input's name of an alphabet or matrix cell, a Karnaugh
  // cell's column and row ("Q = 1", "CT = 11").
  std::vector<std::string> labels;
  std::string detail, detail2;
  int value = 0;
  std::pair<int, int> storedSize{}, leastSize{};
};

// Appends a finding and returns it for the details.
CheckIssue& AddIssue(std::vector<CheckIssue>& issues, CheckIssue::Severity severity,
                     AnswerCell cell, CheckIssue::Remark remark, std::string_view stored = {},
                     std::string_view expected = {});
CheckIssue& AddError(std::vector<CheckIssue>& issues, AnswerCell cell, CheckIssue::Remark remark,
                     std::string_view stored = {}, std::string_view expected = {});

// The place in English: "matrix, transition 0->0, input S".
std::string IssuePlace(const CheckIssue& issue);
// The remark in English: "stored \"b1\", expected \"0\"".
std::string IssueText(const CheckIssue& issue);
// "place: remark", warnings with "warning: " in front.
std::string FormatIssue(const CheckIssue& issue);

}  // namespace quorvane
