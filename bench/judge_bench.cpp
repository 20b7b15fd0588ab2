// The judge's worst cases against a byte compare of the same texts, measured in
// the same run: a 255-byte matrix row with six b-variables (64 assignments of
// three cells), a 255-byte arc, a 255-byte formula. Prints each ratio; not a test.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/judge.h"
#include "analysis/notation.h"
#include "exercise/stage_model.h"

namespace {

using namespace quorvane;

// Repeats the pattern into at most 255 bytes that end where the pattern does.
std::string Repeated(const std::string& pattern, const std::string& last) {
  std::string text;
  while (text.size() + pattern.size() + last.size() <= 255) text += pattern;
  return text + last;
}

// CRS as stored: the row 0->0 is C b1, S nb1b2, R b3.
TriggerRecord Crs() {
  TriggerRecord r{};
  r.InputCount = 3;
  const char* names[3] = {"C", "S", "R"};
  for (int i = 0; i < 3; ++i) r.InputNames[i].Assign(names[i]);
  const char* full[16] = {"0", "1", "0", "1", "0", "1", "0", "1",
                          "0", "1", "0", "0", "1", "1", "X", "X"};
  for (int k = 0; k < 16; ++k) r.Answers.FullTable[k].Assign(full[k]);
  const char* matrix[3][4] = {
      {"b1", "1", "1", "b4"}, {"nb1b2", "1", "0", "b5"}, {"b3", "0", "1", "nb4b6"}};
  for (int i = 0; i < 3; ++i)
    for (int t = 0; t < 4; ++t) r.Answers.Matrix[i][t].Assign(matrix[i][t]);
  const char* arcs[4] = {"CSnR", "nCvnR", "nCvnS", "CnSR"};
  for (int a = 0; a < 4; ++a) r.Answers.GraphArcs[a].Assign(arcs[a]);
  r.Answers.Formula.Assign("CSvnCQvnRQ");
  return r;
}

struct Worst {
  TriggerRecord record = Crs();
  EnteredAnswers row, garbageArc, longArc, formula;
  // The same texts with the last byte changed: a compare reads all 255 bytes.
  std::vector<std::string> texts, lastChanged;

  Worst() {
    row = garbageArc = longArc = formula = AnswersAsEntered(record.Answers);
    // Six variables in every cell, each cell 255 bytes that parse.
    row.Matrix[0][0] = Repeated("(b1vnb2)b3v", "b1");
    row.Matrix[1][0] = Repeated("nb4(b5vb6)v", "nb1b2");
    row.Matrix[2][0] = Repeated("b3vnb6b2v", "b3");
    std::mt19937 random(255);
    garbageArc.GraphArcs[0].resize(255);
    for (char& c : garbageArc.GraphArcs[0]) c = char(random() % 256);
    longArc.GraphArcs[0] = Repeated("CSnRv", "CSnR");
    formula.Formula = Repeated("CSvnCQvnRQv", "CS");
    texts = {row.Matrix[0][0],        row.Matrix[1][0],     row.Matrix[2][0],
             garbageArc.GraphArcs[0], longArc.GraphArcs[0], formula.Formula};
    lastChanged = texts;
    for (std::string& text : lastChanged) text.back() ^= 1;
  }
};

const Worst& Cases() {
  static const Worst worst;
  return worst;
}

// The yardstick: the byte compare the program made before the judge.
void ByteCompare(benchmark::State& state) {
  const Worst& w = Cases();
  for (auto _ : state) {
    int differing = 0;
    for (std::size_t k = 0; k < w.texts.size(); ++k) differing += w.texts[k] != w.lastChanged[k];
    benchmark::DoNotOptimize(differing);
  }
}

void SameTermSetFormula(benchmark::State& state) {
  const Worst& w = Cases();
  for (auto _ : state)
    benchmark::DoNotOptimize(SameTermSet(w.record.Answers.Formula.View(), w.formula.Formula));
}

void JudgeOf(benchmark::State& state, int stage, const EnteredAnswers& entered) {
  const Worst& w = Cases();
  for (auto _ : state) benchmark::DoNotOptimize(JudgeStage(w.record, stage, entered));
}

void MatrixRowSixVariables(benchmark::State& state) { JudgeOf(state, 4, Cases().row); }
void GarbageArc(benchmark::State& state) { JudgeOf(state, 5, Cases().garbageArc); }
void LongArc(benchmark::State& state) { JudgeOf(state, 5, Cases().longArc); }
void LongFormula(benchmark::State& state) { JudgeOf(state, 7, Cases().formula); }

BENCHMARK(ByteCompare);
BENCHMARK(SameTermSetFormula);
BENCHMARK(MatrixRowSixVariables);
BENCHMARK(GarbageArc);
BENCHMARK(LongArc);
BENCHMARK(LongFormula);

// Keeps each run's time per iteration for the ratios.
class Collecting : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so a log of the run stays plain text.
  Collecting() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  std::map<std::string, double> perIteration;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0)
        perIteration[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collecting reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto yardstick = reporter.perIteration.find("ByteCompare");
  if (yardstick == reporter.perIteration.end() || yardstick->second <= 0) return 0;
  std::printf("\nratio to ByteCompare (six 255-byte texts compared byte for byte):\n");
  for (const auto& [name, seconds] : reporter.perIteration)
    if (name != "ByteCompare")
      std::printf("  %-24s %10.1f\n", name.c_str(), seconds / yardstick->second);
  benchmark::Shutdown();
  return 0;
}
