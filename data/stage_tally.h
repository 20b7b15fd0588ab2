#pragma once
// How a student worked through the stages of an exercise: Accepts, the errors
// the box showed, and the seconds spent, per stage. Kept with the progress and
// written into the hand-in, one number per stage of the exercise (seven for the
// analysis) separated by spaces.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The most stages a tally keeps; an exercise uses the first of them.
inline constexpr std::size_t kMaxTalliedStages = 9;
using StageNumbers = std::array<std::uint32_t, kMaxTalliedStages>;  // stage k at index k-1

struct StageTally {
  StageNumbers attempts{};  // Accepts
  StageNumbers errors{};    // the counts the box showed, summed over those Accepts
  StageNumbers seconds{};   // while the main window or its help was the active window
  bool operator==(const StageTally&) const = default;
};

// The first `stages` numbers: "1 0 3 0 0 0 0" for the analysis's seven.
std::string FormatStageNumbers(const StageNumbers& numbers, int stages);
// Exactly `stages` decimal numbers of at most nine digits, one space between
// them; nothing for anything else.
std::optional<StageNumbers> ParseStageNumbers(std::string_view text, int stages);

}  // namespace quorvane
