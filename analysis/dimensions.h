#pragma once
// Table sizes and labels of the worksheet by input count n (1..3). Rows,
// columns and transitions are numbered from 1 as on the worksheet. A count
// outside 1..3 has no tables: its sizes are 0 and its labels empty, so a
// loop over cells in use touches nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/trigger_record.h"

namespace quorvane {

std::uint8_t FullTableRows(int n);     // 4, 8, 16
std::uint8_t ReducedTableRows(int n);  // 2, 4, 8
std::uint8_t KarnaughColumns(int n);   // 2, 2, 4
std::uint8_t KarnaughRows(int n);      // 2, 4, 4
std::uint8_t AlphabetRows(int n);      // n: one row per input, 4 transition columns
std::uint8_t MatrixColumns(int n);     // n: one column per input, 4 transition rows

extern const char* const BinaryRowLabels[16];  // "0000".."1111"
extern const char* const TransitionLabels[4];  // "00", "01", "10", "11"
extern const char* const GrayLabels[4];        // "00", "01", "11", "10"

std::string FullTableRowLabel(int n, int r);     // last n+1 characters of BinaryRowLabels[r-1]
std::string ReducedTableRowLabel(int n, int r);  // last n characters
std::string KarnaughRowLabel(int n, int r);
std::string KarnaughColumnLabel(int n, int c);
// Built from the record's InputNames (bytes).
std::string KarnaughRowHeading(int n, const TriggerRecord& record);
std::string KarnaughColumnHeading(int n, const TriggerRecord& record);

}  // namespace quorvane
