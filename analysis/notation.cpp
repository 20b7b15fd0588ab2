#include "analysis/notation.h"

#include <algorithm>

namespace quorvane {

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters fold: the formula filter admits no others, and a byte of
// another code page (a Cyrillic letter from a file written elsewhere) compares
// exactly rather than by some guess at its case.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace

std::vector<std::string> SplitVList(std::string_view text) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    const std::size_t p = text.find('v');
    const std::string_view piece = text.substr(0, p);
    if (!piece.empty()) pieces.emplace_back(piece);
    text.remove_prefix(p == std::string_view::npos ? text.size() : p + 1);
  }
  return pieces;
}

// A piece of entered may answer several stored pieces, so a stored repeat
// accepts any extra term but not the other way round.
bool SameTermSet(std::string_view stored, std::string_view entered) {
  const std::vector<std::string> s = SplitVList(stored);
  const std::vector<std::string> e = SplitVList(entered);
  if (s.size() != e.size()) return false;
  return std::all_of(s.begin(), s.end(), [&e](const std::string& term) {
    return std::any_of(e.begin(), e.end(), [&term](const std::string& candidate) {
      return EqualIgnoringAsciiCase(term, candidate);
    });
  });
}

std::string FormulaAsRead(std::string_view text) {
  std::string joined;
  for (const std::string& term : SplitVList(text)) joined += (joined.empty() ? "" : "v") + term;
  return joined;
}

std::string WithoutDoubleNegation(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find_first_not_of('n', at), text.size());
    const std::size_t run = end - at;
    if (run == 0) {
      out += text[at++];
      continue;
    }
    const bool beforeLetter = end < text.size() && text[end] != 'v';
    out.append(beforeLetter ? run % 2 : run, 'n');
    at = end;
  }
  return out;
}

std::string SpellCondition(const Sop& sop, const std::vector<std::string>& names) {
  if (sop.size() == 1 && sop[0].care == 0) return names[0] + "vn" + names[0];
  return SpellSop(sop, names);
}

SopCost TypeableCost(const Sop& sop) {
  if (sop.size() == 1 && sop[0].care == 0) return {2, 2};
  return CostOf(sop);
}

std::vector<std::string> WithState(std::vector<std::string> names) {
  names.push_back("Q");
  return names;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name;
  return text;
}

std::string BinaryDigits(int value, int width) {
  std::string digits;
  for (int b = width - 1; b >= 0; --b) digits += ((value >> b) & 1) ? '1' : '0';
  return digits;
}

}  // namespace quorvane
