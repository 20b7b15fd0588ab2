/*
 * Turns an input count n into the sizes of the worksheet's tables and the labels along their
 * edges. The size functions pick one of three constants through ByCount, and the label functions
 * hand those sizes to Suffix as the upper bound of the index. A count outside 1..3 therefore gives
 * size 0, and with it an empty label.
 */
#include "analysis/dimensions.h"

namespace quorvane {

const char* const BinaryRowLabels[16] = {"0000", "0001", "0010", "0011", "0100", "0101",
                                         "0110", "0111", "1000", "1001", "1010", "1011",
                                         "1100", "1101", "1110", "1111"};
const char* const TransitionLabels[4] = {"00", "01", "10", "11"};
// The order matters: neighbours differ in one digit, the last and the first included, so adjacent
// map cells differ in one variable.
const char* const GrayLabels[4] = {"00", "01", "11", "10"};

namespace {

bool ValidCount(int n) { return n >= 1 && n <= 3; }

std::uint8_t ByCount(int n, std::uint8_t one, std::uint8_t two, std::uint8_t three) {
  const std::uint8_t table[3] = {one, two, three};
  return ValidCount(n) ? table[n - 1] : 0;
}

// The last `length` characters of label, or "" when index is not 1..count.
std::string Suffix(const char* const* labels, int count, int index, std::size_t length) {
  if (index < 1 || index > count) return {};
  const std::string_view label = labels[index - 1];
  // A longer length would wrap the unsigned subtraction below and make substr throw.
  if (length > label.size()) return {};
  return std::string(label.substr(label.size() - length));
}

// A two-valued axis shows only the last Gray digit ("0", "1").
std::string KarnaughAxisLabel(std::uint8_t cells, int index) {
  // With 2 cells, index 2 takes "01" and shows "1"; with 4 cells, index 3 shows "11" whole.
  return Suffix(GrayLabels, cells, index, cells == 4 ? 2 : 1);
}

}  // namespace

std::uint8_t FullTableRows(int n) { return ByCount(n, 4, 8, 16); }
std::uint8_t ReducedTableRows(int n) { return ByCount(n, 2, 4, 8); }
std::uint8_t KarnaughColumns(int n) { return ByCount(n, 2, 2, 4); }
std::uint8_t KarnaughRows(int n) { return ByCount(n, 2, 4, 4); }
std::uint8_t AlphabetRows(int n) { return ByCount(n, 1, 2, 3); }
std::uint8_t MatrixColumns(int n) { return ByCount(n, 1, 2, 3); }

std::string FullTableRowLabel(int n, int r) {
  if (!ValidCount(n)) return {};
  // For n = 2 and r = 5 the label "0100" is cut to its last 3 characters, "100".
  return Suffix(BinaryRowLabels, FullTableRows(n), r, n + 1);
}

std::string ReducedTableRowLabel(int n, int r) {
  if (!ValidCount(n)) return {};
  return Suffix(BinaryRowLabels, ReducedTableRows(n), r, n);
}

std::string KarnaughRowLabel(int n, int r) { return KarnaughAxisLabel(KarnaughRows(n), r); }

std::string KarnaughColumnLabel(int n, int c) { return KarnaughAxisLabel(KarnaughColumns(n), c); }

// Rows stand for inputs 1 (and 2); columns for Q, preceded by input 3 when n is 3.
std::string KarnaughRowHeading(int n, const TriggerRecord& record) {
  if (!ValidCount(n)) return {};
  std::string heading = record.InputNames[0].Str();
  if (n >= 2) heading += record.InputNames[1].View();
  return heading;
}

std::string KarnaughColumnHeading(int n, const TriggerRecord& record) {
  if (!ValidCount(n)) return {};
  return n == 3 ? record.InputNames[2].Str() + "Q" : std::string("Q");
}

}  // namespace quorvane
