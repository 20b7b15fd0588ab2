#pragma once
// The filters of the free-text answer fields: pure functions from the text and
// caret at a change to the text and caret after both passes of the handler.
// Texts are one byte per character; every byte above 127 is removed.

#include <string>
#include <string_view>

namespace quorvane {

struct FilterResult {
  std::string text;
  int caret;
};

FilterResult editchange(std::string_view text, int caret);   // alphabet: "0", "1"
FilterResult editchange2(std::string_view text, int caret);  // matrix: "()", digits, "b", "n", "v"
FilterResult Edit1Change(std::string_view text, int caret);  // graph arcs
FilterResult Edit5Change(std::string_view text, int caret);  // formula

}  // namespace quorvane
