/*
 * Checks a record's worksheet against answers derived afresh from its own full table and gathers
 * the differences as issues in one vector. CheckWorksheet takes the full table's issues first,
 * adds those of the head, and goes on to the later stages only if stage 1 can be derived from.
 * Cells with a single right spelling are compared through CompareCell, while matrix rows, graph
 * arcs and the formula are read for meaning, so a right answer written otherwise earns a warning
 * instead of an error. CheckEnteredWorksheet puts entered answers through the same check.
 */
#include "analysis/worksheet_check.h"

#include <algorithm>
#include <array>
#include <bit>

#include "analysis/answer_reading.h"
#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "analysis/input_filters.h"
#include "analysis/input_names.h"
#include "analysis/notation.h"
#include "analysis/sum_of_products.h"

namespace quorvane {

namespace {

// The worksheet draws "Тип: " and the name from x = 530 of a 592-pixel window.
constexpr std::size_t kNameRoom = 4;

using Remark = CheckIssue::Remark;
using Severity = CheckIssue::Severity;

// Cells compared as the program compares them, byte for byte.
void CompareCell(std::vector<CheckIssue>& issues, AnswerCell cell, std::vector<std::string> labels,
                 std::string_view stored, std::string_view expected) {
  if (stored != expected) AddError(issues, cell, Remark::Differs, stored, expected).labels = labels;
}

// An unnamed input is labelled by its number counted from 1, so index 1 without a name gives
// "input 2".
std::string InputLabel(const std::vector<std::string>& names, int i) {
  return names[i].empty() ? "input " + std::to_string(i + 1) : names[i];
}

// One arc or the formula with all it is judged by. The two views own no text, so the record and
// the derived answers must outlive the check.
struct ConditionCheck {
  AnswerCell cell;
  std::string_view stored;
  std::string_view expected;
  Sop minimal;
  std::vector<std::string> names;  // variable j
  // Bit r of both masks stands for combination r of the names. A bit clear in care leaves that
  // combination out of the comparison, whatever on says there.
  std::uint16_t on;
  std::uint16_t care;
  FilterResult (*filter)(std::string_view, int);
  bool termsAsSet;  // the formula is compared as a set of terms
};

// Read by meaning as the judge reads an entry, against the full table.
void CheckCondition(std::vector<CheckIssue>& issues, const ConditionCheck& c) {
  // The tests run from the gravest to the slightest and each one that fails returns, so a
  // condition gets at most one issue.
  if (!TypedAs(c.filter, c.stored)) {
    AddError(issues, c.cell, Remark::Untypeable, c.stored, c.expected).detail =
        c.filter(c.stored, int(c.stored.size())).text;
    return;
  }
  // The formula as the judge reads it: its terms as a set, a doubled "n" a slip.
  const ConditionReading reading = ReadCondition(
      c.termsAsSet ? FormulaAsRead(WithoutDoubleNegation(c.stored)) : std::string(c.stored),
      c.names);
  if (!reading.minterms) {
    AddError(issues, c.cell, Remark::Unparsable, c.stored, c.expected).detail = reading.error;
    return;
  }
  const int varCount = int(c.names.size());
  // A set bit marks a combination that counts and where the stored condition gives the other
  // value. With names A and B, a reading of 0110 against on = 0010 and a full care leaves 0100:
  // the lowest set bit is 2, reported as "AB = 10" with value 1.
  const std::uint16_t wrong = std::uint16_t((*reading.minterms ^ c.on) & c.care);
  if (wrong) {
    const int m = std::countr_zero(wrong);
    CheckIssue& issue = AddError(issues, c.cell, Remark::WrongValue, c.stored, c.expected);
    issue.detail = JoinedNames(c.names) + " = " + BinaryDigits(m, varCount);
    issue.value = (*reading.minterms >> m) & 1;
    return;
  }
  // The typeable cost is needed for a condition that always holds: its minimal sum is one term
  // without letters, but the shortest entry is AvnA, so the least is two terms and two letters.
  const SopCost least = TypeableCost(c.minimal);
  // The meaning is right by now, but without a size there is nothing to weigh against the least,
  // so the check ends with a warning.
  if (!reading.size) {
    AddIssue(issues, Severity::Warning, c.cell, Remark::NotPlainSop, c.stored, c.expected);
    return;
  }
  const SopCost cost{reading.size->first, reading.size->second};
  // Terms weigh before letters: 2 terms with 5 letters cost more than 2 with 4, but 3 terms with 3
  // letters cost more than either.
  if (cost > least) {
    CheckIssue& issue =
        AddIssue(issues, Severity::Warning, c.cell, Remark::NotMinimal, c.stored, c.expected);
    issue.storedSize = *reading.size;
    issue.leastSize = {least.terms, least.literals};
  } else if (c.termsAsSet ? !SameTermSet(c.stored, c.expected) : c.stored != c.expected) {
    // Right and no dearer than the least, yet not the derived text: for instance another cover of
    // equal cost. For the formula, a mere change in the order of terms does not count.
    AddIssue(issues, Severity::Warning, c.cell, Remark::OtherSpelling, c.stored, c.expected);
  }
}

// Bit c of the mask stands for combination c, so 0101 in binary over A and B gives "AB = 00, 10".
// An empty mask gives "nothing".
std::string CombinationList(std::uint8_t combinations, const std::vector<std::string>& names) {
  const int n = int(names.size());
  std::string text = JoinedNames(names) + " =";
  bool any = false;
  for (int c = 0; c < (1 << n); ++c) {
    if (!((combinations >> c) & 1)) continue;
    text += (any ? ", " : " ") + BinaryDigits(c, n);
    any = true;
  }
  return any ? text : "nothing";
}

std::string RowText(const std::string (&cells)[3], int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? ", " : "") + cells[i];
  return text;
}

// Judges each transition's cells as one row, since variables shared between cells decide together
// which combinations the row yields.
void CheckMatrix(std::vector<CheckIssue>& issues, const TriggerRecord& record,
                 const TransitionTable& table, const EnteredAnswers& derived,
                 const std::vector<std::string>& names) {
  const int n = table.inputCount;
  for (int t = 0; t < 4; ++t) {
    const std::uint8_t wanted = table.Combinations(t);
    auto add = [&](int i, Remark remark) -> CheckIssue& {
      CheckIssue& issue = AddError(issues, {4, i, t}, remark, record.Answers.Matrix[i][t].View(),
                                   derived.Matrix[i][t]);
      issue.labels = {InputLabel(names, i)};
      return issue;
    };
    std::array<std::string_view, 3> cells{};
    std::string storedCells[3], derivedCells[3];
    for (int i = 0; i < n; ++i) derivedCells[i] = derived.Matrix[i][t];
    bool readable = true;
    for (int i = 0; i < n; ++i) {
      cells[i] = record.Answers.Matrix[i][t].View();
      storedCells[i] = std::string(cells[i]);
      // A transition that no combination causes has nothing to yield, so its cells are compared
      // with the derived ones byte for byte and the row is not read.
      if (wanted == 0) {
        if (cells[i] != derived.Matrix[i][t]) add(i, Remark::Differs);
        readable = false;
      } else if (!TypedAs(editchange2, cells[i])) {
        add(i, Remark::Untypeable);
        readable = false;
      }
    }
    if (!readable) continue;
    const MatrixRowReading reading = ReadMatrixRow(n, cells);
    if (!reading.yields) {
      bool any = false;
      for (int i = 0; i < n; ++i) {
        if (reading.cellErrors[i].empty()) continue;
        add(i, Remark::Unparsable).detail = reading.cellErrors[i];
        any = true;
      }
      // No cell is at fault by itself, so the issue belongs to the whole row: input index -1, with
      // the number of variables as its value.
      if (!any)
        AddError(issues, {4, -1, t}, Remark::TooManyVariables, RowText(storedCells, n),
                 RowText(derivedCells, n))
            .value = reading.variables;
      continue;
    }
    bool spelledAsDerived = true;
    for (int i = 0; i < n; ++i) spelledAsDerived &= cells[i] == derived.Matrix[i][t];
    if (*reading.yields != wanted) {
      for (int i = 0; i < n; ++i) {
        // The fault lies in the row as a whole, but only cells spelled unlike the derived ones are
        // marked, each with both the yielded and the wanted combinations.
        if (cells[i] == derived.Matrix[i][t]) continue;
        CheckIssue& issue = add(i, Remark::RowYieldsOthers);
        issue.detail = CombinationList(*reading.yields, names);
        issue.detail2 = CombinationList(wanted, names);
      }
    } else if (!spelledAsDerived) {
      AddIssue(issues, Severity::Warning, {4, -1, t}, Remark::OtherSpelling,
               RowText(storedCells, n), RowText(derivedCells, n));
    }
  }
}

void CheckHead(std::vector<CheckIssue>& issues, const TriggerRecord& record,
               const std::vector<std::string>& names, const CheckOptions& options) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::vector<std::string> others = names;
    // The name itself is taken out, or it would be held against its own copy in the list.
    others.erase(others.begin() + long(i));
    const std::string problem = InputNameProblem(names[i], others);
    if (!problem.empty())
      AddError(issues, {0, kHeadInputName, int(i)}, Remark::InputNameUntypeable, names[i]).detail =
          problem;
  }
  if (options.synchronousFolder) {
    const int expected = *options.synchronousFolder ? 1 : 0;
    if (record.IsSynchronous != expected)
      AddError(issues, {0, kHeadGroup, -1}, Remark::GroupDiffers,
               std::to_string(record.IsSynchronous), std::to_string(expected));
  }
  // A name of exactly kNameRoom characters still passes; neither remark on the name is more than a
  // warning.
  if (record.Name.length == 0)
    AddIssue(issues, Severity::Warning, {0, kHeadName, -1}, Remark::NameEmpty);
  else if (record.Name.length > kNameRoom)
    AddIssue(issues, Severity::Warning, {0, kHeadName, -1}, Remark::NameTooLong, record.Name.View())
        .value = int(kNameRoom);
}

}  // namespace

