/*
 * Checks that a whole worksheet is derived from the full table alone, and that an unusable table
 * is refused. Derive puts inputs and rows into a record, reads the table back and derives every
 * later stage, which is compared with the hand-worked triggers. The matrix rows are tested apart
 * from any trigger, over each possible set of input combinations for one to three inputs. The
 * remaining tests cover transitions that never or always happen and the error for a bad cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "analysis/expression.h"
#include "analysis/matrix_derivation.h"
#include "analysis/worksheet_check.h"
#include "analysis_cases.h"

namespace quorvane {
namespace {

using test::WorkedTrigger;

// Fills only the input count, the names and the full table; the rest stays zeroed. Callers must
// pass no more names or rows than the record has room for.
TriggerRecord RecordWithFullTable(const std::vector<std::string>& inputs,
                                  const std::vector<std::string>& full) {
  TriggerRecord record{};
  record.InputCount = std::uint8_t(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) record.InputNames[i].Assign(inputs[i]);
  for (std::size_t r = 0; r < full.size(); ++r) record.Answers.FullTable[r].Assign(full[r]);
  return record;
}

// Goes through ReadFullTable, so a table it refuses ends the call with a DerivationError.
EnteredAnswers Derive(const std::vector<std::string>& inputs,
                      const std::vector<std::string>& full) {
  return DeriveWorksheet(ReadFullTable(RecordWithFullTable(inputs, full)), inputs);
}

class DeriveShipped : public testing::TestWithParam<WorkedTrigger> {};

// The loops run past the cells in use, up to the largest sheet, so a value left in an unused cell
// fails too. The size test comes before the hand-worked vector is indexed, as those vectors hold
// only the used cells.
TEST_P(DeriveShipped, EveryStageAsWorkedByHand) {
  const WorkedTrigger& w = GetParam();
  const int n = int(w.inputs.size());
  const EnteredAnswers d = Derive(w.inputs, w.full);
  for (int r = 0; r < 16; ++r)
    EXPECT_EQ(d.FullTable[r], r < FullTableRows(n) ? w.full[r] : "") << "full row " << r + 1;
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(d.ReducedTable[r], r < ReducedTableRows(n) ? w.reduced[r] : "")
        << "reduced row " << r + 1;
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(d.Alphabet[t][i], i < n ? w.alphabet[t][i] : "")
          << "alphabet transition " << t + 1 << " input " << i + 1;
      EXPECT_EQ(d.Matrix[i][t], i < n ? w.matrix[i][t] : "")
          << "matrix input " << i + 1 << " transition " << t + 1;
    }
  }
  for (int a = 0; a < 4; ++a) EXPECT_EQ(d.GraphArcs[a], w.arcs[a]) << "arc " << a + 1;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(d.Karnaugh[c][r],
                c < KarnaughColumns(n) && r < KarnaughRows(n) ? w.karnaugh[c][r] : "")
          << "Karnaugh column " << c + 1 << " row " << r + 1;
  EXPECT_EQ(d.Formula, w.formula);
}

INSTANTIATE_TEST_SUITE_P(, DeriveShipped, testing::ValuesIn(test::WorkedTriggers()),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows the build searched are the rows a search gives now, numbered from
// b1 and renumbered from later variables alike.
TEST(DeriveMatrix, LookedUpRowsAreTheSearchedOnes) {
  // n inputs have 2^n combinations and so 2^(2^n) sets: 4, 16 and 256. The largest set is 255,
  // which fits the uint8_t. Starting at b9, a row with three variables runs on to b11, so the
  // numbers change length within it.
  for (int n = 1; n <= 3; ++n)
    for (int set = 0; set < (1 << (1 << n)); ++set)
      for (const int first : {1, 4, 8, 9, 10, 12}) {
        SCOPED_TRACE("inputs " + std::to_string(n) + ", combinations " + std::to_string(set) +
                     ", from b" + std::to_string(first));
        const MatrixRow looked = DeriveMatrixRow(n, std::uint8_t(set), first);
        const MatrixRow searched = SearchMatrixRow(n, std::uint8_t(set), first);
        EXPECT_EQ(looked.variables, searched.variables);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(looked.cells[i], searched.cells[i]);
      }
}

// Every set of input combinations a transition can have: the row yields
// exactly that set, over the fewest variables, numbered in order of first use.
TEST(DeriveMatrix, EveryCombinationSetYieldsExactlyItself) {
  for (int n = 1; n <= 3; ++n) {
    for (int set = 0; set < (1 << (1 << n)); ++set) {
      SCOPED_TRACE("inputs " + std::to_string(n) + ", combinations " + std::to_string(set));
      const MatrixRow row = DeriveMatrixRow(n, std::uint8_t(set), 5);
      // The smallest k with 2^k at least the number of combinations: 3 combinations need 2
      // variables, while 1 or none need 0.
      int fewest = 0;
      while ((1 << fewest) < std::popcount(unsigned(set))) ++fewest;
      EXPECT_EQ(row.variables, fewest);
      // An empty set has no expressions to parse, so its cells must simply be empty.
      if (set == 0) {
        for (int i = 0; i < n; ++i) EXPECT_EQ(row.cells[i], "");
        continue;
      }
      std::vector<std::string> variables;
      std::vector<Expression> cells;
      for (int i = 0; i < n; ++i) {
        // The same list is passed for each cell, so b5 in two cells is one variable and they are
        // evaluated together.
        ParsedExpression parsed = ParseMatrixCell(row.cells[i], variables);
        ASSERT_TRUE(parsed.expression) << row.cells[i] << ": " << parsed.error;
        cells.push_back(*parsed.expression);
      }
      // Parsing lists variables in order of appearance: b5, b6, ... exactly.
      ASSERT_EQ(int(variables.size()), fewest);
      for (int j = 0; j < fewest; ++j) EXPECT_EQ(variables[j], "b" + std::to_string(5 + j));
      int yields = 0;
      // Tries each assignment of the variables, so it does not matter which bit stands for which.
      // For cells b5 and nb5b6 the four assignments give 00, 01, 10 and 10, so yields is binary
      // 0111 = 7.
      for (std::uint32_t a = 0; a < (1u << fewest); ++a) {
        int c = 0;
        // The first input is the highest bit of the combination, as in the row labels.
        for (int i = 0; i < n; ++i)
          if (cells[i].Evaluate(a)) c |= 1 << (n - 1 - i);
        yields |= 1 << c;
      }
      EXPECT_EQ(yields, set);
    }
  }
}

// A transition that never happens has empty cells everywhere, and a condition
// that always holds is written with a letter, since the fields take no digits.
TEST(DeriveEdges, TransitionsThatNeverOrAlwaysHappen) {
  const EnteredAnswers set = Derive({"A"}, {"1", "1", "1", "1"});  // Q(t+1) = 1
  EXPECT_EQ(set.Alphabet[0][0], "");
  EXPECT_EQ(set.Alphabet[1][0], "01");
  EXPECT_EQ(set.Matrix[0][0], "");
  // The 0->0 row is empty and uses up no number, so 0->1 begins at b1 and 1->1 goes on with b2.
  EXPECT_EQ(set.Matrix[0][1], "b1");
  EXPECT_EQ(set.Matrix[0][2], "");
  EXPECT_EQ(set.Matrix[0][3], "b2");
  EXPECT_EQ(set.GraphArcs[0], "AvnA");
  EXPECT_EQ(set.GraphArcs[2], "");
  EXPECT_EQ(set.ReducedTable[0], "1");
  EXPECT_EQ(set.Formula, "AvnA");

  const EnteredAnswers hold = Derive({"A"}, {"0", "1", "0", "1"});  // Q(t+1) = Q(t)
  EXPECT_EQ(hold.ReducedTable[1], "Q(t)");
  EXPECT_EQ(hold.GraphArcs[0], "");
  // Arcs are ordered 0->1, 1->1, 0->0, 1->0, unlike the transitions of the alphabet and the
  // matrix, so index 1 is 1->1.
  EXPECT_EQ(hold.GraphArcs[1], "AvnA");
  EXPECT_EQ(hold.Formula, "Q");

  const EnteredAnswers reset = Derive({"A"}, {"0", "0", "0", "0"});
  // A function that is always 0 has no terms, so its formula is empty.
  EXPECT_EQ(reset.Formula, "");
  EXPECT_EQ(reset.GraphArcs[1], "");
}

struct RefusedTable {
  const char* name;
  std::vector<std::string> inputs;
  std::vector<std::string> full;
  const char* message;  // part of the error
};

void PrintTo(const RefusedTable& c, std::ostream* os) { *os << c.name; }

class DeriveRefused : public testing::TestWithParam<RefusedTable> {};

// The same record is tested both ways: ReadFullTable must throw with the cell in its message, and
// FullTableIssues must report something without throwing.
TEST_P(DeriveRefused, NamesTheCell) {
  const TriggerRecord record = RecordWithFullTable(GetParam().inputs, GetParam().full);
  try {
    ReadFullTable(record);
    // Reached only if nothing was thrown; it leaves the test at once, so the last check is then
    // skipped.
    FAIL() << "accepted";
  } catch (const DerivationError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(FullTableIssues(record).empty());
}

// SmallX has two bad cells, and the message is matched on the first. In ForbiddenInOneStateOnly,
// rows 7 and 8 are SR = 11 with Q = 0 and 1; each value is allowed alone, but X must stand in both
// or neither.
INSTANTIATE_TEST_SUITE_P(
    , DeriveRefused,
    testing::Values(
        RefusedTable{"Digit", {"T"}, {"0", "1", "2", "0"}, "row 3 (TQ = 10): stored \"2\""},
        RefusedTable{"SmallX", {"T"}, {"0", "1", "x", "x"}, "row 3 (TQ = 10): stored \"x\""},
        RefusedTable{"Empty", {"S", "R"}, {"0", "1", "0", "0", "1", "1", "X", ""}, "row 8"},
        RefusedTable{"ForbiddenInOneStateOnly",
                     {"S", "R"},
                     {"0", "1", "0", "0", "1", "1", "X", "1"},
                     "rows 7 and 8 (SR = 11)"},
        RefusedTable{"NoInputs", {}, {}, "input count: stored 0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
