#include "analysis/input_filters.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr char kDrop = '\0';

char AlphabetChar(char c) { return (c == '0' || c == '1') ? c : kDrop; }

// Upper-case B, N and V are dropped here, not mapped: the matrix boxes turn
// letters to lower case before the text reaches the filter.
char MatrixChar(char c) {
  const bool kept =
      c == '(' || c == ')' || (c >= '0' && c <= '9') || c == 'b' || c == 'n' || c == 'v';
  return kept ? c : kDrop;
}

// "n" negates and "v" joins terms; every variable is an upper-case letter.
char LetterChar(char c) {
  if (c == '*') return c;
  if (c == 'N' || c == 'n') return 'n';
  if (c == 'V' || c == 'v') return 'v';
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c;
  return kDrop;
}

// Bytes above 127 fail every test above, whatever the signedness of char.
template <typename Map>
std::string Filtered(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const char mapped = map(c);
    if (mapped != kDrop) out += mapped;
  }
  return out;
}

int ClampCaret(int caret, std::size_t length) {
  return std::clamp(caret, 0, static_cast<int>(length));
}

// Both passes in one: writing a changed text puts the caret at 0 and runs the
// handler again on the clean text, which leaves it at 0; the outer pass then
// puts it back to the old position, or to the end of a shorter text.
template <typename Map>
FilterResult FilterKeepingCaret(std::string_view text, int caret, Map map) {
  std::string out = Filtered(text, map);
  const int newCaret = ClampCaret(caret, out.size());
  return {std::move(out), newCaret};
}

}  // namespace

FilterResult editchange(std::string_view text, int caret) {
  return FilterKeepingCaret(text, caret, AlphabetChar);
}

FilterResult editchange2(std::string_view text, int caret) {
  return FilterKeepingCaret(text, caret, MatrixChar);
}

// The graph boxes put the caret back only when the first character survived;
// otherwise it stays at the start, where writing the new text left it.
FilterResult Edit1Change(std::string_view text, int caret) {
  FilterResult result = FilterKeepingCaret(text, caret, LetterChar);
  if (text.empty() || LetterChar(text.front()) == kDrop) result.caret = 0;
  return result;
}

FilterResult Edit5Change(std::string_view text, int caret) {
  return FilterKeepingCaret(text, caret, LetterChar);
}

}  // namespace quorvane
