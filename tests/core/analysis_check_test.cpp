/*
 * Checks that the worksheet check reports what is wrong, and no more. Each case starts from a
 * hand-worked record of analysis_cases.h, which must itself give no issue, then changes a few
 * cells or head fields and compares the issues that come back. The parameterized suites cover
 * planted errors, answers that are right but spelled otherwise, and input names; the single tests
 * cover the head, unused cells, and the text and data of an issue. The tests share no state, since
 * each builds its own record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/derivation.h"
#include "analysis/input_names.h"
#include "analysis/worksheet_check.h"
#include "analysis_cases.h"

namespace quorvane {
namespace {

using test::RecordOf;
using test::Worked;
using Severity = CheckIssue::Severity;

// One issue to a line, used as the failure message so that a wrong count shows what was found.
std::string Listed(const std::vector<CheckIssue>& issues) {
  std::string text;
  for (const CheckIssue& issue : issues) text += "\n  " + FormatIssue(issue);
  return text;
}

// Keeps the order of the issues, so an index into the result still follows the order of the check.
std::vector<CheckIssue> OfSeverity(const std::vector<CheckIssue>& issues, Severity severity) {
  std::vector<CheckIssue> kept;
  std::copy_if(issues.begin(), issues.end(), std::back_inserter(kept),
               [severity](const CheckIssue& i) { return i.severity == severity; });
  return kept;
}

class CheckWorked : public testing::TestWithParam<test::WorkedTrigger> {};

// Asks for no warnings as well as no errors, so the worked answers must also be spelled as the
// notation writes them. The other suites rely on this: whatever they find comes from their own
// change.
TEST_P(CheckWorked, FindsNothingInACorrectWorksheet) {
  const TriggerRecord record = RecordOf(GetParam());
  // The second argument is the group the folder stands for. It is taken from the record here, so
  // the group always matches.
  const auto issues = CheckWorksheet(record, {record.IsSynchronous == 1});
  EXPECT_TRUE(issues.empty()) << Listed(issues);
}

INSTANTIATE_TEST_SUITE_P(, CheckWorked, testing::ValuesIn(test::WorkedTriggers()),
                         [](const auto& info) { return std::string(info.param.name); });

// One wrong stored cell in an otherwise correct worksheet.
struct Planted {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique within the suite.
  const char* name;
  const char* trigger;
  // A plain function pointer, so the lambdas in the table cannot capture; they change the answers
  // in place.
  void (*plant)(AnswerSheet&);
  int stage;
  const char* where;  // the start of the one error's place
};

void PrintTo(const Planted& c, std::ostream* os) { *os << c.name; }

class CheckPlanted : public testing::TestWithParam<Planted> {};

// Only errors are counted, so a warning raised beside the planted error does not fail the case.
TEST_P(CheckPlanted, FindsExactlyThatError) {
  TriggerRecord record = RecordOf(Worked(GetParam().trigger));
  GetParam().plant(record.Answers);
  const auto errors = OfSeverity(CheckWorksheet(record), Severity::Error);
  // Must stop the test, not just record a failure, because errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u) << Listed(errors);
  EXPECT_EQ(errors[0].cell.stage, GetParam().stage);
  EXPECT_TRUE(IssuePlace(errors[0]).starts_with(GetParam().where)) << IssuePlace(errors[0]);
}

// Indices are zero-based while the places count from 1. FullTable[7] of CT is row 8; with X there
// and 1 left in row 7, CT = 11 is forbidden in one state only, and the single error names both
// rows. In MatrixRowYieldsTooMany, C = b3 and T = b4 are independent, so the row also yields CT =
// 11, which takes 1 to 0. GraphForbiddenTakenAsFree drops nR, so the arc would also hold for the
// forbidden SR = 11.
INSTANTIATE_TEST_SUITE_P(
    , CheckPlanted,
    testing::Values(
        Planted{"FullTableNotAnOption", "CT", [](AnswerSheet& a) { a.FullTable[2].Assign("2"); }, 1,
                "full table, row 3 (CTQ = 010)"},
        Planted{"FullTableForbiddenInOneState", "CT",
                [](AnswerSheet& a) { a.FullTable[7].Assign("X"); }, 1, "full table, rows 7 and 8"},
        Planted{"ReducedWrong", "CT", [](AnswerSheet& a) { a.ReducedTable[3].Assign("Q(t)"); }, 2,
                "reduced table, row 4 (CT = 11)"},
        Planted{"ReducedNotAnOption", "RS", [](AnswerSheet& a) { a.ReducedTable[0].Assign("Q"); },
                2, "reduced table, row 1"},
        Planted{"AlphabetWrong", "CT", [](AnswerSheet& a) { a.Alphabet[0][1].Assign("001"); }, 3,
                "alphabet, transition 0->0, input T"},
        Planted{"AlphabetOutOfRowOrder", "CD",
                [](AnswerSheet& a) { a.Alphabet[3][1].Assign("110"); }, 3,
                "alphabet, transition 1->1, input D"},
        Planted{"MatrixRowYieldsOthers", "CT",
                [](AnswerSheet& a) { a.Matrix[1][0].Assign("b1b2"); }, 4,
                "matrix, transition 0->0, input T"},
        Planted{"MatrixRowYieldsTooMany", "CT", [](AnswerSheet& a) { a.Matrix[1][3].Assign("b4"); },
                4, "matrix, transition 1->1, input T"},
        Planted{"MatrixFixedInputWrong", "RS", [](AnswerSheet& a) { a.Matrix[0][1].Assign("0"); },
                4, "matrix, transition 0->1, input S"},
        Planted{"MatrixUnparsable", "CD", [](AnswerSheet& a) { a.Matrix[1][3].Assign("b3v"); }, 4,
                "matrix, transition 1->1, input D"},
        Planted{"MatrixUntypeable", "CRS", [](AnswerSheet& a) { a.Matrix[0][0].Assign("B1"); }, 4,
                "matrix, transition 0->0, input C"},
        Planted{"GraphWrong", "CT", [](AnswerSheet& a) { a.GraphArcs[0].Assign("CvT"); }, 5,
                "graph, arc 0->1"},
        Planted{"GraphArcsSwapped", "JK", [](AnswerSheet& a) { a.GraphArcs[2].Assign("J"); }, 5,
                "graph, arc 0->0"},
        Planted{"GraphForbiddenTakenAsFree", "RS",
                [](AnswerSheet& a) { a.GraphArcs[0].Assign("S"); }, 5, "graph, arc 0->1"},
        Planted{"GraphUntypeable", "CT", [](AnswerSheet& a) { a.GraphArcs[1].Assign("nC v nT"); },
                5, "graph, arc 1->1"},
        Planted{"KarnaughWrong", "CT", [](AnswerSheet& a) { a.Karnaugh[1][2].Assign("1"); }, 6,
                "Karnaugh map, column 2 (Q = 1), row 3 (CT = 11)"},
        Planted{"KarnaughForbiddenAsZero", "CRS",
                [](AnswerSheet& a) { a.Karnaugh[3][2].Assign("0"); }, 6,
                "Karnaugh map, column 4 (RQ = 10), row 3 (CS = 11)"},
        Planted{"FormulaTermMissing", "CT", [](AnswerSheet& a) { a.Formula.Assign("nCQvCTnQ"); }, 7,
                "formula"},
        Planted{"FormulaUntypeable", "T", [](AnswerSheet& a) { a.Formula.Assign("TnQ v nTQ"); }, 7,
                "formula"},
        Planted{"FormulaWrongOnForbiddenFreeRows", "CRS",
                [](AnswerSheet& a) { a.Formula.Assign("CSvnCQ"); }, 7, "formula"}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers right by meaning but not as the notation writes them: no error, and
// a warning exactly where a student typing the notation would fail.
struct Alternative {
  // Used as the test's name, under the same limits as in Planted.
  const char* name;
  const char* trigger;
  void (*plant)(AnswerSheet&);
  int warningStage;  // 0: no warning at all
  // Searched for anywhere in the issue's text; not read when warningStage is 0.
  const char* remark;
};

void PrintTo(const Alternative& c, std::ostream* os) { *os << c.name; }

class CheckAlternative : public testing::TestWithParam<Alternative> {};

// The answer must raise no error at all; then either no warning or exactly one, at the given stage
// and with the given remark.
TEST_P(CheckAlternative, AcceptedByMeaning) {
  TriggerRecord record = RecordOf(Worked(GetParam().trigger));
  GetParam().plant(record.Answers);
  const auto issues = CheckWorksheet(record);
  EXPECT_TRUE(OfSeverity(issues, Severity::Error).empty()) << Listed(issues);
  const auto warnings = OfSeverity(issues, Severity::Warning);
  if (GetParam().warningStage == 0) {
    EXPECT_TRUE(warnings.empty()) << Listed(warnings);
    return;
  }
  ASSERT_EQ(warnings.size(), 1u) << Listed(warnings);
  EXPECT_EQ(warnings[0].cell.stage, GetParam().warningStage);
  EXPECT_NE(IssueText(warnings[0]).find(GetParam().remark), std::string::npos)
      << IssueText(warnings[0]);
}

// Order of terms matters in a graph arc, where nTvnC is warned about, but not in the formula,
// where CTnQvnCQvnTQ passes; letters moved within a formula term are warned about.
// FormulaOtherOnForbiddenRows gives 0 for SR = 11 where SvnRQ gives 1, and both are allowed on an
// X row, but it takes 4 letters instead of 3. In FormulaExtraTermOnForbiddenRows, CSR is already
// covered by CS, so it adds length and no meaning.
INSTANTIATE_TEST_SUITE_P(
    , CheckAlternative,
    testing::Values(
        Alternative{"MatrixOtherNumbering", "CT",
                    [](AnswerSheet& a) {
                      // C = b2 and T = b1nb2 yield CT = 00, 01 and 10, the same set as b1 and
                      // nb1b2 with the two numbers exchanged.
                      a.Matrix[0][0].Assign("b2");
                      a.Matrix[1][0].Assign("b1nb2");
                    },
                    4, "the notation writes \"b1\", \"nb1b2\""},
        Alternative{"MatrixNumbersReusedAcrossRows", "CT",
                    [](AnswerSheet& a) {
                      // Yields the right set too, but starts again at b1, while the notation goes
                      // on from the first row and writes b3 and nb3b4.
                      a.Matrix[0][3].Assign("b1");
                      a.Matrix[1][3].Assign("nb1b2");
                    },
                    4, "the notation writes"},
        Alternative{"MatrixFixedInputAsExpression", "RS",
                    [](AnswerSheet& a) { a.Matrix[0][1].Assign("b7vnb7"); }, 4,
                    "the notation writes"},
        Alternative{"MatrixGrouped", "CD", [](AnswerSheet& a) { a.Matrix[1][3].Assign("(b3vb4)"); },
                    4, "the notation writes"},
        Alternative{"GraphLettersReordered", "CT",
                    [](AnswerSheet& a) { a.GraphArcs[1].Assign("nTvnC"); }, 5,
                    "the notation writes \"nCvnT\""},
        Alternative{"GraphStar", "CT", [](AnswerSheet& a) { a.GraphArcs[0].Assign("C*T"); }, 5,
                    "the notation writes \"CT\""},
        Alternative{"GraphNotPlain", "CT", [](AnswerSheet& a) { a.GraphArcs[1].Assign("nnnCvnT"); },
                    5, "not a plain sum of products"},
        Alternative{"GraphNotMinimal", "CT",
                    [](AnswerSheet& a) { a.GraphArcs[1].Assign("nCvCnT"); }, 5, "not minimal"},
        Alternative{"FormulaTermsReordered", "CT",
                    [](AnswerSheet& a) { a.Formula.Assign("CTnQvnCQvnTQ"); }, 0, ""},
        Alternative{"FormulaNotMinimal", "CT",
                    [](AnswerSheet& a) { a.Formula.Assign("nCQvnTQvCTnQvCnTQ"); }, 7,
                    "not minimal"},
        Alternative{"FormulaLettersReordered", "CT",
                    [](AnswerSheet& a) { a.Formula.Assign("QnCvnTQvCTnQ"); }, 7,
                    "the notation writes \"nCQvnTQvCTnQ\""},
        Alternative{"FormulaOtherOnForbiddenRows", "RS",
                    [](AnswerSheet& a) { a.Formula.Assign("SnRvnRQ"); }, 7, "not minimal"},
        Alternative{"FormulaExtraTermOnForbiddenRows", "CRS",
                    [](AnswerSheet& a) { a.Formula.Assign("CSvnCQvnRQvCSR"); }, 7, "not minimal"}),
    [](const auto& info) { return std::string(info.param.name); });

// One input name, judged alone and against the names of the other inputs.
struct NameCase {
  const char* name;
  const char* input;
  std::vector<std::string> others;
  // Otherwise a part of the expected message.
  const char* problem;  // "" when it can be typed
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class InputName : public testing::TestWithParam<NameCase> {};

TEST_P(InputName, TypeableOrNot) {
  const std::string problem = InputNameProblem(GetParam().input, GetParam().others);
  // The two outcomes need separate checks: searching for an empty string succeeds in any text, so
  // find alone would pass whatever problem was reported.
  if (*GetParam().problem == '\0')
    EXPECT_EQ(problem, "");
  else
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

// The last three cases are about telling names apart when they are typed in a row. C is the
// beginning of CL, and QA begins with the state letter Q, which counts even though no other input
// is given.
INSTANTIATE_TEST_SUITE_P(
    , InputName,
    testing::Values(NameCase{"Capital", "S", {"R"}, ""}, NameCase{"Word", "CLK", {"D"}, ""},
                    NameCase{"V", "V", {}, "N and V"}, NameCase{"N", "N", {}, "N and V"},
                    NameCase{"LowerCase", "s", {}, "capitals"},
                    NameCase{"Cyrillic", "\xc2", {}, "capitals"},  // В in Windows-1251
                    NameCase{"Digit", "C1", {}, "capitals"}, NameCase{"State", "Q", {}, "state"},
                    NameCase{"Empty", "", {}, "empty"},
                    NameCase{"PrefixOfAnother", "C", {"CL"}, "told apart from \"CL\""},
                    NameCase{"StartsWithState", "QA", {}, "told apart from \"Q\""},
                    NameCase{"Twice", "S", {"S"}, "told apart from \"S\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Index 1 is reported as input 2, and stage 0 stands for the head. Only the first issue is
// examined, so others may follow it.
TEST(CheckHead, InputNameThatCannotBeTyped) {
  TriggerRecord record = RecordOf(Worked("CD"));
  record.InputNames[1].Assign("V");
  const auto issues = CheckWorksheet(record);
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues[0].cell.stage, 0);
  EXPECT_EQ(IssuePlace(issues[0]), "head, input 2");
  EXPECT_EQ(issues[0].severity, Severity::Error);
}

// The group is compared only when the caller passes the folder's group. CT is synchronous, so
// clearing the flag goes unnoticed without it and gives one error with it; RS is asynchronous and
// fits false.
TEST(CheckHead, GroupMustMatchTheFolder) {
  TriggerRecord record = RecordOf(Worked("CT"));
  record.IsSynchronous = 0;
  EXPECT_TRUE(CheckWorksheet(record).empty());  // folder not known
  const auto issues = CheckWorksheet(record, {true});
  ASSERT_EQ(issues.size(), 1u) << Listed(issues);
  EXPECT_EQ(IssuePlace(issues[0]), "head, group");
  EXPECT_EQ(issues[0].severity, Severity::Error);
  EXPECT_TRUE(CheckWorksheet(RecordOf(Worked("RS")), {false}).empty());
}

// Only the name changes and the answers stay right, so the one issue must come from the name's
// length.
TEST(CheckHead, LongNameIsOnlyAWarning) {
  TriggerRecord record = RecordOf(Worked("CT"));
  record.Name.Assign("CLOCKED T");
  const auto issues = CheckWorksheet(record);
  ASSERT_EQ(issues.size(), 1u) << Listed(issues);
  EXPECT_EQ(issues[0].severity, Severity::Warning);
  EXPECT_EQ(IssuePlace(issues[0]), "head, name");
}

// Only the cells in use count, as in the program.
TEST(CheckHead, CellsNotInUseAreIgnored) {
  // T has one input, so 4 full rows, one matrix input and a 2 by 2 map are in use. Each cell below
  // lies outside that: row 5, the second input, and column 3 with row 4.
  TriggerRecord record = RecordOf(Worked("T"));
  record.Answers.FullTable[4].Assign("junk");
  record.Answers.Matrix[1][0].Assign("junk");
  record.Answers.Karnaugh[2][3].Assign("junk");
  EXPECT_TRUE(CheckWorksheet(record).empty());
}

TEST(CheckFormat, StoredAndExpected) {
  // Row 2 is SR = 01, the reset, so the expected value is 0 and the planted 1 is a plain mismatch.
  TriggerRecord record = RecordOf(Worked("RS"));
  record.Answers.ReducedTable[1].Assign("1");
  const auto issues = CheckWorksheet(record);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(FormatIssue(issues[0]), "reduced table, row 2 (SR = 01): stored \"1\", expected \"0\"");
}

// What the editor asks before saving: the entered worksheet's findings as data,
// for a front end to word in its own language.
TEST(CheckFormat, EnteredWorksheetFindingsAsData) {
  const TriggerRecord record = RecordOf(Worked("CD"));
  // The changes go into this separate set of answers; the record supplies the trigger they are
  // checked for.
  EnteredAnswers entered = AnswersAsEntered(record.Answers);
  // C is b3 in this row, so with D = b3 the two are equal and only CD = 00 and 11 come out. The 01
  // that b3vb4 also yields is lost, which is what detail and detail2 show below.
  entered.Matrix[1][3] = "b3";
  entered.GraphArcs[1] = "DvnC";
  // DQ is redundant: with C = 1 it is covered by CD, with C = 0 by nCQ.
  entered.Formula = "CDvnCQvDQ";
  const auto issues = CheckEnteredWorksheet(record, entered);
  // The three are read by index below, in stage order: 4, 5, 7.
  ASSERT_EQ(issues.size(), 3u) << Listed(issues);

  EXPECT_EQ(issues[0].severity, Severity::Error);
  // Stage, then zero-based input and transition: the second input, D, at 1->1.
  EXPECT_EQ(issues[0].cell, (AnswerCell{4, 1, 3}));
  EXPECT_EQ(issues[0].remark, CheckIssue::Remark::RowYieldsOthers);
  EXPECT_EQ(issues[0].stored, "b3");
  EXPECT_EQ(issues[0].expected, "b3vb4");
  EXPECT_EQ(issues[0].labels, std::vector<std::string>{"D"});
  EXPECT_EQ(issues[0].detail, "CD = 00, 11");
  EXPECT_EQ(issues[0].detail2, "CD = 00, 01, 11");

  EXPECT_EQ(issues[1].severity, Severity::Warning);
  // An arc needs one index, so the second is -1; the formula below has -1 for both.
  EXPECT_EQ(issues[1].cell, (AnswerCell{5, 1, -1}));
  EXPECT_EQ(issues[1].remark, CheckIssue::Remark::OtherSpelling);
  EXPECT_EQ(FormatIssue(issues[1]),
            "warning: graph, arc 1->1: right, but the notation writes \"nCvD\"");

  EXPECT_EQ(issues[2].cell, (AnswerCell{7, -1, -1}));
  EXPECT_EQ(issues[2].remark, CheckIssue::Remark::NotMinimal);
  // Terms, then letters: CD, nCQ and DQ make 3 and 6, and without DQ they are 2 and 4.
  EXPECT_EQ(issues[2].storedSize, std::pair(3, 6));
  EXPECT_EQ(issues[2].leastSize, std::pair(2, 4));
  // The record itself is not touched.
  EXPECT_TRUE(CheckWorksheet(record).empty());
}

}  // namespace
}  // namespace quorvane
