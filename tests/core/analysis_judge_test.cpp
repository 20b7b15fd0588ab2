// The judge: right as stored, right in meaning, or wrong, cell by cell.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/answer_reading.h"
#include "analysis/judge.h"
#include "analysis/notation.h"
#include "analysis_cases.h"
#include "exercise/stage_model.h"
#include "tests/stage_numbers.h"

namespace quorvane {
namespace {

using test::RecordOf;
using test::Worked;
using V = Verdict;

// A two-input trigger (A, B) whose formula has two minimal covers: Q(t+1) is 1
// on the full-table rows ABQ = 000, 001, 010, 101, 110, 111.
TriggerRecord TwoCovers() {
  // The record starts as a copy of the worked RS trigger, so it already has two inputs and
  // whatever else a record needs. Only the names, the full table and the formula are replaced
  // below. The answers of the other stages still belong to RS, which is why the one case that uses
  // this record enters stage 7 alone.
  TriggerRecord record = RecordOf(Worked("RS"));
  record.InputNames[0].Assign("A");
  record.InputNames[1].Assign("B");
  const char* full[8] = {"1", "1", "1", "0", "0", "1", "1", "1"};
  // All eight rows are overwritten, so no entry of the RS table survives into the formula check.
  // Row r counts with A as the highest digit: r = 5 is ABQ = 101 and holds 1, r = 3 is 011 and
  // holds 0.
  for (int r = 0; r < 8; ++r) record.Answers.FullTable[r].Assign(full[r]);
  // This cover takes 000 and 001 by nAnB, 010 and 110 by BnQ, 101 and 111 by AQ. The other one,
  // nAnQvnBQvAB, pairs the same six rows differently and also costs three terms and six letters,
  // so neither is smaller than the other.
  record.Answers.Formula.Assign("nAnBvBnQvAQ");
  return record;
}

// The indexes follow the stage: input and transition for the matrix, the arc or row number with -1
// as second for lists, and -1, -1 for the formula, which is a single cell.
struct ExpectedCell {
  int first, second;
  Verdict verdict;
};

// A case names only what departs from a faultless set of answers, so adding one means writing the
// changed entries and their verdicts and nothing else.
struct JudgeCase {
  const char* name;
  const char* trigger;  // a worked trigger, or "TwoCovers"
  int stage;
  // Runs on a copy of the stored answers and edits it in place. A plain function pointer is enough
  // because the lambdas below capture nothing; one with a capture would not convert.
  void (*enter)(EnteredAnswers&);
  std::vector<ExpectedCell> cells;  // every other cell of the stage is Right
  // True when the entry is the right function but larger than the stored formula. For CT, adding
  // CnTQ to the stored three terms gives Wrong with this flag set; nCQvCTnQ misses the row CTQ =
  // 101, so it is Wrong as a function and the flag stays false.
  bool notMinimal = false;
};

// GoogleTest finds this by argument-dependent lookup and shows the case by name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }

class ExerciseJudge : public testing::TestWithParam<JudgeCase> {};

// Judges one edited set of answers and compares the whole stage, not just the edited cells, so a
// verdict that spills over to a neighbouring cell fails the case too.
TEST_P(ExerciseJudge, JudgesEachCell) {
  const JudgeCase& c = GetParam();
  // The name is wrapped in a std::string because comparing two const char pointers with == would
  // compare addresses, not text.
  const TriggerRecord record =
      std::string(c.trigger) == "TwoCovers" ? TwoCovers() : RecordOf(Worked(c.trigger));
  EnteredAnswers entered = AnswersAsEntered(record.Answers);
  c.enter(entered);
  const StageJudgement judgement = JudgeStage(record, c.stage, entered);
  // Without this an empty judgement would skip the loop and the case would pass having checked
  // nothing.
  ASSERT_FALSE(judgement.cells.empty());
  for (const CellVerdict& cell : judgement.cells) {
    EXPECT_EQ(cell.cell.stage, c.stage);
    // Right is the default, and a listed cell overrides it.
    Verdict expected = V::Right;
    for (const ExpectedCell& e : c.cells)
      if (e.first == cell.cell.first && e.second == cell.cell.second) expected = e.verdict;
    EXPECT_EQ(cell.verdict, expected) << "cell " << cell.cell.first << ", " << cell.cell.second;
  }
  // Checked for each stage, so the cases on tables, matrix and arcs also require that the flag
  // stays off there.
  EXPECT_EQ(judgement.formulaNotMinimal, c.notMinimal);
}

// The prefix is left empty, and the lambda at the end takes the test name from the case.
// GoogleTest needs those names to be unique and free of spaces and punctuation, so a new case must
// keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    , ExerciseJudge,
    testing::Values(
        // Graph arcs: the exact condition of the transition, forbidden rows no don't-cares.
        JudgeCase{"ArcRSExact", "RS", 5, [](EnteredAnswers&) {}, {}},
        JudgeCase{"ArcRSLettersReordered",
                  "RS",
                  5,
                  [](EnteredAnswers& e) { e.GraphArcs[0] = "nRS"; },
                  {{0, -1, V::SameMeaning}}},
        JudgeCase{"ArcRSForbiddenTakenAsFree",
                  "RS",
                  5,
                  [](EnteredAnswers& e) { e.GraphArcs[0] = "S"; },
                  {{0, -1, V::Wrong}}},
        JudgeCase{"ArcCTTermsReordered",
                  "CT",
                  5,
                  [](EnteredAnswers& e) { e.GraphArcs[1] = "nTvnC"; },
                  {{1, -1, V::SameMeaning}}},
        JudgeCase{"ArcCTNotMinimalStillMeansIt",
                  "CT",
                  5,
                  [](EnteredAnswers& e) { e.GraphArcs[2] = "nCvCnT"; },
                  {{2, -1, V::SameMeaning}}},
        JudgeCase{"ArcCTWrongAndStar",
                  "CT",
                  5,
                  [](EnteredAnswers& e) {
                    // CvT holds on CT = 01, 10 and 11, while this transition happens on 11 alone.
                    e.GraphArcs[0] = "CvT";
                    // The star is read as "and", so this means CT; only the spelling differs from
                    // the stored arc.
                    e.GraphArcs[3] = "C*T";
                  },
                  {{0, -1, V::Wrong}, {3, -1, V::SameMeaning}}},
        JudgeCase{"ArcCRSReordered",
                  "CRS",
                  5,
                  [](EnteredAnswers& e) { e.GraphArcs[0] = "nRSC"; },
                  {{0, -1, V::SameMeaning}}},
        JudgeCase{"ArcCRSOneLetterShort",
                  "CRS",
                  5,
                  [](EnteredAnswers& e) { e.GraphArcs[0] = "CS"; },
                  {{0, -1, V::Wrong}}},
        JudgeCase{"ArcUnparsable",
                  "CRS",
                  5,
                  [](EnteredAnswers& e) {
                    // The text before the stray bracket would be the right condition, but an entry
                    // counts only if it can be read to its end.
                    e.GraphArcs[0] = "CSnR)";
                    e.GraphArcs[1] = "nCvnRvX";  // X is no input
                    e.GraphArcs[2] = "";
                    // Input letters in an arc must be in their own case. The formula is more
                    // lenient: N and q are accepted there in FormulaTermsReorderedAndCase.
                    e.GraphArcs[3] = "cnsr";
                  },
                  {{0, -1, V::Wrong}, {1, -1, V::Wrong}, {2, -1, V::Wrong}, {3, -1, V::Wrong}}},
        // Matrix rows, judged as a whole.
        JudgeCase{"MatrixRSRenumbered",
                  "RS",
                  4,
                  [](EnteredAnswers& e) {
                    // Variable numbers are mere labels within one transition; what counts is the
                    // set of input combinations the cells can produce.
                    e.Matrix[0][3] = "b1";   // S of 1->1, stored b2
                    // A free variable takes both 0 and 1, and so does its negation, so the n
                    // changes nothing. Nor does the high number 7, since variables are counted and
                    // not ranked.
                    e.Matrix[1][0] = "nb7";  // R of 0->0, stored b1
                  },
                  {{0, 3, V::SameMeaning}, {1, 0, V::SameMeaning}}},
        JudgeCase{"MatrixRSFixedInputWrong",
                  "RS",
                  4,
                  [](EnteredAnswers& e) { e.Matrix[0][1] = "0"; },
                  {{0, 1, V::Wrong}}},
        JudgeCase{"MatrixCTRenumberedRow",
                  "CT",
                  4,
                  [](EnteredAnswers& e) {
                    e.Matrix[0][0] = "b2";
                    // With C = b2 and T = b1nb2, b2 = 1 forces CT = 10, and b2 = 0 leaves T free,
                    // giving 00 and 01. The pair 11 never appears, which is what 0->0 requires.
                    // Neither cell could be judged alone, because b2 links them.
                    e.Matrix[1][0] = "b1nb2";
                  },
                  {{0, 0, V::SameMeaning}, {1, 0, V::SameMeaning}}},
        JudgeCase{"MatrixCTOneRightOneWrong",
                  "CT",
                  4,
                  [](EnteredAnswers& e) { e.Matrix[1][3] = "b4"; },  // admits CT = 11
                  {{1, 3, V::Wrong}}},
        JudgeCase{"MatrixCTRowWrongBothCellsDiffer",
                  "CT",
                  4,
                  [](EnteredAnswers& e) {
                    e.Matrix[0][0] = "b2";
                    // Each cell is harmless by itself; the fault lies in their combination. Both
                    // differ from the stored spelling, so both are marked.
                    e.Matrix[1][0] = "b1";  // both free: admits CT = 11
                  },
                  {{0, 0, V::Wrong}, {1, 0, V::Wrong}}},
        JudgeCase{"MatrixCDOrReordered",
                  "CD",
                  4,
                  [](EnteredAnswers& e) { e.Matrix[1][3] = "b4vb3"; },
                  {{1, 3, V::SameMeaning}}},
        JudgeCase{"MatrixCDBracketed",
                  "CD",
                  4,
                  [](EnteredAnswers& e) { e.Matrix[1][3] = "(b3vb4)"; },
                  {{1, 3, V::SameMeaning}}},
        JudgeCase{"MatrixCDUnbalanced",
                  "CD",
                  4,
                  [](EnteredAnswers& e) { e.Matrix[1][3] = "b3vb4)"; },
                  {{1, 3, V::Wrong}}},
        JudgeCase{"MatrixCRSRenumberedRow",
                  "CRS",
                  4,
                  [](EnteredAnswers& e) {
                    e.Matrix[0][0] = "b3";
                    // This cell is 0 whenever b3 is 1. The eight settings of b1, b2 and b3
                    // therefore give six distinct triples: four with the first input 0, and 100
                    // and 101 with it 1.
                    e.Matrix[1][0] = "nb3b1";
                    e.Matrix[2][0] = "b2";
                  },
                  {{0, 0, V::SameMeaning}, {1, 0, V::SameMeaning}, {2, 0, V::SameMeaning}}},
        JudgeCase{"MatrixCRSSixVariablesAreTried",
                  "CRS",
                  4,
                  [](EnteredAnswers& e) { e.Matrix[2][0] = "b3vb4vb5vb6"; },
                  {{2, 0, V::SameMeaning}}},
        JudgeCase{"MatrixCRSSevenVariablesAreNot",
                  "CRS",
                  4,
                  [](EnteredAnswers& e) { e.Matrix[2][0] = "b3vb4vb5vb6vb7"; },
                  {{2, 0, V::Wrong}}},
        JudgeCase{"MatrixUnparsable",
                  "CRS",
                  4,
                  [](EnteredAnswers& e) {
                    e.Matrix[0][1] = "b";
                    // Two cells of the same transition are unreadable here, yet the third is still
                    // expected to be Right: a spelling error is charged to its own cell only.
                    e.Matrix[1][1] = "1v";
                    e.Matrix[2][2] = "B1";
                    e.Matrix[0][3] = "";
                  },
                  {{0, 1, V::Wrong}, {1, 1, V::Wrong}, {2, 2, V::Wrong}, {0, 3, V::Wrong}}},
        // The formula: no larger than stored, forbidden rows free.
        JudgeCase{"FormulaTermsReorderedAndCase",
                  "CT",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "CTNQvnCqvnTQ"; },
                  {}},
        JudgeCase{"FormulaLettersReordered",
                  "CT",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "QnCvnTQvCTnQ"; },
                  {{-1, -1, V::SameMeaning}}},
        JudgeCase{"FormulaAnotherMinimalCover",
                  "TwoCovers",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "nAnQvnBQvAB"; },
                  {{-1, -1, V::SameMeaning}}},
        JudgeCase{"FormulaNotMinimal",
                  "CT",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "nCQvnTQvCTnQvCnTQ"; },
                  {{-1, -1, V::Wrong}},
                  true},
        JudgeCase{"FormulaMoreLettersOnForbiddenRows",
                  "RS",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "SnRvnRQ"; },
                  {{-1, -1, V::Wrong}},
                  true},
        JudgeCase{"FormulaNotUsingForbiddenRows",
                  "CRS",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "nCQvCSnRvnRQ"; },
                  {{-1, -1, V::Wrong}},
                  true},
        JudgeCase{"FormulaWrong",
                  "CT",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "nCQvCTnQ"; },
                  {{-1, -1, V::Wrong}}},
        JudgeCase{"FormulaQOfTFiltered",
                  "RS",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "SvnRQT"; },
                  {{-1, -1, V::Wrong}}},
        // A doubled "n" reads as it does in an arc: right in meaning.
        JudgeCase{"FormulaDoubledN",
                  "RS",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "SvnRnnQ"; },
                  {{-1, -1, V::SameMeaning}}},
        JudgeCase{"FormulaTripledN",
                  "JK",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "JnQvnnnKQ"; },
                  {{-1, -1, V::SameMeaning}}},
        JudgeCase{"FormulaDoubledNNotMinimal",
                  "RS",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "SnnnRvnRQ"; },
                  {{-1, -1, V::Wrong}},
                  true},
        JudgeCase{"FormulaDoubledNOfNoLetter",
                  "RS",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "SvnRQvnn"; },
                  {{-1, -1, V::Wrong}}},
        JudgeCase{"FormulaDoubledNWrong",
                  "RS",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "SvnnRQ"; },
                  {{-1, -1, V::Wrong}}},
        JudgeCase{"FormulaBracketsAreNoPlainSum",
                  "RS",
                  7,
                  [](EnteredAnswers& e) { e.Formula = "Sv(nRQ)"; },
                  {{-1, -1, V::Wrong}}},
        // No spelling in the tables.
        JudgeCase{"FullTableNoSpelling",
                  "CT",
                  1,
                  [](EnteredAnswers& e) { e.FullTable[2] = "x"; },
                  {{2, -1, V::Wrong}}},
        JudgeCase{"ReducedNoSpelling",
                  "CT",
                  2,
                  [](EnteredAnswers& e) { e.ReducedTable[3] = "nQ(T)"; },
                  {{3, -1, V::Wrong}}},
        JudgeCase{"AlphabetNoSpelling",
                  "CT",
                  3,
                  [](EnteredAnswers& e) { e.Alphabet[0][0] = "010"; },
                  {{0, 0, V::Wrong}}},
        JudgeCase{"KarnaughNoSpelling",
                  "CRS",
                  6,
                  [](EnteredAnswers& e) { e.Karnaugh[3][2] = "x"; },
                  {{3, 2, V::Wrong}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reference is the stored formula: an entry smaller than a stored
// non-minimal one is right in meaning.
TEST(ExerciseJudgeFormula, SmallerThanStoredIsRightInMeaning) {
  TriggerRecord record = RecordOf(Worked("CD"));
  // DQ adds no row: with C = 1 it lies inside CD, with C = 0 inside nCQ. Dropping it takes the
  // formula from three terms and six letters to two and four.
  record.Answers.Formula.Assign("CDvnCQvDQ");  // right, with the consensus term
  EnteredAnswers entered = AnswersAsEntered(record.Answers);
  entered.Formula = "CDvnCQ";
  const StageJudgement judgement = JudgeStage(record, 7, entered);
  ASSERT_EQ(judgement.cells.size(), 1u);
  EXPECT_EQ(judgement.cells[0].verdict, V::SameMeaning);
}

TEST(ExerciseJudgeStage, CellsInUseInCheckOrder) {
  const TriggerRecord record = RecordOf(Worked("CRS"));
  const EnteredAnswers entered = AnswersAsEntered(record.Answers);
  // Indexed by stage, so the entry for 0 is only filler. For three inputs the full table has 16
  // rows (three inputs and Q), the reduced table 8, and the matrix 3 inputs times 4 transitions.
  const int sizes[8] = {0, 16, 8, 12, 12, 4, 16, 1};
  for (int k = 1; k <= 7; ++k) {
    const StageJudgement judgement = JudgeStage(record, k, entered);
    EXPECT_EQ(int(judgement.cells.size()), sizes[k]) << k;
    EXPECT_EQ(judgement.Count(V::Right), sizes[k]) << k;
  }
  // A stage number outside 1 to 7 gives an empty judgement and no error, so callers have to treat
  // "no cells" as "nothing judged", not as "all right".
  EXPECT_TRUE(JudgeStage(record, 0, entered).cells.empty());
  EXPECT_TRUE(JudgeStage(record, 8, entered).cells.empty());
  const StageJudgement matrix = JudgeStage(record, 4, entered);
  EXPECT_EQ(matrix.cells[1].cell, (AnswerCell{4, 0, 1}));  // input by input, then transition
  TriggerRecord broken = record;
  // The input count decides which matrix cells are in use, so an impossible one must be refused
  // before it is used as a bound.
  broken.InputCount = 7;
  EXPECT_TRUE(JudgeStage(broken, 4, entered).cells.empty());
}

// Any bytes of up to 255 in every free-text cell: a verdict, never a throw.
TEST(ExerciseJudgeBadInput, ArbitraryBytesAreJudged) {
  // The seed is fixed and the values are taken with % from the generator itself, whose sequence
  // the C++ standard prescribes, so a failing round can be repeated on another platform.
  std::mt19937 random(20261222);
  // Mostly characters of the notation, so that many strings get some way into the readers; purely
  // random bytes tend to fail at the first character.
  const std::string alphabet = "bnv()01234567899*CDJKQRSTXnvbNV \x01\xff\xc2";
  auto text = [&](bool anyByte) {
    // Lengths run from 0 to 255, so the empty entry is covered as well.
    std::string t(random() % 256, '\0');
    for (char& c : t) c = anyByte ? char(random() % 256) : alphabet[random() % alphabet.size()];
    return t;
  };
  for (const test::WorkedTrigger& w : test::WorkedTriggers()) {
    const TriggerRecord record = RecordOf(w);
    for (int round = 0; round < 40; ++round) {
      EnteredAnswers entered = AnswersAsEntered(record.Answers);
      const bool anyByte = round % 2 == 0;
      for (int i = 0; i < 3; ++i)
        for (int t = 0; t < 4; ++t) entered.Matrix[i][t] = text(anyByte);
      for (int a = 0; a < 4; ++a) entered.GraphArcs[a] = text(anyByte);
      entered.Formula = text(anyByte);
      for (int k : {4, 5, 7}) {
        const StageJudgement judgement = JudgeStage(record, k, entered);
        // Each cell must carry one of the three verdicts; the sum falls short if one is left with
        // another value. A throw would fail the test by itself.
        EXPECT_EQ(
            judgement.Count(V::Right) + judgement.Count(V::SameMeaning) + judgement.Count(V::Wrong),
            int(judgement.cells.size()));
      }
    }
  }
}

// An edit box takes far more than a record holds; such an entry is wrong unread.
TEST(ExerciseJudgeBadInput, LongerThanAnyStoredTextIsWrong) {
  const TriggerRecord record = RecordOf(Worked("CT"));
  EnteredAnswers entered = AnswersAsEntered(record.Answers);
  // Nested this deeply, the text could exhaust the stack of a reader that recurses per bracket, so
  // its length has to be tested before parsing. The run of n's below does the same for negation.
  entered.Matrix[0][0] = std::string(40000, '(') + "b1" + std::string(40000, ')');
  entered.GraphArcs[0] = std::string(40001, 'n') + "C";
  std::string formula = "nCQvnTQvCTnQ";
  while (formula.size() <= 255) formula += "vnCQ";
  entered.Formula = formula;  // the same function, too long to be read
  EXPECT_EQ(JudgeStage(record, 4, entered).Count(V::Wrong), 1);
  EXPECT_EQ(JudgeStage(record, 5, entered).Count(V::Wrong), 1);
  const StageJudgement formulaJudgement = JudgeStage(record, 7, entered);
  EXPECT_EQ(formulaJudgement.Count(V::Wrong), 1);
  // The repeated terms do make the formula larger, but it was never read, so nothing is claimed
  // about its size.
  EXPECT_FALSE(formulaJudgement.formulaNotMinimal);
}

TEST(ExerciseJudgeReading, MatrixRowCapAndErrors) {
  // Variables are counted over the whole row, three in each cell here. The empty third cell
  // belongs to no input when the count is 2, so it is not an error.
  const MatrixRowReading six = ReadMatrixRow(2, {"b1vb2vb3", "b4b5b6", ""});
  ASSERT_TRUE(six.yields.has_value());
  EXPECT_EQ(six.variables, 6);
  // One bit for each combination of the two inputs. The cells share no variable and each can be 0
  // or 1, so all four combinations occur.
  EXPECT_EQ(*six.yields, 0b1111);
  const MatrixRowReading seven = ReadMatrixRow(2, {"b1vb2vb3", "b4b5b6b7", ""});
  EXPECT_FALSE(seven.yields.has_value());
  // The count is reported even though the row was not tried, which tells a row over the cap of six
  // from one that cannot be read. Six variables mean 64 settings, seven would mean 128.
  EXPECT_EQ(seven.variables, 7);
  const MatrixRowReading bad = ReadMatrixRow(2, {"(b1", "b2", ""});
  EXPECT_FALSE(bad.yields.has_value());
  EXPECT_FALSE(bad.cellErrors[0].empty());
  EXPECT_TRUE(bad.cellErrors[1].empty());
}

TEST(ExerciseJudgeReading, ConditionSizeAndMinterms) {
  const ConditionReading reading = ReadCondition("nCvnT", {"C", "T"});
  ASSERT_TRUE(reading.minterms.has_value());
  // Bit m stands for minterm m with the first name as the highest digit, so only bit 3, CT = 11,
  // is clear.
  EXPECT_EQ(*reading.minterms, 0b0111);  // CT = 00, 01, 10
  EXPECT_EQ(reading.size, std::pair(2, 2));
  // A size exists only for a plain sum of products, and a bracket takes the text out of that form.
  EXPECT_FALSE(ReadCondition("n(C)", {"C"}).size.has_value());
  EXPECT_FALSE(ReadCondition("CX", {"C"}).minterms.has_value());
  // Names are written together without separators, so C as the beginning of CL would make a text
  // ambiguous. Names of several letters are fine otherwise, as CLK shows.
  EXPECT_FALSE(ConditionNamesReadable({"C", "CL"}));
  // The small n is the sign of negation and cannot be part of a name.
  EXPECT_FALSE(ConditionNamesReadable({"Cn"}));
  EXPECT_TRUE(ConditionNamesReadable({"CLK", "D", "Q"}));
}

// Accept at the matrix of CT with one row renumbered and one cell wrong.
struct SettingCase {
  const char* name;
  bool acceptEquivalent;
  bool wrongCell;
  // Errors come first, then misspellings. In strict mode the misspellings are included in the
  // errors: two renumbered cells and one wrong one give {3, 2}.
  ErrorReport report;
  int stageAfter;
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class ExerciseStateJudging : public testing::TestWithParam<SettingCase> {};

// Runs the same entry through JudgeAnswers, CheckStage and AcceptAnswers, which have to agree on
// the error count; the stage advances only when that count is 0.
TEST_P(ExerciseStateJudging, CountsBySetting) {
  const SettingCase& c = GetParam();
  ExerciseState state("");
  state.CurrentTrigger = RecordOf(Worked("CT"));
  state.Settings.AcceptEquivalentAnswers = c.acceptEquivalent;
  state.SetStage(StageNo(4));
  EnteredAnswers entered = AnswersAsEntered(state.CurrentTrigger.Answers);
  // The renumbered row of MatrixCTRenumberedRow, which yields exactly two SameMeaning cells.
  entered.Matrix[0][0] = "b2";
  entered.Matrix[1][0] = "b1nb2";
  if (c.wrongCell) entered.Matrix[1][3] = "b4";
  const ErrorReport report = state.JudgeAnswers(4, entered);
  EXPECT_EQ(report.errors, c.report.errors);
  EXPECT_EQ(report.misspelt, c.report.misspelt);
  EXPECT_EQ(state.CheckStage(4, entered), c.report.errors);
  state.AcceptAnswers(entered);
  EXPECT_EQ(Number(state.Stage), c.stageAfter);
  // The verdicts stay for the window to frame, misspellings as such in both modes.
  if (c.stageAfter == 4) {
    // The setting changes what is counted, not the verdicts: both cells remain SameMeaning even
    // where the report shows no misspellings.
    EXPECT_EQ(state.LastJudgement.Count(Verdict::SameMeaning), 2);
    EXPECT_EQ(state.LastJudgement.Count(Verdict::Wrong), c.wrongCell ? 1 : 0);
  } else {
    // Once the stage has moved on, the old verdicts must go, since their cells refer to the stage
    // just left.
    EXPECT_TRUE(state.LastJudgement.cells.empty());
  }
}

// Both values of the setting, each with and without the wrong cell. Only the accepting setting
// without a wrong cell reaches 0 errors and so stage 5.
INSTANTIATE_TEST_SUITE_P(
    , ExerciseStateJudging,
    testing::Values(SettingCase{"StrictCountsMisspellings", false, false, {2, 2}, 4},
                    SettingCase{"StrictWithAWrongCell", false, true, {3, 2}, 4},
                    SettingCase{"SettingClosesTheStage", true, false, {0, 0}, 5},
                    SettingCase{"SettingCountsTheWrongOnly", true, true, {1, 0}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
