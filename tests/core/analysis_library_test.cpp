/*
 * Reads the shipped trigger files through the same listing and loading calls as the chooser and
 * compares each record field by field with the worked cases from analysis_cases.h. A parameterized
 * case goes from folder listing to path, file size and loaded record, and ends with the worksheet
 * checker. The folder test then compares whole listings with the same cases, so an extra file
 * fails there even when each worked trigger loads.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "analysis/worksheet_check.h"
#include "analysis_cases.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"

namespace quorvane {
namespace {

const std::string kLibrary = std::string(QUORVANE_SOURCE_DIR) + "/library";

class ShippedLibrary : public testing::TestWithParam<test::WorkedTrigger> {};

// Each shipped trigger, found and read the way the program's chooser does.
TEST_P(ShippedLibrary, LoadsAsWorkedByHand) {
  const test::WorkedTrigger& w = GetParam();
  const TriggerListing listing = ListTriggers(kLibrary, w.folder);
  // The message after << is evaluated only when the assertion fails, so failures[0] is not touched
  // on an empty list.
  ASSERT_TRUE(listing.failures.empty()) << listing.failures[0].path;
  ASSERT_EQ(std::count(listing.names.begin(), listing.names.end(), w.name), 1);
  // names and paths run in parallel, so the position of the name picks the path. The count of
  // exactly 1 above guarantees that find does not return end().
  const std::string path =
      listing.paths[std::find(listing.names.begin(), listing.names.end(), w.name) -
                    listing.names.begin()];

  struct stat st;
  ASSERT_EQ(stat(HostPath(kLibrary, path).c_str(), &st), 0);
  EXPECT_EQ(st.st_size, off_t(kTriggerRecordSize));

  TriggerRecord record;
  LoadTriggerRecord(kLibrary, path, record);
  const int n = int(w.inputs.size());
  // Fatal on mismatch, because n bounds the loops below over both records.
  ASSERT_EQ(record.InputCount, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(record.InputNames[i].Str(), w.inputs[i]);
  EXPECT_EQ(record.IsSynchronous, std::string(w.folder) == "SYNC" ? 1 : 0);

  const TriggerRecord worked = test::RecordOf(w);
  const AnswerSheet &stored = record.Answers, &expected = worked.Answers;
  for (int r = 0; r < FullTableRows(n); ++r)
    EXPECT_EQ(stored.FullTable[r].Str(), expected.FullTable[r].Str()) << "full row " << r + 1;
  for (int r = 0; r < ReducedTableRows(n); ++r)
    EXPECT_EQ(stored.ReducedTable[r].Str(), expected.ReducedTable[r].Str());
  // Alphabet is indexed transition first, Matrix input first; swapping the subscripts would
  // compare the wrong cells.
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(stored.Alphabet[t][i].Str(), expected.Alphabet[t][i].Str());
      EXPECT_EQ(stored.Matrix[i][t].Str(), expected.Matrix[i][t].Str());
    }
    EXPECT_EQ(stored.GraphArcs[t].Str(), expected.GraphArcs[t].Str());
  }
  for (int c = 0; c < KarnaughColumns(n); ++c)
    for (int r = 0; r < KarnaughRows(n); ++r)
      EXPECT_EQ(stored.Karnaugh[c][r].Str(), expected.Karnaugh[c][r].Str());
  EXPECT_EQ(stored.Formula.Str(), w.formula);

  const auto issues = CheckWorksheet(record, {record.IsSynchronous == 1});
  EXPECT_TRUE(issues.empty()) << FormatIssue(issues.front());
}

INSTANTIATE_TEST_SUITE_P(, ShippedLibrary, testing::ValuesIn(test::WorkedTriggers()),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing but the seven: a stray or duplicate file would show in the chooser.
TEST(ShippedLibraryFolders, HoldExactlyTheShippedTriggers) {
  for (const char* folder : {"SYNC", "ASYNC"}) {
    std::vector<std::string> expected;
    for (const test::WorkedTrigger& w : test::WorkedTriggers())
      if (std::string(w.folder) == folder) expected.push_back(w.name);
    std::vector<std::string> listed = ListTriggers(kLibrary, folder).names;
    // Sorting drops the listing order but keeps repeats, so a name listed twice still fails.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected) << folder;
  }
}

}  // namespace
}  // namespace quorvane
