#pragma once
// The trigger workbench: every stage of a worksheet derived from the full
// transition table in the answer notation, and a stored worksheet checked
// against that table by meaning. The program itself compares answers byte for
// byte, so one wrong stored cell fails every student; this is what finds it.
// Texts are the record's Windows-1251 bytes; the module's own texts are ASCII.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/trigger_record.h"

namespace quorvane {

class WorkbenchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class NextState : std::uint8_t { Zero, One, Forbidden };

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

struct CheckIssue {
  enum class Severity : std::uint8_t { Error, Warning };
  Severity severity = Severity::Error;
  int stage = 0;      // 1..7; 0 for the head (name, group, input names)
  std::string where;  // "matrix, transition 0->0, input S"
  std::string text;   // "stored \"b1\", expected \"0\"" or a remark
};

// "where: text", warnings with "warning: " in front.
std::string FormatIssue(const CheckIssue& issue);

// Why a full table cannot be derived from, as data each front end words itself.
struct FullTableProblem {
  enum class Kind : std::uint8_t {
    InputCount,           // InputCount outside 1..3
    Cell,                 // a cell in use other than "0", "1", "X"
    ForbiddenInOneState,  // "X" in one of rows `row` and `row + 1` only
  };
  Kind kind = Kind::Cell;
  int row = 0;  // 0-based full-table row
};
// The problems of the stored full table's cells in use: a cell other than
// "0", "1", "X", or an input combination forbidden in one state only (the
// reduced table has no answer for it). Also an InputCount outside 1..3.
std::vector<FullTableProblem> FullTableProblems(const TriggerRecord& record);
// FullTableProblems worded as the workbench prints them.
std::vector<CheckIssue> FullTableIssues(const TriggerRecord& record);
// Throws WorkbenchError with the first of FullTableIssues.
TransitionTable ReadFullTable(const TriggerRecord& record);

struct MatrixRow {
  std::string cells[3];  // input i's cell
  int variables = 0;     // b-variables used
};
// One transition's matrix cells over the fewest free variables, numbered from
// firstVariable: "0"/"1" for a fixed input, otherwise the simplest expression
// (fewest letters, simpler earlier inputs, fewest negations). No combination:
// every cell empty.
MatrixRow DeriveMatrixRow(int inputCount, std::uint8_t combinations, int firstVariable);

// Every stage of the worksheet, the cells in use filled, the rest empty.
// inputNames: the names of inputs 1..inputCount as they are to be spelled.
EnteredAnswers DeriveWorksheet(const TransitionTable& table,
                               const std::vector<std::string>& inputNames);
// The record's input names in use, as DeriveWorksheet takes them.
std::vector<std::string> InputNamesOf(const TriggerRecord& record);
// Writes the cells in use of `derived` into the record; other cells keep their bytes.
void StoreDerived(const EnteredAnswers& derived, TriggerRecord& record);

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
// Whether the name can be typed into the graph and formula fields (their filter
// keeps letters, turns N and V into the signs n and v, and Q is the state).
// others: the names of the other inputs.
InputNameVerdict JudgeInputName(std::string_view name, const std::vector<std::string>& others);
// JudgeInputName's reason in words, or "" when the name can be typed.
std::string InputNameProblem(std::string_view name, const std::vector<std::string>& others);

struct CheckOptions {
  // The group of the folder holding the file, when it is known.
  std::optional<bool> synchronousFolder;
};

// Every inconsistency of the stored worksheet with its full table (errors),
// and answers that are right but not as the notation writes them (warnings).
std::vector<CheckIssue> CheckWorksheet(const TriggerRecord& record,
                                       const CheckOptions& options = {});

}  // namespace quorvane
