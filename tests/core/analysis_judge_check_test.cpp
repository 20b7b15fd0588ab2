// The worksheet check and the exercise's judge agree on every cell of every
// shipped trigger: an entry the judge calls wrong is one the check, finding it
// stored in that cell, reports as an error (or, for the formula, as not
// minimal or not a plain sum), and the other way round.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "analysis/judge.h"
#include "analysis/notation.h"
#include "analysis/worksheet_check.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "exercise/stage_model.h"

namespace quorvane {
namespace {

using Remark = CheckIssue::Remark;

// The path is fixed by a build macro, so the test finds the triggers whatever directory it is run
// from.
const std::string kLibrary = std::string(QUORVANE_SOURCE_DIR) + "/library";

std::vector<TriggerRecord> ShippedTriggers() {
  std::vector<TriggerRecord> records;
  for (const char* folder : {"ASYNC", "SYNC"}) {
    for (const std::string& path : ListTriggers(kLibrary, folder).paths) {
      // A fresh record for each file, so nothing from the trigger loaded before can remain in it.
      TriggerRecord record;
      LoadTriggerRecord(kLibrary, path, record);
      records.push_back(record);
    }
  }
  return records;
}

// Returns a reference into the given answers, so assigning to it enters the text. The meaning of
// first and second changes with the stage: the alphabet is indexed by transition and then input,
// the matrix by input and then transition, the Karnaugh map by column and then row. Callers here
// pass stages 2 to 7, so the default stands for the formula, which has no indexes.
std::string& CellOf(EnteredAnswers& e, const AnswerCell& c) {
  switch (c.stage) {
    case 2:
      return e.ReducedTable[c.first];
    case 3:
      return e.Alphabet[c.first][c.second];
    case 4:
      return e.Matrix[c.first][c.second];
    case 5:
      return e.GraphArcs[c.first];
    case 6:
      return e.Karnaugh[c.first][c.second];
    default:
      return e.Formula;
  }
}

std::vector<std::string> Terms(const std::string& text) { return SplitVList(text); }

// Puts a "v" between terms but not before the first: {"S", "nRQ"} gives "SvnRQ", and an empty list
// gives an empty text.
std::string JoinV(const std::vector<std::string>& terms) {
  std::string text;
  for (const std::string& t : terms) text += (text.empty() ? "" : "v") + t;
  return text;
}

// Literals of a term over one-letter names: "nCQ" -> "nC", "Q".
std::string LettersReversed(const std::string& term) {
  std::vector<std::string> literals;
  for (std::size_t i = 0; i < term.size(); ++i) {
    // An "n" takes the next letter with it, and the i++ inside substr skips that letter. For "nCQ"
    // the pieces are "nC" and "Q", and the result is "QnC". Without the pairing the reversed text
    // would negate another letter.
    if (term[i] == 'n' && i + 1 < term.size())
      literals.push_back(term.substr(i++, 2));
    else
      literals.push_back(term.substr(i, 1));
  }
  std::reverse(literals.begin(), literals.end());
  std::string out;
  for (const std::string& l : literals) out += l;
  return out;
}

// Every product of up to all the letters, each plain, negated or absent.
std::vector<std::string> AllTerms(const std::vector<std::string>& names) {
  std::vector<std::string> terms;
  // Three states for each name give 3 to the power of the number of names, so two names make 9
  // codes.
  int count = 1;
  for (std::size_t k = 0; k < names.size(); ++k) count *= 3;
  // Starts at 1 because code 0 is the product with all letters absent, which would be an empty
  // text.
  for (int code = 1; code < count; ++code) {
    std::string term;
    // Reads the code as digits in base 3, lowest first: 0 leaves the letter out, 1 takes it plain,
    // 2 negates it. For names C and T, code 5 has the digits 2 and 1 and gives "nCT".
    for (int j = 0, c = code; j < int(names.size()); ++j, c /= 3)
      if (c % 3) term += (c % 3 == 2 ? "n" : "") + names[j];
    terms.push_back(term);
  }
  return terms;
}

// Builds entries of three kinds from the stored text: the same meaning spelled differently, a
// changed meaning, and texts that may not be readable. The judge and the check have to agree on
// them, so no expected verdict is listed here.
std::vector<std::string> ConditionCandidates(const std::string& stored,
                                             const std::vector<std::string>& names) {
  std::vector<std::string> out = AllTerms(names);
  std::vector<std::string> terms = Terms(stored);
  // Turns round the order of the terms only; the loop below turns round the letters inside each
  // term.
  std::vector<std::string> reversed(terms.rbegin(), terms.rend());
  out.push_back(JoinV(reversed));
  std::vector<std::string> lettersReversed;
  for (const std::string& t : terms) lettersReversed.push_back(LettersReversed(t));
  out.push_back(JoinV(lettersReversed));
  // An extra product may widen the condition or add nothing to it. The second kind is what brings
  // out the remark that a formula is not minimal.
  for (const std::string& extra : AllTerms(names)) out.push_back(stored + "v" + extra);
  // Leaves out the first term. With a single term nothing would remain, so that case is skipped.
  if (terms.size() > 1) out.push_back(JoinV({terms.begin() + 1, terms.end()}));
  // The empty prefix is deliberate in its effect: it adds the stored text itself, unchanged.
  for (const char* odd : {"", "Z", "(", "*"}) out.push_back(odd + stored);
  out.push_back("nn" + stored);
  out.push_back(stored + "QT");
  out.push_back(stored + "v");
  // A condition that is true for all inputs, for example "SvnS".
  out.push_back(names[0] + "vn" + names[0]);
  return out;
}

// Fixed texts first, readable and unreadable, then variations on the stored cell. Brackets or a
// doubled "n" round a single variable keep its meaning, while one "n" reverses it. The last entry
// uses seven variables to reach the limit on how many are tried.
std::vector<std::string> MatrixCandidates(const std::string& stored) {
  std::vector<std::string> out = {"0",
                                  "1",
                                  "b1",
                                  "b2",
                                  "b3",
                                  "nb1",
                                  "b1b2",
                                  "nb1b2",
                                  "b1vb2",
                                  "b3vb4",
                                  "b9",
                                  "(b1",
                                  "b1v",
                                  "",
                                  "B1",
                                  "b1 ",
                                  "n" + stored,
                                  "(" + stored + ")",
                                  stored + "v0",
                                  "nn" + stored,
                                  "b1vb2vb3vb4vb5vb6vb7"};
  return out;
}

// What the worksheet check says about one cell, reduced to the flags that can be compared with a
// verdict.
struct CheckView {
  bool error = false;          // an error on the cell (or on its whole matrix row)
  bool formulaRemark = false;  // the formula: not minimal or not a plain sum
  bool notMinimal = false;
};

CheckView CheckOf(const TriggerRecord& record, const EnteredAnswers& entered,
                  const AnswerCell& cell) {
  CheckView view;
  for (const CheckIssue& issue : CheckEnteredWorksheet(record, entered)) {
    if (issue.cell.stage != cell.stage) continue;
    // The check can report on a matrix row as a whole, with first set to -1 and second naming the
    // transition. Such an issue concerns each cell of that row, so it has to count here, or an
    // error found only for the row would be missed.
    const bool here = issue.cell == cell || (cell.stage == 4 && issue.cell.first == -1 &&
                                             issue.cell.second == cell.second);
    if (!here) continue;
    if (issue.severity == CheckIssue::Severity::Error) view.error = true;
    // For the formula these two remarks count as a complaint whatever their severity, so they are
    // gathered apart from the errors.
    if (cell.stage == 7 &&
        (issue.remark == Remark::NotMinimal || issue.remark == Remark::NotPlainSop))
      view.formulaRemark = true;
    // Adds to the flag instead of setting it, so a later issue on the same formula cannot clear
    // it.
    view.notMinimal |= cell.stage == 7 && issue.remark == Remark::NotMinimal;
  }
  return view;
}

// Counts the comparisons made, so that the main test can tell agreement from loops that had
// nothing to compare.
int g_compared = 0;

// Takes the answers by value: each call alters one cell of its own copy, and the caller's stored
// answers stay as they were for the next candidate.
void Agree(const TriggerRecord& record, EnteredAnswers entered, const AnswerCell& cell,
           const std::string& text) {
  // A stored text holds up to 255 characters, so a longer candidate is cut to what a record could
  // contain before either side sees it.
  CellOf(entered, cell) = text.substr(0, 255);
  const StageJudgement judgement = JudgeStage(record, cell.stage, entered);
  const auto found = std::find_if(judgement.cells.begin(), judgement.cells.end(),
                                  [&](const CellVerdict& v) { return v.cell == cell; });
  // Ends only this call if the judge did not return the cell; the iterator is dereferenced below.
  ASSERT_NE(found, judgement.cells.end());
  const CheckView check = CheckOf(record, entered, cell);
  const std::string where = record.Name.Str() + " stage " + std::to_string(cell.stage) + " cell " +
                            std::to_string(cell.first) + "," + std::to_string(cell.second) + " \"" +
                            text + "\"";
  ++g_compared;
  // An entry judged right may still carry a formula remark, because the stored formula itself may
  // not be minimal. One that is right only in meaning may carry neither an error nor a remark, and
  // a wrong one must have at least one of them.
  if (found->verdict == Verdict::Right) {
    EXPECT_FALSE(check.error) << where;
  } else if (found->verdict == Verdict::SameMeaning) {
    EXPECT_FALSE(check.error || check.formulaRemark) << where;
  } else {
    EXPECT_TRUE(check.error || check.formulaRemark) << where;
  }
  // Compared outside the branches, so the flag must also stay off where the formula is right and
  // in the stages before it.
  EXPECT_EQ(judgement.formulaNotMinimal, check.notMinimal) << where;
}

TEST(JudgeAgreement, EveryCellOfEveryShippedTrigger) {
  const std::vector<TriggerRecord> records = ShippedTriggers();
  // Stops if the library did not yield its seven triggers, since the loops below would pass on an
  // empty list.
  ASSERT_EQ(records.size(), 7u);
  for (const TriggerRecord& record : records) {
    const int n = record.InputCount;
    const EnteredAnswers stored = AnswersAsEntered(record.Answers);
    // A copy of the input names that grows later: the arcs are tried with the inputs alone.
    std::vector<std::string> names = InputNamesOf(record);
    for (int r = 0; r < ReducedTableRows(n); ++r)
      for (const char* option : {"0", "1", "X", "Q(t)", "nQ(t)", "q(t)"})
        Agree(record, stored, {2, r, -1}, option);
    for (int t = 0; t < 4; ++t)
      for (int i = 0; i < n; ++i)
        for (const char* digits : {"", "0", "1", "01", "10", "001", "010", "011", "000011"})
          Agree(record, stored, {3, t, i}, digits);
    for (int i = 0; i < n; ++i)
      for (int t = 0; t < 4; ++t)
        for (const std::string& text : MatrixCandidates(stored.Matrix[i][t]))
          Agree(record, stored, {4, i, t}, text);
    for (int a = 0; a < 4; ++a)
      for (const std::string& text : ConditionCandidates(stored.GraphArcs[a], names))
        Agree(record, stored, {5, a, -1}, text);
    // Column before row, the order in which the answers and the judge's cells are indexed.
    for (int c = 0; c < KarnaughColumns(n); ++c)
      for (int r = 0; r < KarnaughRows(n); ++r)
        for (const char* option : {"0", "1", "X"}) Agree(record, stored, {6, c, r}, option);
    // Added only after the arcs are done, because the formula may use the state and an arc may
    // not.
    names.push_back("Q");
    for (const std::string& text : ConditionCandidates(stored.Formula, names))
      Agree(record, stored, {7, -1, -1}, text);
  }
  // A lower bound and not an exact count, so candidates can be added without changing it.
  EXPECT_GT(g_compared, 2000);
}

// A whole matrix row entered otherwise: the variables renumbered, or too many.
TEST(JudgeAgreement, WholeMatrixRows) {
  for (const TriggerRecord& record : ShippedTriggers()) {
    const int n = record.InputCount;
    for (int t = 0; t < 4; ++t) {
      // Two changes to a full row. The first puts a 2 after each "b", which keeps different
      // variables different and so keeps the meaning. The second adds a product of seven new
      // variables, more than the reader tries.
      for (const std::function<std::string(const std::string&)>& change :
           std::vector<std::function<std::string(const std::string&)>>{
               [](const std::string& cell) {
                 std::string out;
                 for (char c : cell) out += c == 'b' ? "b2" : std::string(1, c);  // b1 -> b21
                 return out;
               },
               [](const std::string& cell) { return cell + "vb11b12b13b14b15b16b17"; }}) {
        EnteredAnswers entered = AnswersAsEntered(record.Answers);
        // The whole row is changed before judging, because its cells share variables: renumbering
        // one cell alone could break the link between two inputs.
        for (int i = 0; i < n; ++i) entered.Matrix[i][t] = change(entered.Matrix[i][t]);
        const StageJudgement judgement = JudgeStage(record, 4, entered);
        const auto issues = CheckEnteredWorksheet(record, entered);
        for (int i = 0; i < n; ++i) {
          // Renumbering leaves a constant such as "0" untouched. A cell that still reads as stored
          // is judged right by itself, even when an error is reported for its row, so the two
          // sides cannot be compared there.
          if (entered.Matrix[i][t] == record.Answers.Matrix[i][t].View()) continue;
          const auto verdict = std::find_if(judgement.cells.begin(), judgement.cells.end(),
                                            [&](const CellVerdict& v) {
                                              return v.cell == AnswerCell{4, i, t};
                                            });
          // Looks for an error on this cell or on its row as a whole; either one corresponds to a
          // wrong verdict.
          const bool error = std::any_of(issues.begin(), issues.end(), [&](const CheckIssue& x) {
            return x.severity == CheckIssue::Severity::Error && x.cell.stage == 4 &&
                   x.cell.second == t && (x.cell.first == i || x.cell.first == -1);
          });
          EXPECT_EQ(verdict->verdict == Verdict::Wrong, error)
              << record.Name.Str() << " row " << t << " " << entered.Matrix[i][t];
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorvane
