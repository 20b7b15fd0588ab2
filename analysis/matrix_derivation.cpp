#include "analysis/matrix_derivation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "analysis/sum_of_products.h"

namespace quorvane {

namespace {

// The minimal sums of every function of up to three b-variables.
struct SmallFunction {
  Sop sop;
  int literals = 0;
  int negations = 0;
};

const SmallFunction& SmallMinimal(int k, int table) {
  static const auto cache = [] {
    std::array<std::vector<SmallFunction>, 4> functions;
    for (int k = 1; k <= 3; ++k) {
      for (int tt = 0; tt < (1 << (1 << k)); ++tt) {
        SmallFunction f{MinimalSop(k, std::uint16_t(tt), 0)};
        f.literals = CostOf(f.sop).literals;
        for (const Term& t : f.sop) f.negations += std::popcount(std::uint8_t(t.care & ~t.value));
        functions[k].push_back(std::move(f));
      }
    }
    return functions;
  }();
  return cache[k][table];
}

// Variables appear first in the order of their numbers, as the notation numbers them.
bool NumberedByFirstUse(const std::vector<std::string>& cells, int firstVariable, int count) {
  int expected = firstVariable;
  std::vector<int> seen;
  for (const std::string& cell : cells) {
    for (std::size_t i = 0; i < cell.size(); ++i) {
      if (cell[i] != 'b') continue;
      int number = 0;
      while (i + 1 < cell.size() && cell[i + 1] >= '0' && cell[i + 1] <= '9')
        number = number * 10 + (cell[++i] - '0');
      if (std::find(seen.begin(), seen.end(), number) != seen.end()) continue;
      if (number != expected) return false;
      seen.push_back(number);
      ++expected;
    }
  }
  return expected == firstVariable + count;
}

// The non-constant functions of k variables by the letters of their minimal sum.
const std::vector<int>& FunctionsWithLetters(int k, int letters) {
  static const auto lists = [] {
    std::array<std::array<std::vector<int>, 13>, 4> byLetters;
    for (int k = 1; k <= 3; ++k) {
      const int last = (1 << (1 << k)) - 1;
      for (int tt = 1; tt < last; ++tt) byLetters[k][SmallMinimal(k, tt).literals].push_back(tt);
    }
    return byLetters;
  }();
  return lists[k][letters];
}

// The free inputs' functions of the k variables, tried in order of their
// total letters; the first total with a row that yields exactly the
// transition's combinations wins, and among its rows the simplest.
class MatrixSearch {
 public:
  MatrixSearch(int inputCount, std::vector<int> members, std::vector<int> freeInputs, int k,
               int firstVariable)
      : m_n(inputCount),
        m_members(std::move(members)),
        m_free(std::move(freeInputs)),
        m_k(k),
        m_first(firstVariable),
        m_tables(m_free.size()),
        m_partial(m_free.size() + 1),
        m_projection(m_free.size() + 1, 0) {
    for (int c : m_members) m_wanted |= 1u << c;
    int assigned = 0;
    for (std::size_t f = 0; f <= m_free.size(); ++f) {
      for (int c : m_members) m_projection[f] |= std::uint8_t(1u << (c & assigned));
      if (f < m_free.size()) assigned |= InputBit(m_free[f]);
    }
    for (int j = 0; j < k; ++j) m_names.push_back("b" + std::to_string(firstVariable + j));
  }

  std::vector<std::string> Run() {
    const int most = 12 * int(m_free.size());
    for (int total = int(m_free.size()); total <= most && m_bestKey.empty(); ++total)
      Choose(0, total);
    return m_best.empty() ? m_fallback : m_best;
  }

 private:
  void Choose(std::size_t f, int lettersLeft) {
    const int inputsLeft = int(m_free.size() - f);
    if (inputsLeft == 0) {
      if (lettersLeft == 0) Consider();
      return;
    }
    // The last input takes exactly the letters left.
    const int fewest = inputsLeft == 1 ? lettersLeft : 1;
    for (int letters = fewest; letters <= std::min(12, lettersLeft - (inputsLeft - 1)); ++letters) {
      for (int table : FunctionsWithLetters(m_k, letters)) {
        if (!Projects(f, table)) continue;
        m_tables[f] = table;
        Choose(f + 1, lettersLeft - letters);
      }
    }
  }

  int InputBit(int input) const { return 1 << (m_n - 1 - input); }

  // With free input f's function added, the rows' values on the inputs chosen
  // so far must be the transition's combinations seen on those inputs alone:
  // no choice of the remaining inputs can mend a difference, so the search
  // leaves out exactly the rows that could never yield the transition.
  bool Projects(std::size_t f, int table) {
    std::uint8_t seen = 0;
    for (int p = 0; p < (1 << m_k); ++p) {
      const int c = m_partial[f][p] | (((table >> p) & 1) ? InputBit(m_free[f]) : 0);
      m_partial[f + 1][p] = std::uint8_t(c);
      seen |= std::uint8_t(1u << c);
    }
    return seen == m_projection[f + 1];
  }

  void Consider() {
    int fixedPart = m_members[0];
    for (int input : m_free) fixedPart &= ~(1 << (m_n - 1 - input));
    std::uint32_t yields = 0;
    for (int p = 0; p < (1 << m_k); ++p) {
      int c = fixedPart;
      for (std::size_t f = 0; f < m_free.size(); ++f)
        if ((m_tables[f] >> p) & 1) c |= 1 << (m_n - 1 - m_free[f]);
      yields |= 1u << c;
    }
    if (yields != m_wanted) return;

    std::vector<int> key, negations(1, 0);
    for (int table : m_tables) {
      key.push_back(SmallMinimal(m_k, table).literals);
      negations[0] += SmallMinimal(m_k, table).negations;
      negations.push_back(SmallMinimal(m_k, table).negations);
    }
    key.insert(key.end(), negations.begin(), negations.end());
    if (!m_bestKey.empty() && key > m_bestKey) return;
    std::vector<std::string> cells;
    for (int table : m_tables) cells.push_back(SpellSop(SmallMinimal(m_k, table).sop, m_names));
    if (m_fallback.empty()) m_fallback = cells;
    if (!NumberedByFirstUse(cells, m_first, m_k)) return;
    if (m_bestKey.empty() || key < m_bestKey || cells < m_best) {
      m_bestKey = std::move(key);
      m_best = std::move(cells);
    }
  }

