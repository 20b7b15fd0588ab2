#pragma once
// The shipped triggers' worksheets, worked by hand from each trigger's
// definition (not produced by the derivation): what derivation must give and
// what the library files must hold.

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/trigger_record.h"

namespace quorvane::test {

struct WorkedTrigger {
  const char* folder;  // "SYNC" or "ASYNC"
  const char* name;
  std::vector<std::string> inputs;
  std::vector<std::string> full;                   // rows top to bottom
  std::vector<std::string> reduced;                // rows top to bottom
  std::vector<std::vector<std::string>> alphabet;  // [transition][input]
  std::vector<std::vector<std::string>> matrix;    // [input][transition]
  std::vector<std::string> arcs;                   // 0->1, 1->1, 0->0, 1->0
  std::vector<std::vector<std::string>> karnaugh;  // [column][row]
  std::string formula;
};

inline void PrintTo(const WorkedTrigger& w, std::ostream* os) { *os << w.name; }

// Transitions in the order 0->0, 0->1, 1->0, 1->1 throughout.
inline const std::vector<WorkedTrigger>& WorkedTriggers() {
  static const std::vector<WorkedTrigger> triggers = {
      // RS: S sets, R resets, SR = 11 forbidden. Rows SRQ.
      {"ASYNC",
       "RS",
       {"S", "R"},
       {"0", "1", "0", "0", "1", "1", "X", "X"},
       {"Q(t)", "0", "1", "X"},
       {{"00", "01"}, {"1", "0"}, {"0", "1"}, {"01", "00"}},
       {{"0", "1", "0", "b2"}, {"b1", "0", "1", "0"}},
       {"SnR", "nR", "nS", "nSR"},
       // columns Q = 0, 1; rows SR = 00, 01, 11, 10
       {{"0", "0", "X", "1"}, {"1", "0", "X", "1"}},
       "SvnRQ"},
      // T: toggles on T = 1. Rows TQ.
      {"ASYNC",
       "T",
       {"T"},
       {"0", "1", "1", "0"},
       {"Q(t)", "nQ(t)"},
       {{"0"}, {"1"}, {"1"}, {"0"}},
       {{"0", "1", "1", "0"}},
       {"T", "nT", "nT", "T"},
       {{"0", "1"}, {"1", "0"}},
       "TnQvnTQ"},
      // JK: J sets, K resets, both toggle. Rows JKQ.
      {"ASYNC",
       "JK",
       {"J", "K"},
       {"0", "1", "0", "0", "1", "1", "1", "0"},
       {"Q(t)", "0", "1", "nQ(t)"},
       {{"00", "01"}, {"11", "01"}, {"01", "11"}, {"01", "00"}},
       {{"0", "1", "b3", "b4"}, {"b1", "b2", "1", "0"}},
       {"J", "nK", "nJ", "K"},
       {{"0", "0", "1", "1"}, {"1", "0", "0", "1"}},
       "JnQvnKQ"},
      // CT: toggles on T = 1 while C = 1. Rows CTQ.
      {"SYNC",
       "CT",
       {"C", "T"},
       {"0", "1", "0", "1", "0", "1", "1", "0"},
       {"Q(t)", "Q(t)", "Q(t)", "nQ(t)"},
       {{"001", "010"}, {"1", "1"}, {"1", "1"}, {"001", "010"}},
       {{"b1", "1", "1", "b3"}, {"nb1b2", "1", "1", "nb3b4"}},
       {"CT", "nCvnT", "nCvnT", "CT"},
       {{"0", "0", "1", "0"}, {"1", "1", "0", "1"}},
       "nCQvnTQvCTnQ"},
      // CD: takes D while C = 1. Rows CDQ.
      {"SYNC",
       "CD",
       {"C", "D"},
       {"0", "1", "0", "1", "0", "0", "1", "1"},
       {"Q(t)", "Q(t)", "0", "1"},
       {{"001", "010"}, {"1", "1"}, {"1", "0"}, {"001", "011"}},
       {{"b1", "1", "1", "b3"}, {"nb1b2", "1", "0", "b3vb4"}},
       {"CD", "nCvD", "nCvnD", "CnD"},
       {{"0", "0", "1", "0"}, {"1", "1", "1", "0"}},
       "CDvnCQ"},
      // CRS: RS while C = 1, SR = 11 forbidden then; holds while C = 0. Rows CSRQ.
      {"SYNC",
       "CRS",
       {"C", "S", "R"},
       {"0", "1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "0", "1", "1", "X", "X"},
       {"Q(t)", "Q(t)", "Q(t)", "Q(t)", "Q(t)", "0", "1", "X"},
       {{"000011", "001100", "010101"},
        {"1", "1", "0"},
        {"1", "0", "1"},
        {"000011", "001101", "010100"}},
       // 0->0 is CSR = 000..011, 100, 101: C free, S only while C = 0, R free.
       {{"b1", "1", "1", "b4"}, {"nb1b2", "1", "0", "b5"}, {"b3", "0", "1", "nb4b6"}},
       {"CSnR", "nCvnR", "nCvnS", "CnSR"},
       // columns RQ = 00, 01, 11, 10; rows CS = 00, 01, 11, 10
       {{"0", "0", "1", "0"}, {"1", "1", "1", "1"}, {"1", "1", "X", "0"}, {"0", "0", "X", "0"}},
       "CSvnCQvnRQ"},
      // CJK: JK while C = 1; holds while C = 0. Rows CJKQ.
      {"SYNC",
       "CJK",
       {"C", "J", "K"},
       {"0", "1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "0", "1", "1", "1", "0"},
       {"Q(t)", "Q(t)", "Q(t)", "Q(t)", "Q(t)", "0", "1", "nQ(t)"},
       {{"000011", "001100", "010101"},
        {"11", "11", "01"},
        {"11", "01", "11"},
        {"000011", "001101", "010100"}},
       {{"b1", "1", "1", "b6"}, {"nb1b2", "1", "b5", "b7"}, {"b3", "b4", "1", "nb6b8"}},
       {"CJ", "nCvnK", "nCvnJ", "CK"},
       // columns KQ = 00, 01, 11, 10; rows CJ = 00, 01, 11, 10
       {{"0", "0", "1", "0"}, {"1", "1", "1", "1"}, {"1", "1", "0", "0"}, {"0", "0", "1", "0"}},
       "nCQvnKQvCJnQ"},
  };
  return triggers;
}

inline const WorkedTrigger& Worked(std::string_view name) {
  for (const WorkedTrigger& w : WorkedTriggers())
    if (w.name == name) return w;
  throw std::invalid_argument("no worked trigger " + std::string(name));
}

// The record a teacher would store: head and every stage's cells in use.
inline TriggerRecord RecordOf(const WorkedTrigger& w) {
  TriggerRecord record{};
  record.Name.Assign(w.name);
  record.IsSynchronous = std::string_view(w.folder) == "SYNC" ? 1 : 0;
  record.InputCount = std::uint8_t(w.inputs.size());
  AnswerSheet& a = record.Answers;
  for (std::size_t i = 0; i < w.inputs.size(); ++i) record.InputNames[i].Assign(w.inputs[i]);
  for (std::size_t r = 0; r < w.full.size(); ++r) a.FullTable[r].Assign(w.full[r]);
  for (std::size_t r = 0; r < w.reduced.size(); ++r) a.ReducedTable[r].Assign(w.reduced[r]);
  for (std::size_t t = 0; t < 4; ++t) {
    for (std::size_t i = 0; i < w.inputs.size(); ++i) {
      a.Alphabet[t][i].Assign(w.alphabet[t][i]);
      a.Matrix[i][t].Assign(w.matrix[i][t]);
    }
    a.GraphArcs[t].Assign(w.arcs[t]);
  }
  for (std::size_t c = 0; c < w.karnaugh.size(); ++c)
    for (std::size_t r = 0; r < w.karnaugh[c].size(); ++r)
      a.Karnaugh[c][r].Assign(w.karnaugh[c][r]);
  a.Formula.Assign(w.formula);
  return record;
}

}  // namespace quorvane::test
