// The trigger library: listing a group folder, allocating a file name, deleting.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

using datatest::TempFolder;

// Checks how the library's folders are listed, numbered and cleared, using real files in a
// temporary root. RecordNamed builds the bytes of a record in memory, and the tests write them
// under SYNC or ASYNC, sometimes cut short or lengthened. ListTriggers then has to sort each
// candidate into parallel names and paths or into failures, which Listed and Failed turn into
// pairs for comparison. NextFreeTriggerPath works from the names in a folder, so empty files are
// enough for it. Paths on disk use a slash, while paths the library gives and takes use a
// backslash.
std::string RecordNamed(std::string_view name, std::uint8_t inputCount = 2) {
  TriggerRecord record{};
  record.Name.Assign(name);
  record.InputCount = inputCount;
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Takes its own copy, so a listing can be compared without regard to order while the original
// keeps it.
Pairs Sorted(Pairs pairs) {
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// Puts the path first so that sorting goes by file, not by stored name.
Pairs Listed(const TriggerListing& listing) {
  EXPECT_EQ(listing.names.size(), listing.paths.size());
  Pairs pairs;
  // The size check above does not stop the test, so the smaller size keeps the loop in range when
  // the two lists differ.
  for (std::size_t i = 0; i < std::min(listing.names.size(), listing.paths.size()); ++i)
    pairs.emplace_back(listing.paths[i], listing.names[i]);
  return pairs;
}

Pairs Failed(const TriggerListing& listing) {
  Pairs pairs;
  for (const ListingFailure& f : listing.failures) pairs.emplace_back(f.path, f.message.English());
  return pairs;
}

class TriggerLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both group folders exist before each test. Tests of a missing folder use a root below this
    // one instead.
    datatest::MakeFolder(folder / "SYNC");
    datatest::MakeFolder(folder / "ASYNC");
  }
  // Makes a file of zero bytes: it takes up its name and number, but a listing reports it as
  // unreadable.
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
  // This file and the .bak below must appear in neither list: their names do not end in .tgr, so
  // they are no candidates at all.
  datatest::WriteBytes(folder / "ASYNC/10000.trg", "bcd\r\n");
  datatest::WriteBytes(folder / "ASYNC/10001.tgr.bak", RecordNamed("backup"));
  datatest::WriteBytes(folder / "ASYNC/bad.tgr", RecordNamed("four inputs", 4));
  ASSERT_EQ(mkfifo((folder / "ASYNC/fifo.tgr").c_str(), 0644), 0);  // never waited on

  const TriggerListing listing = ListTriggers(root(), kAsyncFolder);
  // Stored names come back byte for byte, including bytes outside ASCII, and the extension keeps
  // the case it has on disk.
  EXPECT_EQ(Sorted(Listed(listing)),
            (Pairs{{"ASYNC\\10004.TGR", "\xD2-\xF2\xF0\xE8\xE3\xE3\xE5\xF0"},
                   {"ASYNC\\notes.tgr", "Notes trigger"}}));
  EXPECT_EQ(Sorted(Failed(listing)), (Pairs{{"ASYNC\\bad.tgr", "Invalid trigger file"},
                                            {"ASYNC\\d.tgr", "File access denied"},
                                            {"ASYNC\\fifo.tgr", "Not a regular file"},
                                            {"ASYNC\\x.tgr", "Read beyond end of file"}}));
}

// The listing reads only a file's head, yet judges its length as a whole read
// does: one byte short of a record is unreadable, a longer file is listed.
TEST_F(TriggerLibrary, ListingJudgesTheWholeLengthFromTheHead) {
  const std::string record = RecordNamed("whole");
  // head.tgr holds all the bytes of the head and must still fail, which shows that the length is
  // measured against a whole record.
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
  // The expected lists come from the same table as the files, so a new case needs one row. They
  // are sorted before the comparison because the rows are not in path order.
  for (const auto& c : cases)
    (c.listed ? listed : failed)
        .emplace_back(std::string("SYNC\\") + c.file,
                      c.listed ? "whole" : "Read beyond end of file");
  EXPECT_EQ(Sorted(Listed(listing)), Sorted(listed));
  EXPECT_EQ(Sorted(Failed(listing)), Sorted(failed));
}