std::vector<CheckIssue> CheckWorksheet(const TriggerRecord& record, const CheckOptions& options) {
  std::vector<CheckIssue> issues = FullTableIssues(record);
  const int n = record.InputCount;
  if (n < 1 || n > 3) return issues;
  const std::vector<std::string> names = InputNamesOf(record);
  CheckHead(issues, record, names, options);
  // Issues of the head carry stage 0 and do not stop the check; one on the full table does,
  // because every expected answer below is derived from that table.
  if (std::any_of(issues.begin(), issues.end(),
                  [](const CheckIssue& i) { return i.cell.stage == 1; }))
    return issues;  // nothing to derive from

  const TransitionTable table = ReadFullTable(record);
  const EnteredAnswers derived = DeriveWorksheet(table, names);
  const AnswerSheet& stored = record.Answers;

  for (const AnswerCell& cell : CellsInUse(2, n))
    CompareCell(issues, cell,
                {JoinedNames(names) + " = " + ReducedTableRowLabel(n, cell.first + 1)},
                SheetField(stored, cell).View(), EnteredCell(derived, cell));
  for (const AnswerCell& cell : CellsInUse(3, n))
    CompareCell(issues, cell, {InputLabel(names, cell.second)}, SheetField(stored, cell).View(),
                EnteredCell(derived, cell));
  CheckMatrix(issues, record, table, derived, names);

  // Q is added because the formula uses it as a variable. The one result governs arcs and formula
  // alike: if the names cannot be read, arcs are compared byte for byte and the formula as a set
  // of terms.
  const bool readable = ConditionNamesReadable(WithState(names));
  for (int a = 0; a < 4; ++a) {
    if (!readable) {
      CompareCell(issues, {5, a, -1}, {}, stored.GraphArcs[a].View(), derived.GraphArcs[a]);
      continue;
    }
    // An arc's condition must hold for exactly the combinations of its transition. Its care mask
    // therefore covers all of them: 15 for two inputs, 255 for three.
    const std::uint8_t on = table.Combinations(kArcTransition[a]);
    CheckCondition(issues, {{5, a, -1},
                            stored.GraphArcs[a].View(),
                            derived.GraphArcs[a],
                            MinimalSop(n, on, 0),
                            names,
                            on,
                            std::uint16_t((1u << (1 << n)) - 1),
                            Edit1Change,
                            false});
  }

  for (const AnswerCell& cell : CellsInUse(6, n))
    CompareCell(issues, cell,
                {KarnaughColumnHeading(n, record) + " = " + KarnaughColumnLabel(n, cell.first + 1),
                 KarnaughRowHeading(n, record) + " = " + KarnaughRowLabel(n, cell.second + 1)},
                SheetField(stored, cell).View(), EnteredCell(derived, cell));

  // Forbidden rows stay out of care, so the formula may take either value there, and the minimiser
  // gets them as free. Rows 0, 1, X, 1 give on = 1010 and care = 1011 in binary, row 0 being the
  // lowest bit.
  std::uint16_t on = 0, care = 0;
  for (int r = 0; r < table.Rows(); ++r) {
    if (table.next[r] == NextState::One) on |= std::uint16_t(1u << r);
    if (table.next[r] != NextState::Forbidden) care |= std::uint16_t(1u << r);
  }
  if (!readable) {
    if (!SameTermSet(stored.Formula.View(), derived.Formula))
      AddError(issues, {7, -1, -1}, Remark::Differs, stored.Formula.View(), derived.Formula);
  } else {
    CheckCondition(issues, {{7, -1, -1},
                            stored.Formula.View(),
                            derived.Formula,
                            MinimalSop(n + 1, on, std::uint16_t(~care)),
                            WithState(names),
                            on,
                            care,
                            Edit5Change,
                            true});
  }
  return issues;
}

// The answers are stored into a copy, so the caller's record stays as it was, while its full table
// answers are replaced along with the rest before anything is derived.
std::vector<CheckIssue> CheckEnteredWorksheet(const TriggerRecord& record,
                                              const EnteredAnswers& entered,
                                              const CheckOptions& options) {
  TriggerRecord filled = record;
  StoreEnteredAnswers(entered, filled.Answers);
  return CheckWorksheet(filled, options);
}

}  // namespace quorvane
