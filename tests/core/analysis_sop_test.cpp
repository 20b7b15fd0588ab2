#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/sum_of_products.h"

namespace quorvane {
namespace {

// The least (terms, letters) of any cover of `on` by any implicants, found by
// trying them all: no prime implicants, no covering table, nothing shared with
// the minimiser under test.
class BruteForceCover {
 public:
  BruteForceCover(int varCount, std::uint16_t on, std::uint16_t dontCare) : m_on(on) {
    const int cubes = [varCount] {
      int c = 1;
      for (int j = 0; j < varCount; ++j) c *= 3;
      return c;
    }();
    for (int code = 0; code < cubes; ++code) {
      std::uint16_t covers = 0;
      int letters = 0, rest = code;
      std::uint8_t care = 0, value = 0;
      for (int j = 0; j < varCount; ++j, rest /= 3) {
        const int digit = rest % 3;  // 0 absent, 1 plain, 2 negated
        if (digit == 0) continue;
        ++letters;
        care |= std::uint8_t(1 << j);
        if (digit == 1) value |= std::uint8_t(1 << j);
      }
      for (int m = 0; m < (1 << varCount); ++m)
        if ((m & care) == value) covers |= std::uint16_t(1 << m);
      if ((covers & ~(on | dontCare)) == 0 && (covers & on))
        m_implicants.push_back({covers, letters});
    }
  }

  SopCost Least() { return Best(m_on); }

 private:
  SopCost Best(std::uint16_t uncovered) {
    if (uncovered == 0) return {0, 0};
    if (auto found = m_memo.find(uncovered); found != m_memo.end()) return found->second;
    const std::uint16_t lowest = uncovered & std::uint16_t(-uncovered);
    SopCost best{1000, 0};
    for (const auto& [covers, letters] : m_implicants) {
      if (!(covers & lowest)) continue;
      SopCost rest = Best(uncovered & std::uint16_t(~covers));
      rest.terms += 1;
      rest.literals += letters;
      best = std::min(best, rest);
    }
    return m_memo[uncovered] = best;
  }

  std::uint16_t m_on;
  std::vector<std::pair<std::uint16_t, int>> m_implicants;
  std::unordered_map<std::uint16_t, SopCost> m_memo;
};

// Checks one function; returns false (after reporting) on the first fault.
bool MinimalAsBruteForce(int varCount, std::uint16_t on, std::uint16_t dontCare) {
  const Sop sop = MinimalSop(varCount, on, dontCare);
  const std::uint16_t all = std::uint16_t((1u << (1 << varCount)) - 1);
  const std::uint16_t off = all & ~(on | dontCare);
  const std::uint16_t covered = MintermsOf(sop, varCount);
  const SopCost least = BruteForceCover(varCount, on, dontCare).Least();
  const std::string what = "variables " + std::to_string(varCount) + ", on " + std::to_string(on) +
                           ", don't care " + std::to_string(dontCare);
  bool good = true;
  if ((covered & on) != on || (covered & off) != 0) {
    ADD_FAILURE() << what << ": the sum is not the function";
    good = false;
  }
  if (CostOf(sop) != least) {
    ADD_FAILURE() << what << ": " << CostOf(sop).terms << " terms " << CostOf(sop).literals
                  << " letters, brute force " << least.terms << " and " << least.literals;
    good = false;
  }
  for (const Term& t : sop) {  // each term prime: no letter can go
    for (int j = 0; j < varCount; ++j) {
      const std::uint8_t bit = std::uint8_t(1 << j);
      if (!(t.care & bit)) continue;
      const Term wider{std::uint8_t(t.care & ~bit), std::uint8_t(t.value & ~bit)};
      if ((wider.Minterms(varCount) & off) == 0) {
        ADD_FAILURE() << what << ": a term is not prime";
        good = false;
      }
    }
  }
  Sop sorted = sop;
  SortTerms(sorted, varCount);
  if (sorted != sop) {
    ADD_FAILURE() << what << ": terms not in the notation's order";
    good = false;
  }
  return good;
}

// Every function of one to three variables with every pattern of don't-cares.
TEST(Minimiser, EveryFunctionOfUpToThreeVariables) {
  for (int varCount = 1; varCount <= 3; ++varCount) {
    const int minterms = 1 << varCount;
    int patterns = 1;
    for (int m = 0; m < minterms; ++m) patterns *= 3;
    for (int code = 0; code < patterns; ++code) {
      std::uint16_t on = 0, dontCare = 0;
      for (int m = 0, rest = code; m < minterms; ++m, rest /= 3) {
        if (rest % 3 == 1) on |= std::uint16_t(1 << m);
        if (rest % 3 == 2) dontCare |= std::uint16_t(1 << m);
      }
      if (!MinimalAsBruteForce(varCount, on, dontCare)) return;
    }
  }
}

// Four variables: a seeded sample with random don't-cares, the share of
// don't-cares itself varied from none to most.
TEST(Minimiser, SampleOfFourVariableFunctions) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int sample = 0; sample < 12000; ++sample) {
    const int dontCareShare = (sample % 6) * 12;  // 0 .. 60 %
    std::uint16_t on = 0, dontCare = 0;
    for (int m = 0; m < 16; ++m) {
      const int roll = percent(random);
      if (roll < dontCareShare)
        dontCare |= std::uint16_t(1 << m);
      else if (roll % 2)
        on |= std::uint16_t(1 << m);
    }
    if (!MinimalAsBruteForce(4, on, dontCare)) return;
  }
}

