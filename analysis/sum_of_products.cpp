/*
 * Finds the cheapest sum of products for a function given as a 16-bit mask of minterms, and spells
 * it. MinimalSop first clears the bits outside the function, then looks in a cache shared by all
 * callers under a mutex. On a miss, PrimeImplicants builds the largest possible terms and
 * CoverSearch picks the cheapest set that covers the required minterms. TermBefore orders the
 * terms and settles ties, so equal arguments give the same sum.
 */
#include "analysis/sum_of_products.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace quorvane {

namespace {

std::uint8_t VariableBit(int varCount, int j) { return std::uint8_t(1u << (varCount - 1 - j)); }

// 0 plain, 1 negated, 2 absent: the order of the notation.
int LetterRank(const Term& t, int varCount, int j) {
  const std::uint8_t bit = VariableBit(varCount, j);
  if (!(t.care & bit)) return 2;
  return (t.value & bit) ? 0 : 1;
}

// Both sums must already be sorted, since they are compared term by term from the front.
bool SopBefore(const Sop& a, const Sop& b, int varCount) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [varCount](const Term& x, const Term& y) { return TermBefore(x, y, varCount); });
}

// Branch and bound over the primes, for one Run per object because m_best stays set afterwards.
// m_covers[i] holds the minterms of m_primes[i], so the two vectors must stay in step.
class CoverSearch {
 public:
  CoverSearch(int varCount, const std::vector<Term>& primes) : m_varCount(varCount) {
    for (const Term& p : primes) {
      m_primes.push_back(p);
      m_covers.push_back(p.Minterms(varCount));
    }
  }

  // Each minterm in on must lie in at least one prime; otherwise no cover is found and m_best is
  // empty when it is read.
  Sop Run(std::uint16_t on) {
    Sop chosen;
    // A prime that alone covers some minterm is in every cover.
    for (int m = 0; m < 16; ++m) {
      if (!(on & (1u << m))) continue;
      int only = -1, count = 0;
      for (std::size_t i = 0; i < m_primes.size(); ++i) {
        if (m_covers[i] & (1u << m)) {
          only = int(i);
          ++count;
        }
      }
      // One prime may be the sole cover of several minterms, so it is looked up before being added
      // again.
      if (count == 1 && std::find(chosen.begin(), chosen.end(), m_primes[only]) == chosen.end())
        chosen.push_back(m_primes[only]);
    }
    std::uint16_t uncovered = on;
    for (const Term& t : chosen) uncovered &= std::uint16_t(~t.Minterms(m_varCount));
    Search(uncovered, chosen, CostOf(chosen));
    return *m_best;
  }

 private:
  void Search(std::uint16_t uncovered, Sop& chosen, SopCost cost) {
    // Cost only grows on the way down, so a dearer branch can be dropped. Equal cost goes on,
    // because a tie is still decided by term order.
    if (m_best && cost > m_bestCost) return;
    if (uncovered == 0) {
      // A copy is sorted because the callers undo their choice with pop_back and need chosen in
      // its own order.
      Sop sorted = chosen;
      SortTerms(sorted, m_varCount);
      // Dearer covers have already returned, so SopBefore decides only between covers of equal
      // cost.
      if (!m_best || cost < m_bestCost || SopBefore(sorted, *m_best, m_varCount)) {
        m_best = std::move(sorted);
        m_bestCost = cost;
      }
      return;
    }
    // Something is still uncovered, so at least one more term is needed: with a best of three
    // terms and three already chosen, this branch cannot win.
    if (m_best && cost.terms + 1 > m_bestCost.terms) return;
    // Branch on the minterm with the fewest primes to choose from.
    int pick = -1, fewest = 1 << 30;
    for (int m = 0; m < 16; ++m) {
      if (!(uncovered & (1u << m))) continue;
      int count = 0;
      for (std::uint16_t c : m_covers) count += (c >> m) & 1;
      if (count < fewest) {
        fewest = count;
        pick = m;
      }
    }
    // Any cover must contain one of the primes over pick, so trying just these loses no solution,
    // and picking the scarcest minterm keeps the branching small.
    for (std::size_t i = 0; i < m_primes.size(); ++i) {
      if (!(m_covers[i] & (1u << pick))) continue;
      chosen.push_back(m_primes[i]);
      Search(uncovered & std::uint16_t(~m_covers[i]), chosen,
             {cost.terms + 1, cost.literals + m_primes[i].Literals()});
      chosen.pop_back();
    }
  }

  int m_varCount;
  std::vector<Term> m_primes;
  std::vector<std::uint16_t> m_covers;
  std::optional<Sop> m_best;
  SopCost m_bestCost;
};

}  // namespace

int Term::Literals() const { return std::popcount(care); }

std::uint16_t Term::Minterms(int varCount) const {
  std::uint16_t bits = 0;
  // With three variables, care 101 and value 100 cover minterms 4 and 6, giving 0x50. A term
  // without letters covers them all.
  for (int m = 0; m < (1 << varCount); ++m)
    if (Covers(m)) bits |= std::uint16_t(1u << m);
  return bits;
}

