/*
 * Entries are reduced to bit sets by evaluating their parsed expression under each assignment of
 * its variables, so two spellings with one meaning give equal bits. A failed parse leaves the set
 * unset and puts the reason beside it. ReadCondition needs names the parser can tell apart, which
 * callers test beforehand with ConditionNamesReadable.
 */
#include "analysis/answer_reading.h"

#include <algorithm>

#include "analysis/expression.h"

namespace quorvane {

MatrixRowReading ReadMatrixRow(int inputCount, const std::array<std::string_view, 3>& cells) {
  MatrixRowReading reading;
  const int n = std::clamp(inputCount, 0, 3);
  std::vector<std::string> variables;
  std::vector<Expression> parsed;
  bool readable = n > 0;
  for (int i = 0; i < n; ++i) {
    // The cells of a row share one variable list, so a variable used in two cells takes the same
    // value in both.
    ParsedExpression cell = ParseMatrixCell(cells[i], variables);
    if (cell.expression)
      parsed.push_back(std::move(*cell.expression));
    else
      reading.cellErrors[i] = cell.error, readable = false;
  }
  reading.variables = int(variables.size());
  if (!readable || reading.variables > kMaxRowVariables) return reading;
  std::uint8_t yields = 0;
  for (std::uint32_t a = 0; a < (1u << reading.variables); ++a) {
    int c = 0;
    // Input 1 is the highest digit: with n = 2, cell values 1 and 0 give c = 2, which sets bit 2.
    for (int i = 0; i < n; ++i)
      if (parsed[i].Evaluate(a)) c |= 1 << (n - 1 - i);
    yields |= std::uint8_t(1u << c);
  }
  reading.yields = yields;
  return reading;
}

ConditionReading ReadCondition(std::string_view text, const std::vector<std::string>& names) {
  ConditionReading reading;
  const int varCount = int(names.size());
  // Four variables give 16 minterms, all that the 16-bit set can hold.
  if (varCount > 4) {
    reading.error = "more than four variables";
    return reading;
  }
  const ParsedExpression parsed = ParseCondition(text, names);
  if (!parsed.expression) {
    reading.error = parsed.error;
    return reading;
  }
  std::uint16_t minterms = 0;
  for (int m = 0; m < (1 << varCount); ++m) {
    std::uint32_t assignment = 0;
    // Name 0 is the highest digit of m but bit 0 of the assignment, so the bits are mirrored: of
    // two variables, m = 2 becomes assignment 1.
    for (int j = 0; j < varCount; ++j)
      if ((m >> (varCount - 1 - j)) & 1) assignment |= 1u << j;
    if (parsed.expression->Evaluate(assignment)) minterms |= std::uint16_t(1u << m);
  }
  reading.minterms = minterms;
  if (const auto& sop = parsed.expression->PlainSop()) {
    int letters = 0;
    for (const auto& term : *sop) letters += int(term.size());
    reading.size = std::pair(int(sop->size()), letters);
  }
  return reading;
}

bool TypedAs(FilterResult (*filter)(std::string_view, int), std::string_view text) {
  return filter(text, int(text.size())).text == text;
}

bool ConditionNamesReadable(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty() || names[i].find_first_of("nv*()") != std::string::npos) return false;
    // Equal names fail here too, each being a start of the other.
    for (std::size_t j = 0; j < names.size(); ++j)
      if (i != j && names[j].starts_with(names[i])) return false;
  }
  return true;
}

}  // namespace quorvane