// By file name, as a teacher added them, whatever order the directory keeps:
// numbers by value, then other names byte by byte; names and paths stay parallel.
TEST_F(TriggerLibrary, ListingGoesByFileNameNumbersFirst) {
  // Created out of order on purpose. 010000.TGR and 10000.tgr have the same value, and 1x.tgr is
  // no number although it starts with a digit.
  const std::vector<std::string> created = {
      "10001.tgr", "10000.tgr",  "10002.tgr", "b.tgr", "a.tgr",     "c.Tgr",      "B.tgr",
      "9.tgr",     "010000.TGR", "z.tgr",     "m.tgr", "60000.tgr", "100000.tgr", "1x.tgr"};
  for (const std::string& name : created)
    datatest::WriteBytes(folder / ("SYNC/" + name), RecordNamed("name of " + name));
  // Stores the same name as another file. It must be listed by its own file name and not merged
  // with its twin.
  datatest::WriteBytes(folder / "SYNC/same.tgr", RecordNamed("name of 10000.tgr"));
  // Among equal values 010000.TGR comes first, as its bytes do. 100000.tgr follows 60000.tgr by
  // value, and B precedes a because capitals have lower byte values.
  const std::vector<std::string> order = {"9.tgr",     "010000.TGR", "10000.tgr",  "10001.tgr",
                                          "10002.tgr", "60000.tgr",  "100000.tgr", "1x.tgr",
                                          "B.tgr",     "a.tgr",      "b.tgr",      "c.Tgr",
                                          "m.tgr",     "same.tgr",   "z.tgr"};

  const TriggerListing listing = ListTriggers(root(), kSyncFolder);
  std::vector<std::string> paths, names;
  for (const std::string& name : order) {
    paths.push_back("SYNC\\" + name);
    names.push_back(name == "same.tgr" ? "name of 10000.tgr" : "name of " + name);
  }
  // Compared without Sorted, since the order is what is under test.
  EXPECT_EQ(listing.paths, paths);
  EXPECT_EQ(listing.names, names);
  EXPECT_TRUE(listing.failures.empty());
}

// A name that no stored path may hold is named with the unreadable ones and never opened.
TEST_F(TriggerLibrary, NamesWithSeparatorsOrControlsAreNeverOpened) {
  const std::string victim = RecordNamed("RS");
  datatest::WriteBytes(folder / "ASYNC/10000.tgr", victim);
  // A backslash is an ordinary character in a file name here, so this is a single file inside
  // SYNC. Read as a stored path, though, SYNC\..\ASYNC\10000.tgr would lead to the file written
  // just above.
  datatest::WriteBytes(folder / "SYNC/..\\ASYNC\\10000.tgr", RecordNamed("crafted"));
  datatest::WriteBytes(folder / "SYNC/..\\..\\..\\x.tgr", RecordNamed("crafted"));
  datatest::WriteBytes(folder / "SYNC/line\nfeed.tgr", RecordNamed("crafted"));
  datatest::WriteBytes(folder / "SYNC/bell\x07.tgr", RecordNamed("crafted"));
  datatest::WriteBytes(folder / "SYNC/10000.tgr", RecordNamed("CT"));

  const TriggerListing listing = ListTriggers(root(), kSyncFolder);
  EXPECT_EQ(Listed(listing), (Pairs{{"SYNC\\10000.tgr", "CT"}}));
  EXPECT_EQ(Sorted(Failed(listing)), (Pairs{{"SYNC\\..\\..\\..\\x.tgr", "Invalid filename"},
                                            {"SYNC\\..\\ASYNC\\10000.tgr", "Invalid filename"},
                                            {"SYNC\\bell\x07.tgr", "Invalid filename"},
                                            {"SYNC\\line\nfeed.tgr", "Invalid filename"}}));
  // Deletion must refuse the same paths that the listing refused. A listing's failures therefore
  // cannot be fed back to remove some other file.
  for (const ListingFailure& failure : listing.failures) {
    try {
      DeleteTriggerFile(root(), failure.path);
      ADD_FAILURE() << "deleted " << failure.path;
    } catch (const Error& error) {
      EXPECT_EQ(error.kind(), MessageKind::InvalidFilename);
    }
  }
  EXPECT_EQ(datatest::ReadBytes(folder / "ASYNC/10000.tgr"), victim);
  // The four odd names and 10000.tgr are all still there.
  EXPECT_EQ(datatest::Entries(folder / "SYNC").size(), 5u);
}

TEST_F(TriggerLibrary, EmptyOrMissingFolderListsNothing) {
  // A root that does not exist is treated like an empty folder: no names, and no failure either.
  for (const std::string& r : {root(), root() + "/nowhere"}) {
    const TriggerListing listing = ListTriggers(r, kSyncFolder);
    EXPECT_TRUE(listing.names.empty()) << r;
    EXPECT_TRUE(listing.paths.empty()) << r;
    EXPECT_TRUE(listing.failures.empty()) << r;
  }
}

// Files and folders are names to create inside ASYNC. The last member is the whole stored path
// expected, group folder included.
struct AllocationCase {
  const char* name;
  std::vector<const char*> files;
  std::vector<const char*> folders;
  const char* next;
};

// TriggerLibrary is already a test class, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second Test base.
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

