#pragma once
// Answers read by meaning: a matrix row as the input combinations it yields,
// a graph arc or the formula as the minterms where it holds. The judge and the
// worksheet check both read through these, so a student and the teacher's tool
// never disagree on what a cell means. Nothing here throws for any text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/input_filters.h"

namespace quorvane {

// A matrix row has its b-variables' assignments tried one by one; more
// variables than this make the row wrong without trying.
inline constexpr int kMaxRowVariables = 6;

// One transition's matrix row read by meaning.
struct MatrixRowReading {
  // Bit c for each input combination c (input 1 the highest digit) the row
  // yields over every assignment of its variables; unset when a cell does not
  // parse or the row has more than kMaxRowVariables variables.
  std::optional<std::uint8_t> yields;
  std::array<std::string, 3> cellErrors;  // why cell i does not parse, "" when it does
  int variables = 0;                      // distinct b-variables of the row's cells
};
MatrixRowReading ReadMatrixRow(int inputCount, const std::array<std::string_view, 3>& cells);

// A graph arc or the formula read by meaning over names (variable j is
// names[j], the first the highest digit of a minterm).
struct ConditionReading {
  std::optional<std::uint16_t> minterms;  // bit m set where the text is 1; unset: no parse
  std::string error;                      // why it does not parse
  // Terms and letters when the text is a plain sum of products.
  std::optional<std::pair<int, int>> size;
};
ConditionReading ReadCondition(std::string_view text, const std::vector<std::string>& names);

// Whether the field with this filter can hold the text as it is: an entry it
// would change (a bracket in an arc, a lower-case letter) is never right in meaning.
bool TypedAs(FilterResult (*filter)(std::string_view, int), std::string_view text);

// Names a condition can be read over: none empty, none holding an operator
// sign, none the start of another (so the parser tells them apart).
bool ConditionNamesReadable(const std::vector<std::string>& names);

}  // namespace quorvane
