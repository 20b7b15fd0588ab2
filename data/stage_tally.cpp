/*
 * Turns per-stage counters into one line of space-separated decimals and back; counts up to
 * 999999999 survive the round trip.
 */
#include "data/stage_tally.h"

namespace quorvane {

std::string FormatStageNumbers(const StageNumbers& numbers, int stages) {
  std::string out;
  for (std::size_t k = 0; k < numbers.size() && int(k) < stages; ++k) {
    if (!out.empty()) out += ' ';
    out += std::to_string(numbers[k]);
  }
  return out;
}

std::optional<StageNumbers> ParseStageNumbers(std::string_view text, int stages) {
  // Nine digits keep a sum of them within 32 bits for a long while.
  constexpr std::size_t kMaxDigits = 9;
  // Slots past `stages` stay zero in the result, whatever the text holds.
  StageNumbers numbers{};
  if (stages < 1 || std::size_t(stages) > numbers.size()) return std::nullopt;
  for (std::size_t k = 0; k < std::size_t(stages); ++k) {
    if (k > 0) {
      if (text.empty() || text.front() != ' ') return std::nullopt;
      text.remove_prefix(1);
    }
    std::size_t digits = 0;
    std::uint32_t value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
      value = value * 10 + std::uint32_t(text[digits] - '0');
      // A tenth digit may wrap value, but the function returns before value is stored.
      if (++digits > kMaxDigits) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    numbers[k] = value;
    text.remove_prefix(digits);
  }
  // With two stages, "1 0 3" leaves " 3" here and is refused.
  if (!text.empty()) return std::nullopt;
  return numbers;
}

}  // namespace quorvane
