#pragma once
// The derivation of a worksheet: every stage follows from the full transition
// table, written in the answer notation. Texts are the record's Windows-1251
// bytes; the module's own texts are ASCII.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/check_issue.h"
#include "data/trigger_record.h"

namespace quorvane {

// A full table that cannot be derived from; the text is its first finding.
class DerivationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class NextState : std::uint8_t { Zero, One, Forbidden };

// A full-table cell's text: "0", "1" or "X".
const char* NextStateText(NextState state);

// Transitions in the notation's order, 0 to 3: 0->0, 0->1, 1->0, 1->1.
inline constexpr const char* kTransitionNames[4] = {"0->0", "0->1", "1->0", "1->1"};
// GraphArcs[a] is the condition of transition kArcTransition[a].
inline constexpr int kArcTransition[4] = {1, 3, 0, 2};

// Q(t+1) of every full-table row: the one thing every other stage follows from.
struct TransitionTable {
  int inputCount = 0;
  std::array<NextState, 16> next{};  // index r is full-table row r+1 (inputs, then Q)

  int Rows() const { return 2 << inputCount; }
  // Bit c set for each input combination c (input 1 the highest digit) that
  // makes transition t. A forbidden row makes no transition.
  std::uint8_t Combinations(int t) const;
};

// The problems of the stored full table's cells in use: a cell other than
// "0", "1", "X", or an input combination forbidden in one state only (the
// reduced table has no answer for it). Also an InputCount outside 1..3.
std::vector<CheckIssue> FullTableIssues(const TriggerRecord& record);
// Throws DerivationError with the first of FullTableIssues.
TransitionTable ReadFullTable(const TriggerRecord& record);

// Every stage of the worksheet, the cells in use filled, the rest empty.
// inputNames: the names of inputs 1..inputCount as they are to be spelled.
EnteredAnswers DeriveWorksheet(const TransitionTable& table,
                               const std::vector<std::string>& inputNames);
// The record's input names in use, as DeriveWorksheet takes them.
std::vector<std::string> InputNamesOf(const TriggerRecord& record);
// Writes the cells in use of `derived` into the record; other cells keep their bytes.
void StoreDerived(const EnteredAnswers& derived, TriggerRecord& record);

}  // namespace quorvane