struct SpelledCase {
  const char* name;
  int varCount;
  std::vector<int> on;
  std::vector<int> dontCare;
  std::vector<std::string> names;
  const char* spelled;
};

void PrintTo(const SpelledCase& c, std::ostream* os) { *os << c.name; }

class MinimiserSpelling : public testing::TestWithParam<SpelledCase> {};

TEST_P(MinimiserSpelling, InTheNotation) {
  const SpelledCase& c = GetParam();
  std::uint16_t on = 0, dontCare = 0;
  for (int m : c.on) on |= std::uint16_t(1 << m);
  for (int m : c.dontCare) dontCare |= std::uint16_t(1 << m);
  EXPECT_EQ(SpellSop(MinimalSop(c.varCount, on, dontCare), c.names), c.spelled);
}

// Minterm numbers count with the first variable as the highest digit.
INSTANTIATE_TEST_SUITE_P(
    , MinimiserSpelling,
    testing::Values(
        SpelledCase{"RsFormula", 3, {1, 4, 5}, {6, 7}, {"S", "R", "Q"}, "SvnRQ"},
        SpelledCase{"TFormula", 2, {1, 2}, {}, {"T", "Q"}, "TnQvnTQ"},
        SpelledCase{"CtFormula", 3, {1, 3, 5, 6}, {}, {"C", "T", "Q"}, "nCQvnTQvCTnQ"},
        SpelledCase{"SingleMinterm", 2, {2}, {}, {"S", "R"}, "SnR"},
        SpelledCase{"TwoLoops", 2, {0, 1, 2}, {}, {"C", "T"}, "nCvnT"},
        SpelledCase{"Constant0", 2, {}, {0, 1}, {"A", "B"}, ""},
        SpelledCase{"DontCareOnly", 2, {}, {3}, {"A", "B"}, ""},
        // Two minimum covers; the one first in the notation's order is kept.
        SpelledCase{"CyclicCover", 3, {0, 1, 2, 5, 6, 7}, {}, {"A", "B", "C"}, "ABvnAnCvnBC"},
        SpelledCase{"Parity", 3, {1, 2, 4, 7}, {}, {"A", "B", "C"}, "ABCvAnBnCvnABnCvnAnBC"}),
    [](const auto& info) { return std::string(info.param.name); });

struct OrderCase {
  const char* before;
  const char* after;
  Term a, b;
};

TEST(MinimiserOrder, FewerLettersThenPlainNegatedAbsent) {
  // Over three variables C, T, Q: bit 2 is C, bit 1 T, bit 0 Q.
  const OrderCase cases[] = {
      {"nCQ", "CTnQ", {0b101, 0b001}, {0b111, 0b110}},  // fewer letters first
      {"nCQ", "nTQ", {0b101, 0b001}, {0b011, 0b001}},   // negated C before no C
      {"CQ", "nCQ", {0b101, 0b101}, {0b101, 0b001}},    // plain before negated
      {"T", "nCQ", {0b010, 0b010}, {0b101, 0b001}},
  };
  for (const OrderCase& c : cases) {
    EXPECT_TRUE(TermBefore(c.a, c.b, 3)) << c.before << " before " << c.after;
    EXPECT_FALSE(TermBefore(c.b, c.a, 3)) << c.after << " after " << c.before;
  }
}

}  // namespace
}  // namespace quorvane
