// The notation's term lists: the formula is read as a set of terms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/notation.h"

namespace quorvane {
namespace {

// One row for SplitVList: pieces is the exact list expected from text. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct SplitCase {
  const char* name;
  const char* text;
  std::vector<std::string> pieces;
};

class NotationSplit : public testing::TestWithParam<SplitCase> {};

// Comparing whole vectors checks the order and number of pieces as well as their text. Empty
// pieces must vanish wherever they arise: "vAvvB" has one before the first v and one between the
// doubled ones, yet gives only A and B.
TEST_P(NotationSplit, PiecesBetweenLowerCaseV) {
  EXPECT_EQ(SplitVList(GetParam().text), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Notation, NotationSplit,
                         testing::Values(SplitCase{"two_terms", "nCQvCTnQ", {"nCQ", "CTnQ"}},
                                         SplitCase{"leading_and_doubled", "vAvvB", {"A", "B"}},
                                         SplitCase{"trailing", "Av", {"A"}},
                                         SplitCase{"empty", "", {}}, SplitCase{"only_v", "vvv", {}},
                                         SplitCase{
                                             "upper_case_V_is_a_letter", "AVBvC", {"AVB", "C"}},
                                         SplitCase{"single_letters", "avbvc", {"a", "b", "c"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored and entered texts are not interchangeable, so a row must keep them in this order.
struct TermSetCase {
  const char* name;
  const char* stored;
  const char* entered;
  bool same;
};

class NotationTermSet : public testing::TestWithParam<TermSetCase> {};

// The rows pin a one-sided comparison: the counts of terms must agree and each stored term must
// occur among the entered ones. Stored "AvA" therefore accepts "AvB", since A is found both times,
// while stored "AvB" refuses "AvA" because B is not found. "A" against "AvA" already fails on the
// count.
TEST_P(NotationTermSet, Compares) {
  EXPECT_EQ(SameTermSet(GetParam().stored, GetParam().entered), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Notation, NotationTermSet,
    testing::Values(TermSetCase{"order_of_terms_free", "AvB", "BvA", true},
                    TermSetCase{"order_of_letters_fixed", "CT", "TC", false},
                    TermSetCase{"case_ignored", "nCQ", "NCQ", true},
                    TermSetCase{"case_ignored_both_ways", "ncq", "nCQ", true},
                    TermSetCase{"stored_repeat_accepts_other", "AvA", "AvB", true},
                    TermSetCase{"entered_repeat_refused", "AvB", "AvA", false},
                    TermSetCase{"empty_accepts_empty", "", "", true},
                    TermSetCase{"empty_accepts_only_v", "", "vv", true},
                    TermSetCase{"empty_refuses_term", "", "A", false},
                    TermSetCase{"term_refused_by_empty", "A", "", false},
                    TermSetCase{"count_differs", "A", "AvA", false},
                    TermSetCase{"formula_reordered", "nCQvCTnQvCnTQ", "CTnQvCnTQvnCQ", true},
                    TermSetCase{"formula_extra_v", "nCQvCTnQvCnTQ", "nCQvvCTnQvCnTQv", true},
                    TermSetCase{"formula_term_short", "nCQvCTnQvCnTQ", "nCQvCTnQ", false},
                    TermSetCase{"formula_letters_moved", "nCQvCTnQvCnTQ", "nCQvTCnQvCnTQ", false},
                    TermSetCase{"prefix_is_not_equal", "CT", "CTQ", false},
                    // Cyrillic "А" against "а" in Windows-1251: only ASCII folds.
                    TermSetCase{"cyrillic_compared_exactly", "\xC0", "\xE0", false},
                    TermSetCase{"cyrillic_same_byte", "\xC0", "\xC0", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs of "n" before a letter cancel in pairs; elsewhere they stay as typed.
TEST(Notation, WithoutDoubleNegation) {
  // Each pair is the typed text and the expected reading. An odd run keeps one n, so "nnnKQ"
  // becomes "nKQ". A bracket after the run counts like a letter, but a separator v or the end of
  // the text does not, so "nnvS" and "Svnn" stay whole.
  const std::pair<const char*, const char*> cases[] = {
      {"SvnRnnQ", "SvnRQ"}, {"JnQvnnnKQ", "JnQvnKQ"}, {"nnnnS", "S"}, {"SvnRQ", "SvnRQ"},
      {"Svnn", "Svnn"},     {"nnvS", "nnvS"},         {"", ""},       {"nn(S)", "(S)"},
  };
  for (const auto& [text, read] : cases) EXPECT_EQ(WithoutDoubleNegation(text), read) << text;
}

}  // namespace
}  // namespace quorvane
