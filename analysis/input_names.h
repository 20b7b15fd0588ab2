#pragma once
// Whether an input's name can be typed into the graph and formula fields:
// their filter keeps letters, turns N and V into the signs n and v, and Q is
// the state.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

enum class InputNameFault : std::uint8_t {
  None,
  Empty,
  NotCapitalLatin,
  SignLetter,  // N or V
  State,       // Q
  Ambiguous,   // a prefix of another name or of Q, or the other way round
};
struct InputNameVerdict {
  InputNameFault fault = InputNameFault::None;
  std::string clash;  // the other name, for Ambiguous
};
// others: the names of the other inputs.
InputNameVerdict JudgeInputName(std::string_view name, const std::vector<std::string>& others);
// JudgeInputName's reason in words, or "" when the name can be typed.
std::string InputNameProblem(std::string_view name, const std::vector<std::string>& others);

}  // namespace quorvane
