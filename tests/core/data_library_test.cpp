// The trigger library: listing a group folder, allocating a file name, deleting.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

using datatest::TempFolder;

std::string RecordNamed(std::string_view name, std::uint8_t inputCount = 2) {
  TriggerRecord record{};
  record.Name.Assign(name);
  record.InputCount = inputCount;
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Sorted(Pairs pairs) {
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

Pairs Listed(const TriggerListing& listing) {
  EXPECT_EQ(listing.names.size(), listing.paths.size());
  Pairs pairs;
  for (std::size_t i = 0; i < std::min(listing.names.size(), listing.paths.size()); ++i)
    pairs.emplace_back(listing.paths[i], listing.names[i]);
  return pairs;
}

Pairs Failed(const TriggerListing& listing) {
  Pairs pairs;
  for (const ListingFailure& f : listing.failures) pairs.emplace_back(f.path, f.message);
  return pairs;
}

class TriggerLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    datatest::MakeFolder(folder / "SYNC");
    datatest::MakeFolder(folder / "ASYNC");
  }
  void Touch(std::string_view relative) { datatest::WriteBytes(folder / relative, ""); }
  TempFolder folder;
  const std::string& root() const { return folder.path(); }
};

// The unreadable entries are named and the rest still listed, under the names
// stored in them.
TEST_F(TriggerLibrary, ListingCarriesOnPastUnreadableEntries) {
  Touch("ASYNC/x.tgr");
  datatest::WriteBytes(folder / "ASYNC/notes.tgr", RecordNamed("Notes trigger"));
  datatest::WriteBytes(folder / "ASYNC/10004.TGR",
                       RecordNamed("\xD2-\xF2\xF0\xE8\xE3\xE3\xE5\xF0"));
  datatest::MakeFolder(folder / "ASYNC/d.tgr");
  datatest::WriteBytes(folder / "ASYNC/10000.trg", "bcd\r\n");
  datatest::WriteBytes(folder / "ASYNC/10001.tgr.bak", RecordNamed("backup"));
  datatest::WriteBytes(folder / "ASYNC/bad.tgr", RecordNamed("four inputs", 4));

  const TriggerListing listing = ListTriggers(root(), kAsyncFolder);
  EXPECT_EQ(Sorted(Listed(listing)),
            (Pairs{{"ASYNC\\10004.TGR", "\xD2-\xF2\xF0\xE8\xE3\xE3\xE5\xF0"},
                   {"ASYNC\\notes.tgr", "Notes trigger"}}));
  EXPECT_EQ(Sorted(Failed(listing)), (Pairs{{"ASYNC\\bad.tgr", "Invalid trigger file"},
                                            {"ASYNC\\d.tgr", "File access denied"},
                                            {"ASYNC\\x.tgr", "Read beyond end of file"}}));
}

// The listing reads only a file's head, yet judges its length as a whole read
// does: one byte short of a record is unreadable, a longer file is listed.
TEST_F(TriggerLibrary, ListingJudgesTheWholeLengthFromTheHead) {
  const std::string record = RecordNamed("whole");
  const struct {
    const char* file;
    std::string bytes;
    bool listed;
  } cases[] = {
      {"exact.tgr", record, true},
      {"longer.tgr", record + "tail", true},
      {"short.tgr", record.substr(0, record.size() - 1), false},
      {"head.tgr", record.substr(0, kTriggerHeadSize), false},
  };
  for (const auto& c : cases)
    datatest::WriteBytes(folder / (std::string("SYNC/") + c.file), c.bytes);
  const TriggerListing listing = ListTriggers(root(), kSyncFolder);
  Pairs listed, failed;
  for (const auto& c : cases)
    (c.listed ? listed : failed)
        .emplace_back(std::string("SYNC\\") + c.file,
                      c.listed ? "whole" : "Read beyond end of file");
  EXPECT_EQ(Sorted(Listed(listing)), Sorted(listed));
  EXPECT_EQ(Sorted(Failed(listing)), Sorted(failed));
}

TEST_F(TriggerLibrary, ListingFollowsDirectoryOrderAndKeepsDuplicateNames) {
  for (const char* name : {"b.tgr", "a.tgr", "c.Tgr", "10000.tgr", "z.tgr", "m.tgr"})
    datatest::WriteBytes(folder / (std::string("SYNC/") + name), RecordNamed("same"));
  std::vector<std::string> order;
  DIR* dir = opendir((folder / "SYNC").c_str());
  ASSERT_NE(dir, nullptr);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") order.push_back("SYNC\\" + name);
  }
  closedir(dir);

  const TriggerListing listing = ListTriggers(root(), kSyncFolder);
  EXPECT_EQ(listing.paths, order);
  EXPECT_EQ(listing.names, std::vector<std::string>(order.size(), "same"));
  EXPECT_TRUE(listing.failures.empty());
}