SopCost CostOf(const Sop& sop) {
  SopCost cost{int(sop.size()), 0};
  for (const Term& t : sop) cost.literals += t.Literals();
  return cost;
}

std::uint16_t MintermsOf(const Sop& sop, int varCount) {
  std::uint16_t bits = 0;
  for (const Term& t : sop) bits |= t.Minterms(varCount);
  return bits;
}

bool TermBefore(const Term& a, const Term& b, int varCount) {
  if (a.Literals() != b.Literals()) return a.Literals() < b.Literals();
  for (int j = 0; j < varCount; ++j) {
    const int ra = LetterRank(a, varCount, j), rb = LetterRank(b, varCount, j);
    if (ra != rb) return ra < rb;
  }
  // Equal terms are not before each other, as the strict ordering of std::stable_sort requires.
  return false;
}

void SortTerms(Sop& sop, int varCount) {
  std::stable_sort(sop.begin(), sop.end(),
                   [varCount](const Term& a, const Term& b) { return TermBefore(a, b, varCount); });
}

// Works in rounds, each joining pairs that differ in one variable and dropping that variable. For
// two variables and on = 1110, minterms 1 and 3 join into the second variable alone, 2 and 3 into
// the first; these two cannot join further and are the primes.
std::vector<Term> PrimeImplicants(int varCount, std::uint16_t on, std::uint16_t dontCare) {
  const std::uint8_t all = std::uint8_t((1u << varCount) - 1);
  std::vector<Term> cubes, primes;
  // Free minterms take part in merging, since they can make a term shorter.
  for (int m = 0; m < (1 << varCount); ++m)
    if ((on | dontCare) & (1u << m)) cubes.push_back({all, std::uint8_t(m)});
  while (!cubes.empty()) {
    std::vector<bool> merged(cubes.size(), false);
    std::vector<Term> next;
    for (std::size_t a = 0; a < cubes.size(); ++a) {
      for (std::size_t b = a + 1; b < cubes.size(); ++b) {
        if (cubes[a].care != cubes[b].care) continue;
        const std::uint8_t diff = cubes[a].value ^ cubes[b].value;
        if (std::popcount(diff) != 1) continue;
        // Merged cubes are only marked, not removed, as each may still join with others in this
        // round.
        merged[a] = merged[b] = true;
        const Term joined{std::uint8_t(cubes[a].care & ~diff),
                          std::uint8_t(cubes[a].value & ~diff)};
        // Different pairs can give the same cube: the four minterms of two variables reach the
        // term without letters twice.
        if (std::find(next.begin(), next.end(), joined) == next.end()) next.push_back(joined);
      }
    }
    for (std::size_t i = 0; i < cubes.size(); ++i)
      if (!merged[i]) primes.push_back(cubes[i]);
    cubes = std::move(next);
  }
  SortTerms(primes, varCount);
  return primes;
}

Sop MinimalSop(int varCount, std::uint16_t on, std::uint16_t dontCare) {
  const std::uint16_t used = std::uint16_t((1u << (1 << varCount)) - 1);
  on &= used;
  // A minterm given in both masks counts as required. Clearing such overlaps and unused bits also
  // lets equal functions share one cache key.
  dontCare &= std::uint16_t(used & ~on);
  if (on == 0) return {};
  // A pure function of its arguments, asked again for every arc and formula a
  // library shares: each is minimised once per run, up to a bound on what is kept.
  constexpr std::size_t kMostKept = 1 << 16;
  const std::uint64_t key = std::uint64_t(varCount) << 32 | std::uint64_t(on) << 16 | dontCare;
  static std::mutex mutex;
  static std::unordered_map<std::uint64_t, Sop> kept;
  {
    // The lock is not held during the search. Two threads may then work out the same function, but
    // they get the same result and emplace keeps the first.
    const std::lock_guard lock(mutex);
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
  }
  std::vector<Term> useful;
  // A prime over free minterms alone would add cost and cover nothing required.
  for (const Term& p : PrimeImplicants(varCount, on, dontCare))
    if (p.Minterms(varCount) & on) useful.push_back(p);
  Sop minimal = CoverSearch(varCount, useful).Run(on);
  const std::lock_guard lock(mutex);
  // Once the cache is full, new results are still returned but no longer kept.
  if (kept.size() < kMostKept) kept.emplace(key, minimal);
  return minimal;
}

std::string SpellSop(const Sop& sop, const std::vector<std::string>& names) {
  // The number of names fixes which bit belongs to which name, so it must equal the varCount the
  // sum was made with. With names C, T, Q, care 101 and value 001 spell "nCQ".
  const int varCount = int(names.size());
  std::string text;
  for (std::size_t i = 0; i < sop.size(); ++i) {
    if (i > 0) text += 'v';
    for (int j = 0; j < varCount; ++j) {
      const std::uint8_t bit = VariableBit(varCount, j);
      if (!(sop[i].care & bit)) continue;
      if (!(sop[i].value & bit)) text += 'n';
      text += names[j];
    }
  }
  return text;
}

}  // namespace quorvane
