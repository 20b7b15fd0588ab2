/*
 * Checks how matrix cells and transition conditions are read, by comparing whole truth tables
 * instead of the structure of the parsed expression. Each case gives a text and either the table
 * it must produce or the fact that it must be refused. A matrix cell collects its variable names
 * into a list as it is read, while a condition is read against names fixed beforehand. For
 * conditions the size of a plain sum of products is checked too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/expression.h"

namespace quorvane {
namespace {

// Bit a of the result is the value under assignment a (bit j = variable j).
std::uint32_t TruthTable(const Expression& e, int variables) {
  // The table has 32 bits, which is room for five variables at most. For "nb1b2" only assignment 2
  // (b1 = 0, b2 = 1) is true, so the result is 0b0100.
  std::uint32_t table = 0;
  for (std::uint32_t a = 0; a < (1u << variables); ++a)
    if (e.Evaluate(a)) table |= 1u << a;
  return table;
}

struct MatrixCase {
  const char* name;
  const char* text;
  bool parses;
  std::vector<std::string> variables;  // in order of appearance
  std::uint32_t table;                 // when it parses
};

// GoogleTest finds this function by its name and argument type, and prints the case name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }

class MatrixCell : public testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixCell, Reads) {
  const MatrixCase& c = GetParam();
  std::vector<std::string> variables;
  const ParsedExpression parsed = ParseMatrixCell(c.text, variables);
  // An assertion and not an expectation, because the code below dereferences the expression. The
  // parser's error text is printed if the outcome is not the expected one.
  ASSERT_EQ(bool(parsed.expression), c.parses) << parsed.error;
  if (!c.parses) {
    // A refused text has to come with a message.
    EXPECT_FALSE(parsed.error.empty());
    return;
  }
  // The order matters as much as the names, since a variable's place in the list is its bit number
  // in the table.
  EXPECT_EQ(variables, c.variables);
  EXPECT_EQ(TruthTable(*parsed.expression, int(variables.size())), c.table);
}

// Tables over (b1, b2, ...) in order of appearance: bit a for assignment a.
INSTANTIATE_TEST_SUITE_P(
    , MatrixCell,
    testing::Values(
        MatrixCase{"Variable", "b1", true, {"b1"}, 0b10},
        MatrixCase{"Negated", "nb1", true, {"b1"}, 0b01},
        MatrixCase{"AndWithNegation", "nb1b2", true, {"b1", "b2"}, 0b0100},
        MatrixCase{"Or", "b3vb4", true, {"b3", "b4"}, 0b1110},
        MatrixCase{"Group", "(b1vb2)b3", true, {"b1", "b2", "b3"}, 0b11100000},
        MatrixCase{"NegatedGroup", "n(b1vb2)", true, {"b1", "b2"}, 0b0001},
        MatrixCase{"LongNumber", "b12", true, {"b12"}, 0b10},
        MatrixCase{"Constant0", "0", true, {}, 0b0}, MatrixCase{"Constant1", "1", true, {}, 0b1},
        MatrixCase{"ConstantInTerm", "1b1", true, {"b1"}, 0b10},
        MatrixCase{"Empty", "", false, {}, 0}, MatrixCase{"BWithoutNumber", "b", false, {}, 0},
        MatrixCase{"TrailingOr", "b1v", false, {}, 0}, MatrixCase{"LeadingOr", "vb1", false, {}, 0},
        MatrixCase{"DoubleOr", "b1vvb2", false, {}, 0}, MatrixCase{"Unclosed", "(b1", false, {}, 0},
        MatrixCase{"Unopened", "b1)", false, {}, 0}, MatrixCase{"OtherDigit", "2", false, {}, 0},
        MatrixCase{"Letter", "x", false, {}, 0}, MatrixCase{"Space", "b1 vb2", false, {}, 0},
        MatrixCase{"CapitalB", "B1", false, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The cells of a row share one variable list. The second cell finds b1 already at place 0 and
// appends b2 at place 1, so its table is read over both; with a list of its own for each cell, the
// same name could get different bits.
TEST(MatrixRow, CellsShareVariables) {
  std::vector<std::string> variables;
  ASSERT_TRUE(ParseMatrixCell("b1", variables).expression);
  const ParsedExpression second = ParseMatrixCell("nb1b2", variables);
  ASSERT_TRUE(second.expression);
  EXPECT_EQ(variables, (std::vector<std::string>{"b1", "b2"}));
  EXPECT_EQ(TruthTable(*second.expression, 2), 0b0100u);
}

// Expected reading of a condition. When parses is false the later fields are not looked at, and
// when plain is false the terms and letters are not.
struct ConditionCase {
  const char* name;
  const char* text;
  std::vector<std::string> names;
  bool parses;
  std::uint32_t table;  // bit a: variable j is bit j of a
  bool plain;           // a plain sum of products
  int terms;            // when plain
  int letters;
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class Condition : public testing::TestWithParam<ConditionCase> {};

TEST_P(Condition, Reads) {
  const ConditionCase& c = GetParam();
  const ParsedExpression parsed = ParseCondition(c.text, c.names);
  ASSERT_EQ(bool(parsed.expression), c.parses) << parsed.error;
  if (!c.parses) return;
  // Counts the names offered, not those used in the text, so a condition that leaves a name out
  // still gets a table over the full list.
  EXPECT_EQ(TruthTable(*parsed.expression, int(c.names.size())), c.table);
  const auto& sop = parsed.expression->PlainSop();
  // A group or a doubled negation still has a truth table but no plain sum, as in "nnS". The size
  // is compared only after this check.
  ASSERT_EQ(bool(sop), c.plain);
  if (!c.plain) return;
  EXPECT_EQ(int(sop->size()), c.terms);
  int letters = 0;
  // A negated letter counts once: "SvnRQ" has 1 + 2 = 3 letters in 2 terms. Repeats are not
  // merged, so "SS" counts 2.
  for (const auto& term : *sop) letters += int(term.size());
  EXPECT_EQ(letters, c.letters);
}

// Names for the arcs, without the state: "SQ" is refused over this list because Q is not in it.
const std::vector<std::string> kSR = {"S", "R"};
// Names for the formula, with the state last as bit 2. Over them "SvnRQ" is true for odd
// assignments (S) and for 4 and 5 (Q without R), that is 1, 3, 4, 5 and 7, or 0b10111010.
const std::vector<std::string> kSRQ = {"S", "R", "Q"};

// Tables over (S, R) or (S, R, Q): S is bit 0, R bit 1, Q bit 2.
INSTANTIATE_TEST_SUITE_P(
    , Condition,
    testing::Values(ConditionCase{"Product", "SnR", kSR, true, 0b0010, true, 1, 2},
                    ConditionCase{"Star", "S*nR", kSR, true, 0b0010, true, 1, 2},
                    ConditionCase{"Formula", "SvnRQ", kSRQ, true, 0b10111010, true, 2, 3},
                    ConditionCase{"Empty", "", kSR, true, 0b0000, true, 0, 0},
                    ConditionCase{"Tautology", "SvnS", kSR, true, 0b1111, true, 2, 2},
                    ConditionCase{"RepeatedLetter", "SS", kSR, true, 0b1010, true, 1, 2},
                    ConditionCase{"Group", "n(SvR)", kSR, true, 0b0001, false, 0, 0},
                    ConditionCase{"DoubleNegation", "nnS", kSR, true, 0b1010, false, 0, 0},
                    ConditionCase{"GroupedTerm", "(S)vR", kSR, true, 0b1110, false, 0, 0},
                    ConditionCase{"LongName", "CLKnD", {"CLK", "D"}, true, 0b0010, true, 1, 2},
                    ConditionCase{"LongestNameFirst", "ABA", {"A", "AB"}, true, 0b1000, true, 1, 2},
                    ConditionCase{"UnknownLetter", "SnX", kSR, false, 0, false, 0, 0},
                    ConditionCase{"StateInArc", "SQ", kSR, false, 0, false, 0, 0},
                    ConditionCase{"DoubleOr", "SvvR", kSR, false, 0, false, 0, 0},
                    ConditionCase{"TrailingNot", "Sn", kSR, false, 0, false, 0, 0},
                    ConditionCase{"LeadingStar", "*S", kSR, false, 0, false, 0, 0},
                    ConditionCase{"SmallLetter", "snr", kSR, false, 0, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
