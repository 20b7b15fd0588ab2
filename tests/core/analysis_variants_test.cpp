/*
 * Checks the pools of trigger variants and the way a key, a kind and a number select one table
 * from them. BrokenRule restates the pool's rules independently; one test applies it to each pool
 * member, another tries all tables of the smaller kinds and expects the same set. The remaining
 * tests pin pool sizes and chosen tables, and check seeds, permutations, finished records and the
 * task card text. Pinned tables depend on pool order as well as on the key, so reordering a pool
 * can break them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "analysis/derivation.h"
#include "analysis/variants.h"
#include "analysis/worksheet_check.h"

namespace quorvane {
namespace {

// Each entry is {synchronous, inputCount}. The count includes the clock for synchronous kinds, so
// {true, 3} has two data inputs and {false, 3} has three.
const VariantKind kKinds[] = {{true, 2}, {true, 3}, {false, 1}, {false, 2}, {false, 3}};

std::string Named(const VariantKind& kind) { return KindText(kind); }

// The full table as text, "01X..." row by row.
std::string TableText(const TransitionTable& table) {
  // The enum value indexes the characters, so Zero, One and Forbidden must stay 0, 1 and 2.
  std::string text;
  for (int r = 0; r < table.Rows(); ++r) text += "01X"[int(table.next[r])];
  return text;
}

// The rules read straight off the full table's rows (row r: inputs r >> 1,
// input 1 the highest bit; Q = r & 1), apart from the generator's own reading.
// Returns the first rule broken, "" when none is.
std::string BrokenRule(const TransitionTable& t, const VariantKind& kind) {
  const int n = kind.inputCount;
  auto at = [&t](int r) { return t.next[r]; };
  const NextState X = NextState::Forbidden, Zero = NextState::Zero, One = NextState::One;
  if (t.inputCount != n || t.Rows() != (2 << n)) return "size";
  int forbiddenCombinations = 0;
  for (int c = 0; c < (1 << n); ++c) {
    // Rows 2c and 2c + 1 are one input combination with Q = 0 and Q = 1, so a combination is
    // forbidden in both states or in neither.
    const bool x0 = at(2 * c) == X, x1 = at(2 * c + 1) == X;
    if (x0 != x1) return "X in one state only";
    forbiddenCombinations += x0;
    // The clock is the highest bit, so the lower half of the combinations has C = 0. With n = 3
    // that is c = 0 to 3, and rows 0 to 7 must read 01010101: Q keeps its value.
    if (kind.synchronous && c < (1 << (n - 1)) && (at(2 * c) != Zero || at(2 * c + 1) != One))
      return "C = 0 does not hold";
  }
  // At most one combination may be forbidden, and only with two or more data inputs, so the kinds
  // {true, 2} and {false, 1} can have none.
  const int dataInputs = kind.synchronous ? n - 1 : n;
  if (forbiddenCombinations > 1 || (forbiddenCombinations == 1 && dataInputs < 2))
    return "forbidden combinations";
  bool sets = false, resets = false, holds = false;
  // Steps over pairs of rows: r has Q = 0 and r + 1 has Q = 1. A set is 0 going to 1, a reset is 1
  // going to 0, and a hold needs both rows of the same pair to keep Q.
  for (int r = 0; r < t.Rows(); r += 2) {
    sets |= at(r) == One;
    resets |= at(r + 1) == Zero;
    holds |= at(r) == Zero && at(r + 1) == One;
  }
  if (!sets) return "(a) no set";
  if (!resets) return "(b) no reset";
  // Synchronous tables need no hold here, since their C = 0 half has already been required to
  // hold.
  if (!kind.synchronous && !holds) return "(c) no hold";
  for (int i = kind.synchronous ? 1 : 0; i < n; ++i) {
    // With n = 3, input 0 has bit 8 and input 2 has bit 2; bit 1 is left for Q. The XOR below then
    // pairs rows that differ in this input alone, and pairs with an X on either side prove
    // nothing.
    const int bit = 1 << (n - i);  // input i's place in the row number
    bool matters = false;
    for (int r = 0; r < t.Rows(); ++r)
      matters |= at(r) != X && at(r ^ bit) != X && at(r) != at(r ^ bit);
    if (!matters) return "(d) input " + std::to_string(i + 1) + " does not matter";
  }
  // Comes last so that only tables passing the earlier rules are derived. A table is refused if
  // any derived answer is longer than its field on the sheet.
  const EnteredAnswers sheet = DeriveWorksheet(t, VariantInputNames(kind));
  for (int tr = 0; tr < 4; ++tr)
    for (int i = 0; i < n; ++i) {
      if (sheet.Alphabet[tr][i].size() > kAlphabetFieldChars) return "(e) alphabet";
      if (sheet.Matrix[i][tr].size() > kMatrixFieldChars) return "(e) matrix";
    }
  for (const std::string& arc : sheet.GraphArcs)
    if (arc.size() > kArcFieldChars) return "(e) arc " + arc;
  if (sheet.Formula.size() > kFormulaFieldChars) return "(e) formula " + sheet.Formula;
  return "";
}

class Pool : public testing::TestWithParam<VariantKind> {};

TEST_P(Pool, EveryMemberMeetsTheRulesOnceInOrder) {
  const VariantKind kind = GetParam();
  const std::vector<TransitionTable> pool = VariantPool(kind);
  ASSERT_FALSE(pool.empty());
  for (std::size_t i = 0; i < pool.size(); ++i) {
    EXPECT_EQ(BrokenRule(pool[i], kind), "") << TableText(pool[i]);
    // "0" < "1" < "X": equal-length texts sort as the base-3 numbers do.
    if (i > 0) {
      // Strictly less, so this one comparison of neighbours rules out both disorder and
      // duplicates.
      EXPECT_LT(TableText(pool[i - 1]), TableText(pool[i])) << i;
    }
  }
}

// Every table the rules allow, found by trying all of them: the pool misses none.
TEST_P(Pool, HoldsEveryTableTheRulesAllow) {
  const VariantKind kind = GetParam();
  if (!kind.synchronous && kind.inputCount == 3) GTEST_SKIP() << "3^16 tables";
  const int rows = 2 << kind.inputCount;
  const int first = kind.synchronous ? rows / 2 : 0;  // C = 0 rows are fixed
  std::set<std::string> allowed;
  // For {true, 3} the 8 rows with C = 1 are free, giving 3^8 = 6561 tables; {false, 2} also has 8
  // free rows, with none fixed.
  int free = rows - first, tables = 1;
  for (int i = 0; i < free; ++i) tables *= 3;
  for (int code = 0; code < tables; ++code) {
    TransitionTable t;
    t.inputCount = kind.inputCount;
    for (int r = 0; r < first; ++r) t.next[r] = (r & 1) ? NextState::One : NextState::Zero;
    // Reads code as a base-3 number with the last row as its lowest digit, so each code gives a
    // different table.
    for (int r = rows - 1, c = code; r >= first; --r, c /= 3) t.next[r] = NextState(c % 3);
    if (BrokenRule(t, kind).empty()) allowed.insert(TableText(t));
  }
  std::set<std::string> pooled;
  for (const TransitionTable& t : VariantPool(kind)) pooled.insert(TableText(t));
  // Set equality works both ways: it fails on a table the pool lacks and on one it should not
  // hold.
  EXPECT_EQ(pooled, allowed);
}

// Goes through the finished records rather than the pool: the formula is derived again from the
// table and input names read back out of each record.
TEST_P(Pool, EveryVariantIsItsDerivationAndChecksClean) {
  const VariantKind kind = GetParam();
  const VariantSet set("lab key", kind);
  std::set<std::string> seen;
  for (int k = 1; k <= set.PoolSize(); ++k) {
    const TriggerRecord record = set.Record(k);
    ASSERT_EQ(record.InputCount, kind.inputCount);
    const auto issues = CheckWorksheet(record, {kind.synchronous});
    EXPECT_TRUE(issues.empty()) << k << ": " << FormatIssue(issues.front());
    const EnteredAnswers derived = DeriveWorksheet(ReadFullTable(record), InputNamesOf(record));
    EXPECT_EQ(record.Answers.Formula.Str(), derived.Formula) << k;
    seen.insert(TableText(set.Table(k)));
  }
  // The first K numbers give K different variants; then they come round again.
  EXPECT_EQ(int(seen.size()), set.PoolSize());
  EXPECT_EQ(TableText(set.Table(1)), TableText(set.Table(set.PoolSize() + 1)));
}

INSTANTIATE_TEST_SUITE_P(, Pool, testing::ValuesIn(kKinds), [](const auto& info) {
  return std::string(GroupName(info.param)) + std::to_string(info.param.inputCount);
});

TEST(Variants, PoolSizesArePinned) {
  struct Case {
    VariantKind kind;
    int size;
  };
  const Case cases[] = {
      {{true, 2}, 8}, {{true, 3}, 20}, {{false, 1}, 2}, {{false, 2}, 124}, {{false, 3}, 848}};
  for (const Case& c : cases) EXPECT_EQ(int(VariantPool(c.kind).size()), c.size) << Named(c.kind);
  // A synchronous kind with one input has a clock and no data input, and four inputs are beyond
  // the supported kinds; both give an empty pool.
  EXPECT_TRUE(VariantPool({true, 1}).empty());
  EXPECT_TRUE(VariantPool({false, 4}).empty());
}

TEST(Variants, KeyKindAndNumberGiveThePinnedTable) {
  struct Case {
    const char* key;
    VariantKind kind;
    int k;
    const char* table;
  };
  // The first and third rows differ only in the key, the first two only in the number. Number 9 of
  // {true, 2} lies past its pool of 8 and comes round to the table of number 1.
  const Case cases[] = {
      {"kafedra-2026", {true, 3}, 17, "0101010100011011"},
      {"kafedra-2026", {true, 3}, 1, "0101010110001101"},
      {"kafedra-2027", {true, 3}, 17, "0101010111XX0100"},
      {"kafedra-2026", {false, 3}, 30, "XX01000110000000"},
      {"kafedra-2026", {false, 2}, 5, "0100XX10"},
      {"kafedra-2026", {true, 2}, 9, "01010010"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TableText(VariantSet(c.key, c.kind).Table(c.k)), c.table)
        << c.key << " " << Named(c.kind) << " " << c.k;
}

TEST(Variants, SeedAndKeyIdFollowEveryPart) {
  const VariantKind sync3{true, 3};
  EXPECT_EQ(VariantSeed("k", sync3).size(), 32u);
  EXPECT_EQ(VariantKeyId("k", sync3).size(), 16u);
  EXPECT_NE(VariantSeed("k", sync3), VariantSeed("k2", sync3));
  EXPECT_NE(VariantSeed("k", sync3), VariantSeed("k", {false, 3}));
  EXPECT_NE(VariantSeed("k", sync3), VariantSeed("k", {true, 2}));
  // NUL-separated: the parts cannot slide into one another.
  EXPECT_NE(VariantSeed(std::string("k\0SYNC", 6), {true, 3}), VariantSeed("k", sync3));
  EXPECT_EQ(VariantKeyId("k", sync3), VariantKeyId("k", sync3));
}

// After sorting, perm[i] == i for each i shows that every index below size occurs exactly once.
// Size 0 must give an empty permutation, and a seed of the wrong length must throw.
TEST(Variants, PermutationIsAShuffleOfThePool) {
  const std::string seed = VariantSeed("x", {false, 3});
  for (int size : {0, 1, 2, 7, 848}) {
    std::vector<int> perm = VariantPermutation(seed, size);
    ASSERT_EQ(int(perm.size()), size);
    std::sort(perm.begin(), perm.end());
    for (int i = 0; i < size; ++i) EXPECT_EQ(perm[std::size_t(i)], i);
  }
  EXPECT_EQ(VariantPermutation(seed, 848), VariantPermutation(seed, 848));
  EXPECT_NE(VariantPermutation(seed, 848), VariantPermutation(VariantSeed("y", {false, 3}), 848));
  EXPECT_THROW(VariantPermutation("short", 3), std::invalid_argument);
}

TEST(Variants, RecordIsNamedAndPlacedByItsNumber) {
  const VariantSet set("kafedra-2026", {true, 3});
  const TriggerRecord record = set.Record(17);
  // The literal is split because a hex escape takes all the hex digits that follow; joined, the 1
  // and 7 would become part of the escape.
  EXPECT_EQ(record.Name.Str(),
            "\xC2"
            "17");
  EXPECT_EQ(record.FilePath.Str(), "SYNC\\17.tgr");
  EXPECT_EQ(record.IsSynchronous, 1);
  EXPECT_EQ(record.InputNames[0].Str(), "C");
  EXPECT_EQ(record.InputNames[2].Str(), "B");
  // Made twice, byte for byte the same: its hash names it in every hand-in.
  const TriggerRecord again = VariantSet("kafedra-2026", {true, 3}).Record(17);
  // The hash covers the whole struct, including unused tails of text fields and any padding, so
  // those bytes must come out the same each time too.
  EXPECT_EQ(RecordHash({reinterpret_cast<const char*>(&record), sizeof record}),
            RecordHash({reinterpret_cast<const char*>(&again), sizeof again}));
  // This pool has only 2 tables, so number 3 reuses a table, but the path keeps the number asked
  // for.
  EXPECT_EQ(VariantSet("kafedra-2026", {false, 1}).Record(3).FilePath.Str(), "ASYNC\\3.tgr");
  // Numbers start at 1, and a kind with an empty pool is refused as soon as the set is built.
  EXPECT_THROW(set.Table(0), std::invalid_argument);
  EXPECT_THROW(VariantSet("k", {true, 1}), std::invalid_argument);
}

TEST(Variants, TaskCardSaysWhatEachCombinationDoes) {
  // A JK flip-flop's clocked half: hold, reset, set, toggle.
  TransitionTable jk;
  jk.inputCount = 3;
  const char* rows = "0101010101001110";
  for (int r = 0; r < 16; ++r) jk.next[r] = rows[r] == '1' ? NextState::One : NextState::Zero;
  // Only the C = 1 half, rows 8 to 15, gets lines. Its pairs 01, 00, 11 and 10 read as hold,
  // reset, set and toggle, and the inputs are named without the clock.
  const std::vector<CardLine> lines = TaskCardLines(jk, {true, 3});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].inputs, "A = 0, B = 0");
  EXPECT_EQ(lines[0].action, "Q(t+1) = Q(t) — хранение");
  EXPECT_EQ(lines[1].inputs, "A = 0, B = 1");
  EXPECT_EQ(lines[1].action, "Q(t+1) = 0 — установка 0");
  EXPECT_EQ(lines[2].action, "Q(t+1) = 1 — установка 1");
  EXPECT_EQ(lines[3].action, "Q(t+1) = nQ(t) — инверсия");
  TransitionTable rs;  // asynchronous RS with S = R = 1 forbidden
  rs.inputCount = 2;
  const char* rsRows = "0100112X";
  for (int r = 0; r < 8; ++r)
    rs.next[r] = rsRows[r] == '1'   ? NextState::One
                 : rsRows[r] == '0' ? NextState::Zero
                                    : NextState::Forbidden;
  rs.next[6] = NextState::Forbidden;
  // With no clock, all four combinations get a line. The forbidden one has its own text with no
  // Q(t+1) in it.
  const std::vector<CardLine> rsLines = TaskCardLines(rs, {false, 2});
  ASSERT_EQ(rsLines.size(), 4u);
  EXPECT_EQ(rsLines[0].inputs, "A = 0, B = 0");
  EXPECT_EQ(rsLines[1].action, "Q(t+1) = 0 — установка 0");
  EXPECT_EQ(rsLines[2].action, "Q(t+1) = 1 — установка 1");
  EXPECT_EQ(rsLines[3].action, "запрещённая комбинация");
}

}  // namespace
}  // namespace quorvane
