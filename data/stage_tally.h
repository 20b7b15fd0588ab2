#pragma once
// How a student worked through the seven stages: Accepts, the errors the box
// showed, and the seconds spent, per stage. Kept with the progress and written
// into the hand-in, as seven numbers separated by spaces.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

using StageNumbers = std::array<std::uint32_t, 7>;  // stage k at index k-1

struct StageTally {
  StageNumbers attempts{};  // Accepts
  StageNumbers errors{};    // the counts the box showed, summed over those Accepts
  StageNumbers seconds{};   // while the main window or its help was the active window
  bool operator==(const StageTally&) const = default;
};

// "1 0 3 0 0 0 0".
std::string FormatStageNumbers(const StageNumbers& numbers);
// Exactly seven decimal numbers of at most nine digits, one space between them;
// nothing for anything else.
std::optional<StageNumbers> ParseStageNumbers(std::string_view text);

}  // namespace quorvane
