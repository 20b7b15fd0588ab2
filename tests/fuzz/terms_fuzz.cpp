// SplitVList and SameTermSet on any texts: the pieces are the text's runs
// between "v" letters, and the term-set comparison behaves as a comparison.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

#include "analysis/notation.h"
#include "fuzz_util.h"

using namespace quorvane;

namespace {

std::string Folded(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z' && c != 'v') c = char(c - 'a' + 'A');
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string stored = input.ConsumeRandomLengthString(300);
  const std::string entered = input.ConsumeRemainingBytesAsString();

  const std::vector<std::string> pieces = SplitVList(stored);
  std::string joined;
  for (const std::string& piece : pieces) {
    FUZZ_CHECK(!piece.empty());
    FUZZ_CHECK(piece.find('v') == std::string::npos);
    joined += piece;
  }
  std::string withoutV = stored;
  std::erase(withoutV, 'v');
  FUZZ_CHECK(joined == withoutV);

  // A text holds its own terms in any order and in any letter case but "v".
  FUZZ_CHECK(SameTermSet(stored, stored));
  std::string reversed;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) reversed += *it + "v";
  FUZZ_CHECK(SameTermSet(stored, reversed));
  FUZZ_CHECK(SameTermSet(stored, Folded(stored)));

  const bool same = SameTermSet(stored, entered);
  if (same) FUZZ_CHECK(SplitVList(entered).size() == pieces.size());
  return 0;
}
