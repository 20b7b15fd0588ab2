// The four input filters on any text and caret: the result holds only the
// characters its box keeps, the caret stays within the text, and a second pass
// (the change notification that writing the result raises) changes nothing.

#include <fuzzer/FuzzedDataProvider.h>

#include <string_view>

#include "analysis/input_filters.h"
#include "fuzz_util.h"

using namespace quorvane;

namespace {

bool AlphabetKept(char c) { return c == '0' || c == '1'; }
bool MatrixKept(char c) {
  return c == '(' || c == ')' || (c >= '0' && c <= '9') || c == 'b' || c == 'n' || c == 'v';
}
// After the case mapping: "*", the signs n and v, and upper-case letters other than N and V.
bool LetterKept(char c) {
  return c == '*' || c == 'n' || c == 'v' || (c >= 'A' && c <= 'Z' && c != 'N' && c != 'V');
}

struct Filter {
  FilterResult (*run)(std::string_view, int);
  bool (*kept)(char);
};

constexpr Filter kFilters[] = {
    {editchange, AlphabetKept},
    {editchange2, MatrixKept},
    {Edit1Change, LetterKept},
    {Edit5Change, LetterKept},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Filter& filter = kFilters[input.ConsumeIntegralInRange(0, 3)];
  const int caretSeed = input.ConsumeIntegral<int>();
  const std::string text = input.ConsumeRemainingBytesAsString();
  // The caret a box reports: 0 to the text's length.
  const int caret = int((unsigned(caretSeed) % (text.size() + 1)));

  const FilterResult first = filter.run(text, caret);
  FUZZ_CHECK(first.text.size() <= text.size());
  for (char c : first.text) FUZZ_CHECK(filter.kept(c));
  FUZZ_CHECK(first.caret >= 0 && std::size_t(first.caret) <= first.text.size());
  FUZZ_CHECK(first.caret <= caret);

  const FilterResult second = filter.run(first.text, first.caret);
  FUZZ_CHECK(second.text == first.text);
  FUZZ_CHECK(second.caret == first.caret);
  return 0;
}
