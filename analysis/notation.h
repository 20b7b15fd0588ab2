#pragma once
// Helpers of the answer notation: term lists joined by "v", a condition's
// spelling, binary labels. Texts are bytes.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/sum_of_products.h"

namespace quorvane {

// The non-empty runs between lower-case "v" letters, in order.
std::vector<std::string> SplitVList(std::string_view text);
// The same terms in any order, letters compared without regard to ASCII case.
bool SameTermSet(std::string_view stored, std::string_view entered);
// The formula as its meaning is read: its terms joined by one "v" each, since
// the program takes the formula as a set of terms and empty ones do not count.
std::string FormulaAsRead(std::string_view text);
// The formula's signs as a graph arc's are read: a run of "n" before a letter
// negates once when odd and not at all when even ("nnQ" is Q, "nnnK" is nK). A
// run before "v" or the end stays, so that it still reads as the slip it is.
std::string WithoutDoubleNegation(std::string_view text);

// The condition's spelling; a condition that always holds has no typeable
// minimal form (the fields take no digits), so it is written AvnA.
std::string SpellCondition(const Sop& sop, const std::vector<std::string>& names);
// What that spelling costs, in terms and letters.
SopCost TypeableCost(const Sop& sop);

// The names with the state "Q" after them: a formula's variables.
std::vector<std::string> WithState(std::vector<std::string> names);
// The names one after another: "CT".
std::string JoinedNames(const std::vector<std::string>& names);
// value's width lowest binary digits, the highest first: "010".
std::string BinaryDigits(int value, int width);

}  // namespace quorvane
