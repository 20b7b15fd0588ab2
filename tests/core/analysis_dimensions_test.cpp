/*
 * Checks the sizes, labels and headings of the exercise tables for one to three inputs, and what
 * they give for an input count outside that range. Most checks are table-driven: a case struct
 * holds the arguments and the expected result, a parameterised fixture hands it to one test body,
 * and the body makes the calls. The four label functions go through one dispatcher, so a single
 * case table covers them. The heading checks need a filled record, which their fixture builds
 * before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analysis/dimensions.h"

namespace quorvane {
namespace {

// One line of expected sizes. The cases below fill it by position, so the order of the fields must
// stay as it is: Sizes{2, 8, 4, 2, 4, 2, 2} means 8 full rows, 4 reduced rows, 2 Karnaugh columns
// and 4 Karnaugh rows.
struct Sizes {
  int n;
  int fullRows, reducedRows, karnaughColumns, karnaughRows, alphabetRows, matrixColumns;
};

class ExerciseDimensionSizes : public testing::TestWithParam<Sizes> {};

TEST_P(ExerciseDimensionSizes, MatchTheWorksheet) {
  const Sizes& s = GetParam();
  EXPECT_EQ(FullTableRows(s.n), s.fullRows);
  EXPECT_EQ(ReducedTableRows(s.n), s.reducedRows);
  EXPECT_EQ(KarnaughColumns(s.n), s.karnaughColumns);
  EXPECT_EQ(KarnaughRows(s.n), s.karnaughRows);
  EXPECT_EQ(AlphabetRows(s.n), s.alphabetRows);
  EXPECT_EQ(MatrixColumns(s.n), s.matrixColumns);
}

INSTANTIATE_TEST_SUITE_P(Dimension, ExerciseDimensionSizes,
                         testing::Values(Sizes{1, 4, 2, 2, 2, 1, 1}, Sizes{2, 8, 4, 2, 4, 2, 2},
                                         Sizes{3, 16, 8, 4, 4, 3, 3},
                                         // No tables for a count the record may not hold.
                                         Sizes{0, 0, 0, 0, 0, 0, 0}, Sizes{4, 0, 0, 0, 0, 0, 0},
                                         Sizes{-1, 0, 0, 0, 0, 0, 0}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a case
                           // name, so a minus sign has to be spelled out: -1 gives "n_minus1" and
                           // 3 gives "n3".
                           const int n = info.param.n;
                           return (n < 0 ? "n_minus" : "n") + std::to_string(n < 0 ? -n : n);
                         });

TEST(ExerciseDimensionLabels, BinaryLabelsCountFromZero) {
  for (int k = 0; k < 16; ++k) {
    std::string expected;
    // Highest bit first, so that the text reads as a binary number: k = 10 gives "1010".
    for (int bit = 3; bit >= 0; --bit) expected += ((k >> bit) & 1) ? '1' : '0';
    EXPECT_EQ(BinaryRowLabels[k], expected) << "k " << k;
  }
}

TEST(ExerciseDimensionLabels, TransitionAndGrayOrder) {
  const char* const transitions[4] = {"00", "01", "10", "11"};
  // Neighbours in Gray order differ in one digit, so 11 comes before 10. The transitions above
  // keep plain binary order, and the two lists may not be swapped for each other.
  const char* const gray[4] = {"00", "01", "11", "10"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(TransitionLabels[i], transitions[i]) << i;
    EXPECT_STREQ(GrayLabels[i], gray[i]) << i;
  }
}

enum class Axis { FullRow, ReducedRow, KarnaughRow, KarnaughColumn };

struct LabelCase {
  const char* name;
  Axis axis;
  int n;
  int index;
  const char* expected;
};

// Lets one test body reach the four label functions, which share the arguments n and index. A new
// axis needs a new case here as well as in the enum.
std::string LabelOf(Axis axis, int n, int index) {
  switch (axis) {
    case Axis::FullRow:
      return FullTableRowLabel(n, index);
    case Axis::ReducedRow:
      return ReducedTableRowLabel(n, index);
    case Axis::KarnaughRow:
      return KarnaughRowLabel(n, index);
    case Axis::KarnaughColumn:
      return KarnaughColumnLabel(n, index);
  }
  // Reached only by a value outside the enumerators. No case expects "?", so such a value fails
  // the comparison.
  return "?";
}

class ExerciseDimensionLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(ExerciseDimensionLabel, Reads) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(LabelOf(c.axis, c.n, c.index), c.expected);
}

// Indexes count from 1, and a binary row label is the index less one: row 11 for n = 3 is 10, so
// "1010". Full-table labels have n + 1 digits, the last for Q(t), and reduced ones have n. An
// index of 0 or past the last row, or an unusable n, gives an empty label.
const LabelCase kLabelCases[] = {
    // n = 1: input 1 then Q(t).
    {"full_n1_r1", Axis::FullRow, 1, 1, "00"},
    {"full_n1_r2", Axis::FullRow, 1, 2, "01"},
    {"full_n1_r3", Axis::FullRow, 1, 3, "10"},
    {"full_n1_r4", Axis::FullRow, 1, 4, "11"},
    {"full_n1_r5_outside", Axis::FullRow, 1, 5, ""},
    {"full_n2_r1", Axis::FullRow, 2, 1, "000"},
    {"full_n2_r6", Axis::FullRow, 2, 6, "101"},
    {"full_n2_r8", Axis::FullRow, 2, 8, "111"},
    {"full_n2_r9_outside", Axis::FullRow, 2, 9, ""},
    {"full_n3_r1", Axis::FullRow, 3, 1, "0000"},
    {"full_n3_r11", Axis::FullRow, 3, 11, "1010"},
    {"full_n3_r16", Axis::FullRow, 3, 16, "1111"},
    {"full_n3_r0_outside", Axis::FullRow, 3, 0, ""},
    {"full_n3_r17_outside", Axis::FullRow, 3, 17, ""},
    {"full_n0", Axis::FullRow, 0, 1, ""},
    {"reduced_n1_r1", Axis::ReducedRow, 1, 1, "0"},
    {"reduced_n1_r2", Axis::ReducedRow, 1, 2, "1"},
    {"reduced_n1_r3_outside", Axis::ReducedRow, 1, 3, ""},
    {"reduced_n2_r3", Axis::ReducedRow, 2, 3, "10"},
    {"reduced_n2_r4", Axis::ReducedRow, 2, 4, "11"},
    {"reduced_n3_r6", Axis::ReducedRow, 3, 6, "101"},
    {"reduced_n3_r8", Axis::ReducedRow, 3, 8, "111"},
    {"reduced_n4", Axis::ReducedRow, 4, 1, ""},
    // Two-valued axes show one digit, four-valued ones the Gray pair.
    {"karnaugh_row_n1_r1", Axis::KarnaughRow, 1, 1, "0"},
    {"karnaugh_row_n1_r2", Axis::KarnaughRow, 1, 2, "1"},
    {"karnaugh_row_n1_r3_outside", Axis::KarnaughRow, 1, 3, ""},
    {"karnaugh_column_n1_c1", Axis::KarnaughColumn, 1, 1, "0"},
    {"karnaugh_column_n1_c2", Axis::KarnaughColumn, 1, 2, "1"},
    {"karnaugh_row_n2_r1", Axis::KarnaughRow, 2, 1, "00"},
    {"karnaugh_row_n2_r2", Axis::KarnaughRow, 2, 2, "01"},
    {"karnaugh_row_n2_r3", Axis::KarnaughRow, 2, 3, "11"},
    {"karnaugh_row_n2_r4", Axis::KarnaughRow, 2, 4, "10"},
    {"karnaugh_column_n2_c1", Axis::KarnaughColumn, 2, 1, "0"},
    {"karnaugh_column_n2_c2", Axis::KarnaughColumn, 2, 2, "1"},
    {"karnaugh_column_n2_c3_outside", Axis::KarnaughColumn, 2, 3, ""},
    {"karnaugh_row_n3_r3", Axis::KarnaughRow, 3, 3, "11"},
    {"karnaugh_row_n3_r4", Axis::KarnaughRow, 3, 4, "10"},
    {"karnaugh_column_n3_c1", Axis::KarnaughColumn, 3, 1, "00"},
    {"karnaugh_column_n3_c2", Axis::KarnaughColumn, 3, 2, "01"},
    {"karnaugh_column_n3_c3", Axis::KarnaughColumn, 3, 3, "11"},
    {"karnaugh_column_n3_c4", Axis::KarnaughColumn, 3, 4, "10"},
    {"karnaugh_column_n3_c5_outside", Axis::KarnaughColumn, 3, 5, ""},
    {"karnaugh_row_n0", Axis::KarnaughRow, 0, 1, ""},
};

INSTANTIATE_TEST_SUITE_P(Dimension, ExerciseDimensionLabel, testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes name the way a reused record holds it: a longer old text after it.
void SetName(ShortString255& field, const char* name) {
  // The filler makes a reader that ignores the length show up: it would return Z characters after
  // the name.
  std::memset(field.text, 'Z', sizeof field.text);
  // The length is one byte, so a name must not be longer than 255 characters, or the stored length
  // would wrap.
  field.length = static_cast<std::uint8_t>(std::strlen(name));
  // Copies no terminating zero, so the length alone marks the end of the name.
  std::memcpy(field.text, name, field.length);
}

struct HeadingCase {
  const char* name;
  int n;
  const char* row;
  const char* column;
};

class ExerciseDimensionHeading : public testing::TestWithParam<HeadingCase> {
 protected:
  // GoogleTest builds a new fixture for each test, so a change to this record cannot reach the
  // next case.
  TriggerRecord record{};
  void SetUp() override {
    SetName(record.InputNames[0], "S");
    SetName(record.InputNames[1], "Rb");
    SetName(record.InputNames[2], "\xD1");  // Cyrillic "С" in Windows-1251
  }
};

// The row heading joins the first two names at most, and the column heading takes the third, if
// there is one, followed by Q. With n = 3 that gives "SRb" and "\xD1Q"; with n = 1 the row has "S"
// alone. An n of 0 leaves both empty, without the Q.
TEST_P(ExerciseDimensionHeading, NamesOneAfterAnother) {
  const HeadingCase& c = GetParam();
  EXPECT_EQ(KarnaughRowHeading(c.n, record), c.row);
  EXPECT_EQ(KarnaughColumnHeading(c.n, record), c.column);
}

INSTANTIATE_TEST_SUITE_P(Dimension, ExerciseDimensionHeading,
                         testing::Values(HeadingCase{"n1", 1, "S", "Q"},
                                         HeadingCase{"n2", 2, "SRb", "Q"},
                                         HeadingCase{"n3", 3, "SRb", "\xD1Q"},
                                         HeadingCase{"n0", 0, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The count is passed apart from the record, so n = 3 can meet a record without names. The Q does
// not come from the record and still appears.
TEST(ExerciseDimensionHeadings, EmptyNamesLeaveOnlyQ) {
  const TriggerRecord record{};
  EXPECT_EQ(KarnaughRowHeading(3, record), "");
  EXPECT_EQ(KarnaughColumnHeading(3, record), "Q");
}

}  // namespace
}  // namespace quorvane
