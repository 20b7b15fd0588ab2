/*
 * Decides whether a name can serve as an input in the typed expressions, and puts the refusal into
 * words. JudgeInputName runs its tests in order and returns the first fault found;
 * InputNameProblem calls it and maps that fault to a phrase.
 */
#include "analysis/input_names.h"

#include <algorithm>

#include "analysis/notation.h"

namespace quorvane {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

InputNameVerdict JudgeInputName(std::string_view name, const std::vector<std::string>& others) {
  if (name.empty()) return {InputNameFault::Empty, {}};
  if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
    return {InputNameFault::NotCapitalLatin, {}};
  // One such letter anywhere is enough: "IN" is refused.
  if (name.find_first_of("NV") != std::string_view::npos) return {InputNameFault::SignLetter, {}};
  if (name == "Q") return {InputNameFault::State, {}};
  // Equal names clash too, each being a prefix of the other. Empty names are skipped, since every
  // name starts with the empty string. The first clash found is the one reported.
  for (const std::string& other : WithState(others))
    if (!other.empty() && (other.starts_with(name) || name.starts_with(other)))
      return {InputNameFault::Ambiguous, other};
  return {};
}

std::string InputNameProblem(std::string_view name, const std::vector<std::string>& others) {
  const InputNameVerdict verdict = JudgeInputName(name, others);
  switch (verdict.fault) {
    case InputNameFault::None:
      return "";
    case InputNameFault::Empty:
      return "it is empty";
    case InputNameFault::NotCapitalLatin:
      return "the fields keep Latin letters only, and in capitals";
    case InputNameFault::SignLetter:
      return "the fields turn N and V into the signs n and v";
    case InputNameFault::State:
      return "Q is the state";
    case InputNameFault::Ambiguous:
      return "it cannot be told apart from " + Quoted(verdict.clash);
  }
  return "";
}

}  // namespace quorvane
