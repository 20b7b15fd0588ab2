/*
 * Holds the table of Help menu topics in a function-local static, built on the first call, so
 * every caller gets a reference to the same list.
 */
#include "help_util.h"

namespace quorvane::test {

const QList<HelpTopicCase>& HelpTopicCases() {
  // A topic's text is its page names in lower case joined by the letter v: "matrvmatr2" shows
  // MATR, then MATR2.
  static const QList<HelpTopicCase> cases = {
      {"N10", "common", {"COMMON"}},
      {"RS1", "rs1vrs2vrs3vrs4vrs5", {"RS1", "RS2", "RS3", "RS4", "RS5"}},
      {"CT1", "ct1vct2vct3vct4", {"CT1", "CT2", "CT3", "CT4"}},
      {"N12", "stp", {"STP"}},
      {"N13", "matrvmatr2", {"MATR", "MATR2"}},
      {"N14", "grafvgraf2", {"GRAF", "GRAF2"}},
      {"N15", "karnovfunctvkarno3vfunct3", {"KARNO", "FUNCT", "KARNO3", "FUNCT3"}},
      {"N21", "infovinfo2", {"INFO", "INFO2"}},
      {"N9", "about", {"ABOUT"}},
  };
  return cases;
}

}  // namespace quorvane::test
