// Distinct generated triggers for the workbench's check: random full tables of
// one to three inputs, every stage derived, and then a mix as a library grows
// it: a quarter as derived, a quarter with cells of another trigger, a quarter
// spelled otherwise (terms and letters reordered), a quarter with odd texts.
// The same count and seed give the same files.
//
//   make_triggers FOLDER COUNT [SEED]     # writes FOLDER/SYNC and FOLDER/ASYNC

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "data/trigger_record.h"

using namespace quorvane;

namespace {

struct Random {
  std::uint64_t state;
  std::uint32_t Next() {  // xorshift64*, the same on every machine
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return std::uint32_t((state * 0x2545F4914F6CDD1DULL) >> 32);
  }
  int Below(int n) { return int(Next() % std::uint32_t(n)); }
};

TransitionTable RandomTable(Random& random) {
  TransitionTable table;
  table.inputCount = 1 + random.Below(3);
  do {
    for (int c = 0; c < (1 << table.inputCount); ++c) {
      const int kind = random.Below(7);  // forbidden rarely, in both states
      for (int q = 0; q < 2; ++q)
        table.next[2 * c + q] = kind == 0         ? NextState::Forbidden
                                : random.Below(2) ? NextState::One
                                                  : NextState::Zero;
      if (kind == 0) table.next[2 * c + 1] = NextState::Forbidden;
    }
  } while (std::all_of(table.next.begin(), table.next.begin() + table.Rows(),
                       [](NextState s) { return s == NextState::Forbidden; }));
  return table;
}

std::vector<std::string> RandomNames(Random& random, int n) {
  static const std::string letters = "ABCDEFGHJKLMRST";
  std::vector<std::string> names;
  while (int(names.size()) < n) {
    std::string name(1, letters[std::size_t(random.Below(int(letters.size())))]);
    if (random.Below(50) == 0) name = "n" + name;  // one the fields cannot take
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// "avb" as "bva", and the letters of each term reversed.
std::string Reordered(const std::string& text) {
  std::vector<std::string> terms;
  std::size_t start = 0;
  for (std::size_t v; (v = text.find('v', start)) != std::string::npos; start = v + 1)
    terms.push_back(text.substr(start, v - start));
  terms.push_back(text.substr(start));
  std::reverse(terms.begin(), terms.end());
  std::string out;
  for (const std::string& term : terms) out += (out.empty() ? "" : "v") + term;
  return out;
}

std::string& Cell(EnteredAnswers& sheet, int n, int pick) {
  switch (pick % 5) {
    case 0:
      return sheet.ReducedTable[(pick / 5) % ReducedTableRows(n)];
    case 1:
      return sheet.Matrix[(pick / 5) % n][(pick / 15) % 4];
    case 2:
      return sheet.GraphArcs[(pick / 5) % 4];
    case 3:
      return sheet.Alphabet[(pick / 5) % 4][(pick / 20) % n];
    default:
      return sheet.Formula;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER COUNT [SEED]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int count = std::atoi(argv[2]);
  Random random{argc > 3 ? std::strtoull(argv[3], nullptr, 10) | 1 : 23};
  for (const char* group : {"SYNC", "ASYNC"}) std::filesystem::create_directories(folder / group);
  static const char* const kOdd[] = {"",     "b1vnb2",          "(b1",   "1",  "X",
                                     "Q(t)", "nb1b2b3b4b5b6b7", "SnRvQ", "b2", "0101"};
  EnteredAnswers previous[4];  // the last sheet of each input count
  for (int k = 0; k < count; ++k) {
    const TransitionTable table = RandomTable(random);
    const int n = table.inputCount;
    TriggerRecord record{};
    record.IsSynchronous = std::uint8_t(random.Below(2));
    record.Name.Assign("G" + std::to_string(k % 1000));  // four characters fit
    const std::string file = std::to_string(10000 + k) + ".tgr";
    const char* group = record.IsSynchronous ? "SYNC" : "ASYNC";
    record.FilePath.Assign(std::string(group) + "\\" + file);
    record.InputCount = std::uint8_t(n);
    const std::vector<std::string> names = RandomNames(random, n);
    for (int i = 0; i < n; ++i) record.InputNames[i].Assign(names[std::size_t(i)]);
    EnteredAnswers sheet = DeriveWorksheet(table, names);
    const int changes = 1 + random.Below(3);
    switch (k % 4) {
      case 1:  // cells of another trigger
        for (int c = 0; c < changes && !previous[n].Formula.empty(); ++c) {
          const int pick = random.Below(1000);
          Cell(sheet, n, pick) = Cell(previous[n], n, pick);
        }
        break;
      case 2:  // spelled otherwise
        for (std::string& arc : sheet.GraphArcs) arc = Reordered(arc);
        sheet.Formula = Reordered(sheet.Formula);
        for (int i = 0; i < n; ++i)
          sheet.Matrix[i][random.Below(4)] = Reordered(sheet.Matrix[i][0]);
        break;
      case 3:  // odd texts
        for (int c = 0; c < changes; ++c)
          Cell(sheet, n, random.Below(1000)) = kOdd[random.Below(int(std::size(kOdd)))];
        break;
    }
    previous[n] = DeriveWorksheet(table, names);
    StoreDerived(sheet, record);
    std::ofstream out(folder / group / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&record), sizeof record);
    if (!out) {
      std::perror(file.c_str());
      return 1;
    }
  }
  return 0;
}