TEST_F(TriggerLibrary, EmptyOrMissingFolderListsNothing) {
  for (const std::string& r : {root(), root() + "/nowhere"}) {
    const TriggerListing listing = ListTriggers(r, kSyncFolder);
    EXPECT_TRUE(listing.names.empty()) << r;
    EXPECT_TRUE(listing.paths.empty()) << r;
    EXPECT_TRUE(listing.failures.empty()) << r;
  }
}

struct AllocationCase {
  const char* name;
  std::vector<const char*> files;
  std::vector<const char*> folders;
  const char* next;
};

class TriggerLibraryAllocation : public TriggerLibrary,
                                 public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(TriggerLibraryAllocation, GivesTheLowestFreeNumber) {
  for (const char* name : GetParam().files) Touch(std::string("ASYNC/") + name);
  for (const char* name : GetParam().folders)
    datatest::MakeFolder(folder / (std::string("ASYNC/") + name));
  EXPECT_EQ(NextFreeTriggerPath(root(), kAsyncFolder), GetParam().next);
  // Allocation creates nothing: asked again, it gives the same.
  EXPECT_EQ(NextFreeTriggerPath(root(), kAsyncFolder), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(
    Data, TriggerLibraryAllocation,
    ::testing::Values(
        AllocationCase{"Empty", {}, {}, "ASYNC\\10000.tgr"},
        AllocationCase{"Gap", {"10000.tgr", "10002.tgr"}, {}, "ASYNC\\10001.tgr"},
        AllocationCase{"UpperCase", {"10000.TGR"}, {}, "ASYNC\\10001.tgr"},
        AllocationCase{"MixedCase", {"10000.tgr", "10001.tGr"}, {}, "ASYNC\\10002.tgr"},
        AllocationCase{"SubFolderIsFree", {}, {"10000.tgr"}, "ASYNC\\10000.tgr"},
        AllocationCase{"PasswordFileIsNoTrigger", {"10000.trg"}, {}, "ASYNC\\10000.tgr"},
        AllocationCase{"OtherNamesTakeNothing",
                       {"010000.tgr", "10000.tgr.bak", "10000.tgrx", "10000", "x10000.tgr"},
                       {},
                       "ASYNC\\10000.tgr"},
        AllocationCase{
            "OutOfRangeTakesNothing", {"09999.tgr", "60001.tgr"}, {}, "ASYNC\\10000.tgr"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerLibrary, SavedAllocationTakesItsNumberAndDeletionFreesIt) {
  Touch("SYNC/10000.tgr");
  Touch("SYNC/10002.tgr");
  TriggerRecord record{};
  record.InputCount = 1;
  record.FilePath.Assign(NextFreeTriggerPath(root(), kSyncFolder));
  EXPECT_EQ(record.FilePath.Str(), "SYNC\\10001.tgr");
  SaveTriggerRecord(root(), record);
  EXPECT_EQ(NextFreeTriggerPath(root(), kSyncFolder), "SYNC\\10003.tgr");

  DeleteTriggerFile(root(), "SYNC\\10000.tgr");
  EXPECT_FALSE(datatest::Exists(folder / "SYNC/10000.tgr"));
  EXPECT_EQ(NextFreeTriggerPath(root(), kSyncFolder), "SYNC\\10000.tgr");
}

TEST_F(TriggerLibrary, MissingFolderAllocatesTheFirstNumber) {
  const std::string elsewhere = root() + "/nowhere";
  EXPECT_EQ(NextFreeTriggerPath(elsewhere, kSyncFolder), "SYNC\\10000.tgr");
  EXPECT_EQ(NextFreeTriggerPath(elsewhere, kAsyncFolder), "ASYNC\\10000.tgr");
}

TEST_F(TriggerLibrary, FullRangeGivesTheEmptyText) {
  for (int n = 10000; n < 60000; ++n) {
    const std::string path = folder / ("SYNC/" + std::to_string(n) + ".tgr");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << path;
    close(fd);
  }
  EXPECT_EQ(NextFreeTriggerPath(root(), kSyncFolder), "SYNC\\60000.tgr");
  Touch("SYNC/60000.TGR");
  EXPECT_EQ(NextFreeTriggerPath(root(), kSyncFolder), "");
}

TEST_F(TriggerLibrary, DeleteIgnoresWhatItCannotDelete) {
  datatest::MakeFolder(folder / "SYNC/d.tgr");
  EXPECT_NO_THROW(DeleteTriggerFile(root(), "SYNC\\missing.tgr"));
  EXPECT_NO_THROW(DeleteTriggerFile(root(), "SYNC\\d.tgr"));
  EXPECT_NO_THROW(DeleteTriggerFile(root(), "NOWHERE\\10000.tgr"));
  EXPECT_TRUE(datatest::Exists(folder / "SYNC/d.tgr"));
}

}  // namespace
}  // namespace quorvane
