#pragma once
// Sums of products over at most four variables: the exact minimiser the
// workbench derives graph arcs, formulas and matrix cells with, and their
// spelling in the answer notation.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

inline constexpr int kMaxSopVariables = 4;

// A product term over varCount variables. Variable j (0 = the first named) is
// bit varCount-1-j of a minterm number, so with the inputs first and Q last,
// minterm r is row r+1 of the full table.
struct Term {
  std::uint8_t care = 0;   // the variables that appear
  std::uint8_t value = 0;  // their values within care: 1 plain, 0 negated

  int Literals() const;
  bool Covers(int minterm) const { return (minterm & care) == value; }
  // Bit r set for every minterm r of varCount variables the term covers.
  std::uint16_t Minterms(int varCount) const;
  bool operator==(const Term&) const = default;
};

using Sop = std::vector<Term>;

struct SopCost {
  int terms = 0;
  int literals = 0;
  auto operator<=>(const SopCost&) const = default;
};

SopCost CostOf(const Sop& sop);
// Bit r set where the sum is 1.
std::uint16_t MintermsOf(const Sop& sop, int varCount);

// The notation's term order: fewer letters first, then variable by variable
// from the first: plain before negated before absent. "S" before "nRQ",
// "TnQ" before "nTQ", "nCQ" before "nTQ" before "CTnQ".
bool TermBefore(const Term& a, const Term& b, int varCount);
void SortTerms(Sop& sop, int varCount);

// The prime implicants of the function that is 1 on `on` and free on
// `dontCare` (bit r for minterm r), found by merging adjacent cubes.
std::vector<Term> PrimeImplicants(int varCount, std::uint16_t on, std::uint16_t dontCare);

// A cover of `on` by prime implicants with the fewest terms, then the fewest
// letters, in the notation's term order; of several such covers, the one that
// comes first in that order. The constant 1 is one term without letters; the
// constant 0 is the empty sum.
Sop MinimalSop(int varCount, std::uint16_t on, std::uint16_t dontCare);

// names[j] for variable j, "n" before a negated one, terms joined by "v", in
// the order given. A term without letters spells as nothing.
std::string SpellSop(const Sop& sop, const std::vector<std::string>& names);

}  // namespace quorvane
