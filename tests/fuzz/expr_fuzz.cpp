// The expression parsers on any cell text (at most 255 bytes, as
// stored): a text parses or says why not, and a plain sum of products means
// what the expression evaluates to.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

#include "analysis/expression.h"
#include "fuzz_util.h"

using namespace quorvane;

namespace {

constexpr std::size_t kCellBytes = 255;

void CheckParsed(const ParsedExpression& parsed, std::size_t variables) {
  FUZZ_CHECK(parsed.expression.has_value() == parsed.error.empty());
  if (!parsed.expression) return;
  const Expression& e = *parsed.expression;
  const std::uint32_t assignments = 1u << std::min<std::size_t>(variables, 8);
  for (std::uint32_t a = 0; a < assignments; ++a) {
    const bool value = e.Evaluate(a);
    if (!e.PlainSop()) continue;
    bool sum = false;
    for (const auto& term : *e.PlainSop()) {
      bool product = true;
      for (const auto& [variable, plain] : term) {
        FUZZ_CHECK(variable >= 0 && std::size_t(variable) < variables);
        product = product && (((a >> variable) & 1) != 0) == plain;
      }
      sum = sum || product;
    }
    FUZZ_CHECK(sum == value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    // A matrix row: up to three cells sharing their b-variables.
    std::vector<std::string> variables;
    const int cells = input.ConsumeIntegralInRange(1, 3);
    for (int k = 0; k < cells; ++k) {
      const std::string text = input.ConsumeRandomLengthString(kCellBytes);
      const ParsedExpression parsed = ParseMatrixCell(text, variables);
      if (text.empty()) FUZZ_CHECK(!parsed.expression);
      CheckParsed(parsed, variables.size());
    }
    return 0;
  }
  // A graph arc or formula over one to four names (the inputs, then Q).
  std::vector<std::string> names;
  const int count = input.ConsumeIntegralInRange(1, 4);
  for (int k = 0; k < count; ++k) {
    std::string name = input.ConsumeRandomLengthString(4);
    if (name.empty()) name = std::string(1, char('A' + k));
    names.push_back(name);
  }
  std::string text = input.ConsumeRemainingBytesAsString();
  text.resize(std::min(text.size(), kCellBytes));
  const ParsedExpression parsed = ParseCondition(text, names);
  if (text.empty()) FUZZ_CHECK(parsed.expression && !parsed.expression->Evaluate(0));
  CheckParsed(parsed, names.size());
  return 0;
}
