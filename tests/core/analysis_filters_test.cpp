/*
 * Checks the filters that clean the text of the answer boxes after a keystroke or a paste. Each
 * filter takes the text and the caret and returns both as they should then stand. The same case
 * tables feed two tests: one compares with the expected result, the other runs the filter again on
 * its own output. A last test sends the upper half of the byte range through all four filters.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/input_filters.h"

namespace quorvane {
namespace {

using Filter = FilterResult (*)(std::string_view, int);

// One call of a filter. The filter is a plain function pointer, so cases for different boxes can
// stand in one table.
struct FilterCase {
  const char* name;
  Filter filter;
  const char* text;  // after the keystroke, before the handler
  int caret;         // at the handler's entry
  const char* expectedText;
  int expectedCaret;
};

class ExerciseFilter : public testing::TestWithParam<FilterCase> {};

// Text and caret are checked together, because a filter that shortens the text must not leave the
// caret beyond its end.
TEST_P(ExerciseFilter, TextAndCaretAfterBothPasses) {
  const FilterCase& c = GetParam();
  const FilterResult result = c.filter(c.text, c.caret);
  EXPECT_EQ(result.text, c.expectedText);
  EXPECT_EQ(result.caret, c.expectedCaret);
}

// Running a filter on its own result must change nothing (the second pass).
TEST_P(ExerciseFilter, ResultIsStable) {
  const FilterCase& c = GetParam();
  // The output goes back in with the caret it came with, since a rule that moves the caret could
  // otherwise move it again on the second run.
  const FilterResult first = c.filter(c.text, c.caret);
  const FilterResult again = c.filter(first.text, first.caret);
  EXPECT_EQ(again.text, first.text);
  EXPECT_EQ(again.caret, first.caret);
}

// Shared by the three instantiations below. Case names must be unique within a table and consist
// of letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<FilterCase>& info) { return info.param.name; }

// The expected caret is the smaller of the old caret and the new length: "021" with caret 2
// becomes "01" with caret 2, and seven pasted characters that all go leave it at 0. The Cyrillic
// literal is split before its "0" because a hex escape would take that digit in.
const FilterCase kAlphabetCases[] = {
    {"typed_2_between_digits", editchange, "021", 2, "01", 2},
    {"pasted_without_digits", editchange, "abc 2-7", 7, "", 0},
    {"clean_text_keeps_caret", editchange, "0110", 1, "0110", 1},
    {"emptied", editchange, "", 0, "", 0},
    {"cyrillic_and_space_removed", editchange,
     "1 \xCE\xE4\xE8\xED"
     "0",
     7, "10", 2},
    {"caret_before_removed_text", editchange, "0x1", 0, "01", 0},
};
INSTANTIATE_TEST_SUITE_P(Alphabet, ExerciseFilter, testing::ValuesIn(kAlphabetCases), CaseName);

// The matrix boxes lower-case letters before the filter sees the text, so a
// typed B arrives as "b"; the filter itself keeps only the lower-case forms.
const FilterCase kMatrixCases[] = {
    {"grouped_expression_unchanged", editchange2, "(b1vb2)b3", 5, "(b1vb2)b3", 5},
    {"spaces_removed", editchange2, "b1 v b2", 7, "b1vb2", 5},
    {"typed_x_removed", editchange2, "b1x", 3, "b1", 2},
    {"typed_B_arrives_lower_case", editchange2, "nb", 2, "nb", 2},
    {"upper_case_itself_removed", editchange2, "BNV", 3, "", 0},
    {"all_digits_kept", editchange2, "0123456789", 4, "0123456789", 4},
    {"other_letters_and_signs_removed", editchange2, "ab*c+d", 6, "b", 1},
    {"cyrillic_removed", editchange2,
     "b\xE2"
     "1",
     3, "b1", 2},
    {"emptied", editchange2, "", 0, "", 0},
};
INSTANTIATE_TEST_SUITE_P(Matrix, ExerciseFilter, testing::ValuesIn(kMatrixCases), CaseName);

// The two letter filters change the text alike but differ in the caret. When the first character
// is removed, Edit1Change puts the caret at 0 and Edit5Change only limits it to the new length:
// "1AB" with caret 1 gives 0 for the first and 1 for the second.
const FilterCase kLetterCases[] = {
    {"graph_lower_letter_raised", Edit1Change, "a", 1, "A", 1},
    {"graph_nq", Edit1Change, "nq", 2, "nQ", 2},
    {"graph_NQ", Edit1Change, "NQ", 2, "nQ", 2},
    {"graph_V_lowered", Edit1Change, "AVB", 3, "AvB", 3},
    {"graph_star_kept", Edit1Change, "A*B", 3, "A*B", 3},
    {"graph_digits_spaces_cyrillic_removed", Edit1Change,
     "A1 B\xC0\xE0"
     "9",
     8, "AB", 2},
    {"graph_1_typed_at_start", Edit1Change, "1AB", 1, "AB", 0},
    {"graph_1_typed_at_end", Edit1Change, "AB1", 3, "AB", 2},
    {"graph_1_typed_in_middle", Edit1Change, "A1B", 2, "AB", 2},
    {"graph_mapping_only_keeps_caret", Edit1Change, "ab", 1, "AB", 1},
    {"graph_first_removed_caret_at_start", Edit1Change, " nq", 3, "nQ", 0},
    {"graph_all_removed", Edit1Change, "12", 2, "", 0},
    {"graph_clean_keeps_caret", Edit1Change, "SnR", 1, "SnR", 1},
    {"graph_emptied", Edit1Change, "", 0, "", 0},
    {"formula_lower_letter_raised", Edit5Change, "a", 1, "A", 1},
    {"formula_nq", Edit5Change, "nq", 2, "nQ", 2},
    {"formula_NQ", Edit5Change, "NQ", 2, "nQ", 2},
    {"formula_V_lowered", Edit5Change, "SVnrq", 5, "SvnRQ", 5},
    {"formula_star_kept", Edit5Change, "*", 1, "*", 1},
    {"formula_digits_spaces_cyrillic_removed", Edit5Change, "T 0\xD2", 4, "T", 1},
    {"formula_1_typed_at_start", Edit5Change, "1AB", 1, "AB", 1},
    {"formula_1_typed_at_end", Edit5Change, "AB1", 3, "AB", 2},
    {"formula_first_removed_caret_kept", Edit5Change, " nq", 3, "nQ", 2},
    {"formula_emptied", Edit5Change, "", 0, "", 0},
};
INSTANTIATE_TEST_SUITE_P(Letters, ExerciseFilter, testing::ValuesIn(kLetterCases), CaseName);

// No byte of another code page gets through, whatever its value or signedness.
TEST(ExerciseFilterBytes, EveryHighByteIsRemoved) {
  std::string high;
  // The counter is an int because an eight-bit one could not reach 256 and the loop would not end.
  // The cast gives negative values where char is signed, which is part of what is tested.
  for (int b = 128; b < 256; ++b) high += static_cast<char>(b);
  for (Filter filter : {editchange, editchange2, Edit1Change, Edit5Change}) {
    // Each filter supplies its own reference, since they treat "1b" differently: editchange keeps
    // "1", editchange2 keeps both, and the letter filters leave "B".
    const std::string withoutHigh = filter("1b", 0).text;
    EXPECT_EQ(filter("1" + high + "b", 0).text, withoutHigh);
  }
}

}  // namespace
}  // namespace quorvane