// Numbers run from 10000 to 60000, and one is taken by an entry named with exactly those five
// digits and .tgr in any letter case, be it a file or a folder. 010000.tgr takes nothing here,
// although a listing sorts it as 10000. The path given back has a lower-case extension.
INSTANTIATE_TEST_SUITE_P(
    Data, TriggerLibraryAllocation,
    ::testing::Values(
        AllocationCase{"Empty", {}, {}, "ASYNC\\10000.tgr"},
        AllocationCase{"Gap", {"10000.tgr", "10002.tgr"}, {}, "ASYNC\\10001.tgr"},
        AllocationCase{"UpperCase", {"10000.TGR"}, {}, "ASYNC\\10001.tgr"},
        AllocationCase{"MixedCase", {"10000.tgr", "10001.tGr"}, {}, "ASYNC\\10002.tgr"},
        AllocationCase{"SubFolderTakesItsNumber", {}, {"10000.tgr"}, "ASYNC\\10001.tgr"},
        AllocationCase{"AnyCaseOfFolder", {"10000.tgr"}, {"10001.TGR"}, "ASYNC\\10002.tgr"},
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
  // The path goes into the record itself, and SaveTriggerRecord takes the place to write from
  // there.
  record.FilePath.Assign(NextFreeTriggerPath(root(), kSyncFolder));
  EXPECT_EQ(record.FilePath.Str(), "SYNC\\10001.tgr");
  SaveTriggerRecord(root(), record);
  // 10000 to 10002 are now in use, so the search has to step past the old 10002 as well as the new
  // file.
  EXPECT_EQ(NextFreeTriggerPath(root(), kSyncFolder), "SYNC\\10003.tgr");

  DeleteTriggerFile(root(), "SYNC\\10000.tgr");
  EXPECT_FALSE(datatest::Exists(folder / "SYNC/10000.tgr"));
  // The lowest gap wins over the number after the highest, so a freed number is the next one
  // given.
  EXPECT_EQ(NextFreeTriggerPath(root(), kSyncFolder), "SYNC\\10000.tgr");
}

TEST_F(TriggerLibrary, MissingFolderAllocatesTheFirstNumber) {
  const std::string elsewhere = root() + "/nowhere";
  // No error and no folder needed: with nothing there, the first number is free.
  EXPECT_EQ(NextFreeTriggerPath(elsewhere, kSyncFolder), "SYNC\\10000.tgr");
  EXPECT_EQ(NextFreeTriggerPath(elsewhere, kAsyncFolder), "ASYNC\\10000.tgr");
}

TEST_F(TriggerLibrary, FullRangeGivesTheEmptyText) {
  // Makes 50,000 files, 10000 to 59999, leaving just the last number of the range free.
  for (int n = 10000; n < 60000; ++n) {
    const std::string path = folder / ("SYNC/" + std::to_string(n) + ".tgr");
    // Opened directly so that a failure stops the test at the first bad file. Closing at once
    // keeps the loop from running out of descriptors.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << path;
    close(fd);
  }
  EXPECT_EQ(NextFreeTriggerPath(root(), kSyncFolder), "SYNC\\60000.tgr");
  Touch("SYNC/60000.TGR");
  // The upper-case extension takes the last number too. An empty text, not an exception, says the
  // range is full, so callers have to check for it.
  EXPECT_EQ(NextFreeTriggerPath(root(), kSyncFolder), "");
}

// Another machine may have deleted it first; what may not be deleted is said.
TEST_F(TriggerLibrary, DeleteOfAGoneFileIsNoErrorAndARefusalIsReported) {
  datatest::MakeFolder(folder / "SYNC/d.tgr");
  EXPECT_NO_THROW(DeleteTriggerFile(root(), "SYNC\\missing.tgr"));
  // Turns the outcome into text, so the same call serves the plain checks and the one run under
  // reduced rights.
  auto message = [&](std::string_view path) -> std::string {
    try {
      DeleteTriggerFile(root(), path);
      return "deleted";
    } catch (const Error& error) {
      return error.what();
    }
  };
  EXPECT_EQ(message("SYNC\\d.tgr"), "File access denied");
  // An unknown group is an invalid name even though no such file exists, so the path is judged
  // before a missing file is excused.
  EXPECT_EQ(message("NOWHERE\\10000.tgr"), "Invalid filename");
  EXPECT_EQ(message("SYNC"), "Invalid filename");
  EXPECT_TRUE(datatest::Exists(folder / "SYNC/d.tgr"));

  Touch("SYNC/10000.tgr");
  // Removing a file needs write permission on its folder, not on the file, so the folder is the
  // one made read-only.
  chmod((folder / "SYNC").c_str(), 0555);
  const std::string result = datatest::InChild(datatest::DropRootIfAny, [&]() -> std::string {
    if (!datatest::FolderRefusesNewFiles(folder / "SYNC"))
      return std::string(datatest::kNotRestricted);
    return message("SYNC\\10000.tgr");
  });
  // Put back before any exit from the test, or the temporary folder could not be emptied.
  chmod((folder / "SYNC").c_str(), 0755);
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_EQ(result, "File access denied");
  EXPECT_TRUE(datatest::Exists(folder / "SYNC/10000.tgr"));
}

}  // namespace
}  // namespace quorvane