  int m_n;
  std::vector<int> m_members;
  std::vector<int> m_free;
  int m_k;
  int m_first;
  std::uint32_t m_wanted = 0;
  std::vector<std::string> m_names;
  std::vector<int> m_tables;
  std::vector<std::array<std::uint8_t, 8>> m_partial;  // [inputs chosen][assignment]
  std::vector<std::uint8_t> m_projection;              // [inputs chosen]: combinations seen
  std::vector<int> m_bestKey;
  std::vector<std::string> m_best, m_fallback;
};

}  // namespace

MatrixRow SearchMatrixRow(int inputCount, std::uint8_t combinations, int firstVariable) {
  MatrixRow row;
  std::vector<int> members;
  for (int c = 0; c < (1 << inputCount); ++c)
    if ((combinations >> c) & 1) members.push_back(c);
  if (members.empty()) return row;
  std::vector<int> freeInputs;
  for (int i = 0; i < inputCount; ++i) {
    const int bit = 1 << (inputCount - 1 - i);
    const bool someOne =
        std::any_of(members.begin(), members.end(), [&](int c) { return c & bit; });
    const bool someZero =
        std::any_of(members.begin(), members.end(), [&](int c) { return !(c & bit); });
    if (someOne && someZero)
      freeInputs.push_back(i);
    else
      row.cells[i] = someOne ? "1" : "0";
  }
  while ((1 << row.variables) < int(members.size())) ++row.variables;
  if (row.variables == 0) return row;
  const std::vector<std::string> cells =
      MatrixSearch(inputCount, members, freeInputs, row.variables, firstVariable).Run();
  for (std::size_t f = 0; f < freeInputs.size(); ++f) row.cells[freeInputs[f]] = cells[f];
  return row;
}

namespace {

#ifdef QUORVANE_PRESEARCHED_ROWS
// The cells held in the row itself, not pointed to: an array of pointers would
// be relocated, and so read and written, at every start of the programs.
struct PresearchedRow {
  char cells[3][16];  // a longer cell does not compile
  int variables;
};

// Every row numbered from b1, then from b2, and so on to b9, searched by the
// build: one, two and three inputs in turn, by their combinations.
constexpr PresearchedRow kPresearched[] = {
#include "presearched_rows.inc"
};
constexpr std::size_t kRowsPerFirst = 4 + 16 + 256;
static_assert(std::size(kPresearched) == kPresearchedFirst * kRowsPerFirst);

std::optional<MatrixRow> Presearched(int inputCount, std::uint8_t combinations, int firstVariable) {
  if (firstVariable > kPresearchedFirst || combinations >= (1u << (1 << inputCount)))
    return std::nullopt;
  const std::size_t start = inputCount == 1 ? 0 : inputCount == 2 ? 4 : 20;
  const PresearchedRow& found =
      kPresearched[std::size_t(firstVariable - 1) * kRowsPerFirst + start + combinations];
  MatrixRow row;
  for (int i = 0; i < 3; ++i) row.cells[i] = found.cells[i];
  row.variables = found.variables;
  return row;
}
#else
std::optional<MatrixRow> Presearched(int, std::uint8_t, int) { return std::nullopt; }
#endif

// The row numbered from b1 with every variable renumbered from firstVariable.
// While every number has one digit, the search's choices among spellings go
// the same way under the renumbering, so the rows agree.
MatrixRow Renumbered(MatrixRow row, int firstVariable) {
  for (std::string& cell : row.cells)
    for (std::size_t i = 0; i + 1 < cell.size(); ++i)
      if (cell[i] == 'b') cell[i + 1] = char(cell[i + 1] + firstVariable - 1);
  return row;
}

}  // namespace

// A row depends on its three arguments alone, and a library's rows share a few
// thousand of them: each is searched once per run.
MatrixRow DeriveMatrixRow(int inputCount, std::uint8_t combinations, int firstVariable) {
  if (inputCount < 1 || inputCount > 3 || firstVariable < 1 || firstVariable > 0xFFFF)
    return SearchMatrixRow(inputCount, combinations, firstVariable);
  if (std::optional<MatrixRow> row = Presearched(inputCount, combinations, firstVariable))
    return *std::move(row);
  const auto key = [&](int first) {
    return std::uint32_t(first) << 10 | std::uint32_t(inputCount) << 8 | combinations;
  };
  static std::mutex mutex;
  static std::unordered_map<std::uint32_t, MatrixRow> rows;
  {
    const std::lock_guard lock(mutex);
    if (const auto found = rows.find(key(firstVariable)); found != rows.end()) return found->second;
  }
  MatrixRow row;
  if (firstVariable == 1) {
    row = SearchMatrixRow(inputCount, combinations, 1);
  } else {
    const MatrixRow first = DeriveMatrixRow(inputCount, combinations, 1);
    row = firstVariable + first.variables - 1 <= 9
              ? Renumbered(first, firstVariable)
              : SearchMatrixRow(inputCount, combinations, firstVariable);
  }
  const std::lock_guard lock(mutex);
  return rows.emplace(key(firstVariable), std::move(row)).first->second;
}

}  // namespace quorvane
