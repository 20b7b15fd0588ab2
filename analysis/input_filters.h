#pragma once
// The filters of the free-text answer fields: pure functions from the text and
// caret at a change to the text and caret after both passes of the handler.
// Texts are one byte per character; every byte above 127 is removed. The caret
// ends at its old place, or at the end of a shorter text; Edit1Change puts it
// at 0 instead when the first character was removed.

#include <string>
#include <string_view>

namespace quorvane {

struct FilterResult {
  std::string text;
  int caret;
};

FilterResult editchange(std::string_view text, int caret);   // alphabet: "0", "1"
FilterResult editchange2(std::string_view text, int caret);  // matrix: "()", digits, "b", "n", "v"
// Graph arcs and formula: "*" and letters; "N"/"n" -> "n", "V"/"v" -> "v", others upper case.
FilterResult Edit1Change(std::string_view text, int caret);  // graph arcs
FilterResult Edit5Change(std::string_view text, int caret);  // formula

}  // namespace quorvane
