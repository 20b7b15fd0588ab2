// The trigger record and its file: layout, load, save and their failures.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>

#include "data/atomic_file.h"
#include "data/trigger_record.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

using datatest::TempFolder;

// Views the record as raw bytes, so comparisons also cover what Str() hides: length bytes and the
// stale characters behind a shorter text. The result can be compared directly with file contents,
// since a saved file is the record's memory image.
std::string Bytes(const TriggerRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A record-sized block of varied bytes with a valid input count.
std::string NoiseRecord(unsigned seed, std::uint8_t inputCount = 2) {
  std::mt19937 random(seed);
  std::string bytes(kTriggerRecordSize, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  bytes[1281] = static_cast<char>(inputCount);
  return bytes;
}

// Writes a text cell in place: one length byte, then the characters. Bytes behind the text stay as
// they were, just as ShortString255::Assign leaves them, which the expected images below depend
// on. The text must fit in 255 bytes, and replacing equal lengths keeps the block's size.
void PutText(std::string& bytes, std::size_t offset, std::string_view text) {
  bytes[offset] = static_cast<char>(text.size());
  bytes.replace(offset + 1, text.size(), text);
}

class TriggerRecordFile : public ::testing::Test {
 protected:
  // Only SYNC is created. The MissingFolder rows of the load and save tests depend on ASYNC not
  // being there.
  void SetUp() override { datatest::MakeFolder(folder / "SYNC"); }
  TempFolder folder;
  const std::string& root() const { return folder.path(); }
};

// Pairs a place in the file with the member that should receive it. The label serves both as the
// text stored there and as the name shown on a mismatch.
struct Cell {
  std::string label;
  std::size_t offset;
  // Returns a reference into the record passed in, so the record has to outlive the use of the
  // result.
  std::function<const ShortString255&(const TriggerRecord&)> field;
};

// Every text field with its offset, straight from the file format's table:
// arrays are 256 bytes a cell, two-index ones with the last index running fastest.
std::vector<Cell> AllTextCells() {
  std::vector<Cell> cells;
  // The accessors passed in spell out "-> auto&" because a plain lambda would return a copy, and
  // the reference handed out by std::function would then dangle.
  auto add = [&](std::string label, std::size_t offset, auto field) {
    cells.push_back({std::move(label), offset, field});
  };
  // Labels count from 1 while offsets count from 0: InputNames[3] has k = 2 and lies at 513 + 256
  // * 2 = 1025. The accessor captures k by value because it is called long after the loop has
  // ended.
  auto addList = [&](const char* name, std::size_t base, int count, auto list) {
    for (int k = 0; k < count; ++k)
      add(
          name + ("[" + std::to_string(k + 1) + "]"), base + 256 * k,
          [ list, k ](const TriggerRecord& r) -> auto& { return list(r)[k]; });
  };
  // Row a, column b lies a * columns + b cells past the base. Matrix[2][3] has a = 1, b = 2, so it
  // is cell 1 * 4 + 2 = 6 at 7426 + 1536 = 8962.
  auto addGrid = [&](const char* name, std::size_t base, int rows, int columns, auto grid) {
    for (int a = 0; a < rows; ++a)
      for (int b = 0; b < columns; ++b)
        add(
            name + ("[" + std::to_string(a + 1) + "][" + std::to_string(b + 1) + "]"),
            base + 256 * (a * columns + b),
            [ grid, a, b ](const TriggerRecord& r) -> auto& { return grid(r)[a][b]; });
  };
  add(
      "Name", 0, [](const TriggerRecord& r) -> auto& { return r.Name; });
  // Each array ends where the next field starts, which gives a check on the numbers: 513 + 3 * 256
  // = 1281 is InputCount, and FullTable follows at 1282.
  addList(
      "InputNames", 513, 3, [](const TriggerRecord& r) -> auto& { return r.InputNames; });
  addList(
      "FullTable", 1282, 16, [](const TriggerRecord& r) -> auto& { return r.Answers.FullTable; });
  addList(
      "ReducedTable", 5378, 8,
      [](const TriggerRecord& r) -> auto& { return r.Answers.ReducedTable; });
  addGrid(
      "Matrix", 7426, 3, 4, [](const TriggerRecord& r) -> auto& { return r.Answers.Matrix; });
  addGrid(
      "Alphabet", 10498, 4, 3, [](const TriggerRecord& r) -> auto& { return r.Answers.Alphabet; });
  addList(
      "GraphArcs", 13570, 4, [](const TriggerRecord& r) -> auto& { return r.Answers.GraphArcs; });
  addGrid(
      "Karnaugh", 14594, 4, 4, [](const TriggerRecord& r) -> auto& { return r.Answers.Karnaugh; });
  // The last cell: 18690 + 256 = 18946, the full record size. FilePath at 256 is not in the list
  // because loading replaces it, so it would not come back as stored.
  add(
      "Formula", 18690, [](const TriggerRecord& r) -> auto& { return r.Answers.Formula; });
  return cells;
}

TEST_F(TriggerRecordFile, FileBuiltByOffsetsLoadsIntoEachField) {
  const std::vector<Cell> cells = AllTextCells();
  std::string bytes(kTriggerRecordSize, '\0');
  // Every cell gets a different text, so two swapped fields or a shifted array show up as a wrong
  // label and not as an accidental match.
  for (const Cell& cell : cells) PutText(bytes, cell.offset, cell.label);
  // Deliberately differs from the path loaded below, to show that the path given to the load wins
  // over the one in the file.
  PutText(bytes, 256, "SYNC\\99999.tgr");
  bytes[512] = 1;
  bytes[1281] = 3;
  datatest::WriteBytes(folder / "SYNC/10000.tgr", bytes);

  TriggerRecord record{};
  LoadTriggerRecord(root(), "SYNC\\10000.tgr", record);
  for (const Cell& cell : cells) EXPECT_EQ(cell.field(record).Str(), cell.label) << cell.label;
  EXPECT_EQ(record.IsSynchronous, 1);
  EXPECT_EQ(record.InputCount, 3);
  EXPECT_EQ(record.FilePath.Str(), "SYNC\\10000.tgr");
}

struct RoundTripCase {
  const char* name;
  const char* storedFilePath;  // what the file says of itself
};

// Joins the folder fixture with a parameter, so each row runs in a fresh folder of its own.
class TriggerRecordRoundTrip : public TriggerRecordFile,
                               public ::testing::WithParamInterface<RoundTripCase> {};

// Loaded from SYNC\10007.tgr and saved unchanged, the file keeps every byte but
// the FilePath's length and text, which now name the file read.
TEST_P(TriggerRecordRoundTrip, SaveWritesBackToThePathLoadedFrom) {
  std::string original = NoiseRecord(7);
  PutText(original, 256, GetParam().storedFilePath);
  datatest::WriteBytes(folder / "SYNC/10007.tgr", original);
  // The OtherFile row names this file in its stored FilePath. A save that trusted the stored path
  // would overwrite it, and the comparison at the end would show that.
  const std::string other = NoiseRecord(3);
  datatest::WriteBytes(folder / "SYNC/10003.tgr", other);

  TriggerRecord record{};
  LoadTriggerRecord(root(), "SYNC\\10007.tgr", record);
  SaveTriggerRecord(root(), record);

  // Patching the original, not building a fresh cell, keeps the old tail in the expectation. In
  // the last row the stored path has 28 characters and the new one 14, so "onger-name.tgr" must
  // still follow the new text.
  std::string expected = original;
  PutText(expected, 256, "SYNC\\10007.tgr");
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10007.tgr"), expected);
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10003.tgr"), other);
  // The listing would also reveal a temporary file left behind by the save.
  EXPECT_EQ(datatest::Entries(folder / "SYNC"),
            (std::vector<std::string>{"10003.tgr", "10007.tgr"}));
}

INSTANTIATE_TEST_SUITE_P(
    Data, TriggerRecordRoundTrip,
    ::testing::Values(RoundTripCase{"SamePath", "SYNC\\10007.tgr"},
                      RoundTripCase{"OtherFile", "SYNC\\10003.tgr"}, RoundTripCase{"Empty", ""},
                      RoundTripCase{"LongerPathLeavesItsTail", "ASYNC\\a-much-longer-name.tgr"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sizes are those of the file on disk, around the record size of 18946.
struct SizeCase {
  const char* name;
  std::size_t size;
  const char* error;  // nullptr: loads
};

class TriggerRecordSize : public TriggerRecordFile,
                          public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TriggerRecordSize, LoadsTheFirstRecordOrFailsLeavingTheRecordAlone) {
  // Two records' worth of noise, cut to the row's size. At 20000 the file holds the first record
  // plus 1054 bytes of the second, which must not reach the loaded record.
  std::string bytes = NoiseRecord(11) + NoiseRecord(12);
  bytes.resize(GetParam().size);
  datatest::WriteBytes(folder / "SYNC/10000.tgr", bytes);

  TriggerRecord record;
  // Filling the record with noise beforehand makes a partial load visible: in a zeroed record,
  // bytes cleared by a failed load would go unnoticed.
  const std::string before = NoiseRecord(5);
  std::memcpy(&record, before.data(), sizeof record);
  if (GetParam().error) {
    try {
      LoadTriggerRecord(root(), "SYNC\\10000.tgr", record);
      ADD_FAILURE() << "loaded";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), GetParam().error);
    }
    EXPECT_EQ(Bytes(record), before);
  } else {
    LoadTriggerRecord(root(), "SYNC\\10000.tgr", record);
    // The tail behind the new FilePath has to come from the file, not from the noise the record
    // held before.
    std::string expected = bytes.substr(0, kTriggerRecordSize);
    PutText(expected, 256, "SYNC\\10000.tgr");
    EXPECT_EQ(Bytes(record), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Data, TriggerRecordSize,
    ::testing::Values(SizeCase{"Empty", 0, "Read beyond end of file"},
                      SizeCase{"OneByteShort", 18945, "Read beyond end of file"},
                      SizeCase{"Exact", 18946, nullptr}, SizeCase{"Longer", 20000, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerRecordFile, SavingOverALongerFileLeavesOneRecord) {
  // 18946 + 1054 = 20000 bytes. Writing over the start without shortening the file would leave the
  // x bytes at the end.
  datatest::WriteBytes(folder / "SYNC/10000.tgr", NoiseRecord(1) + std::string(1054, 'x'));
  TriggerRecord record{};
  LoadTriggerRecord(root(), "SYNC\\10000.tgr", record);
  record.Name.Assign("changed");
  SaveTriggerRecord(root(), record);
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10000.tgr"), Bytes(record));
}

TEST_F(TriggerRecordFile, SaveCreatesANewFileHoldingExactlyTheRecord) {
  TriggerRecord record{};
  // Ten bytes, one for each character, not UTF-8. The save must pass them through unconverted.
  record.Name.Assign("\xD0\xD1-\xF2\xF0\xE8\xE3\xE3\xE5\xF0");  // "РС-триггер"
  record.FilePath.Assign("SYNC\\10001.tgr");
  record.IsSynchronous = 1;
  record.InputCount = 2;
  record.Answers.Formula.Assign("SvnRQ");
  SaveTriggerRecord(root(), record);
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10001.tgr"), Bytes(record));
  EXPECT_EQ(datatest::Entries(folder / "SYNC"), std::vector<std::string>{"10001.tgr"});
}

class TriggerRecordInputCount : public TriggerRecordFile,
                                public ::testing::WithParamInterface<int> {};

// Covers both sides of each limit plus 255, the largest value the byte can hold. Both outcomes
// share one body: returning normally demands a valid count, and throwing demands an invalid one
// and an untouched record.
TEST_P(TriggerRecordInputCount, OnlyOneToThreeInputsLoad) {
  const int count = GetParam();
  datatest::WriteBytes(folder / "SYNC/10000.tgr",
                       NoiseRecord(21, static_cast<std::uint8_t>(count)));
  TriggerRecord record;
  const std::string before = NoiseRecord(22);
  std::memcpy(&record, before.data(), sizeof record);
  const bool valid = count >= 1 && count <= 3;
  try {
    LoadTriggerRecord(root(), "SYNC\\10000.tgr", record);
    EXPECT_TRUE(valid);
    EXPECT_EQ(record.InputCount, count);
  } catch (const Error& error) {
    EXPECT_FALSE(valid);
    EXPECT_STREQ(error.what(), "Invalid trigger file");
    EXPECT_EQ(Bytes(record), before);
  }
}

// Without a name generator the tests are numbered by position, so the one ending in /5 is the
// value 255.
INSTANTIATE_TEST_SUITE_P(Data, TriggerRecordInputCount, ::testing::Values(0, 1, 2, 3, 4, 255));

struct LoadFailureCase {
  const char* name;
  const char* storedPath;
  const char* error;
};

class TriggerRecordLoadFailure : public TriggerRecordFile,
                                 public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(TriggerRecordLoadFailure, ReportsTheCauseAndLeavesTheRecordAlone) {
  // A folder bearing a record file's name, for the row that expects access to be denied.
  datatest::MakeFolder(folder / "SYNC/d.tgr");
  // Holds a complete record with a valid count, so the content cannot be what makes the
  // FileAsFolder row fail.
  datatest::WriteBytes(folder / "FILE", NoiseRecord(4));
  TriggerRecord record;
  const std::string before = NoiseRecord(8);
  std::memcpy(&record, before.data(), sizeof record);
  try {
    LoadTriggerRecord(root(), GetParam().storedPath, record);
    ADD_FAILURE() << "loaded";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), GetParam().error);
  }
  EXPECT_EQ(Bytes(record), before);
}

// The system reports a missing file and a missing folder with the same error code, ENOENT, yet the
// first two rows require different messages.
INSTANTIATE_TEST_SUITE_P(
    Data, TriggerRecordLoadFailure,
    ::testing::Values(LoadFailureCase{"MissingFile", "SYNC\\10000.tgr", "File not found"},
                      LoadFailureCase{"MissingFolder", "ASYNC\\10000.tgr", "Invalid filename"},
                      LoadFailureCase{"FileAsFolder", "FILE\\10000.tgr", "Invalid filename"},
                      LoadFailureCase{"Folder", "SYNC\\d.tgr", "File access denied"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataShortString255, ShorterTextKeepsTheOldTail) {
  ShortString255 field{};
  field.Assign("abcdef");
  field.Assign("XY");
  EXPECT_EQ(field.length, 2);
  // Reads six raw characters regardless of the length byte: only the first two were overwritten,
  // and "cdef" is left from the first Assign. These leftovers go into the saved file, as records
  // are written whole.
  EXPECT_EQ(std::string(field.text, 6), "XYcdef");
  EXPECT_EQ(field.Str(), "XY");
  field.Assign("");
  EXPECT_EQ(field.length, 0);
  EXPECT_EQ(std::string(field.text, 6), "XYcdef");
}

// The length is a single byte, so 255 is the longest text a field can state. The remaining 45
// characters are dropped without an error.
TEST_F(TriggerRecordFile, NameOf300CharactersIsStoredAsItsFirst255) {
  std::string name;
  for (int i = 0; i < 300; ++i) name += static_cast<char>('a' + i % 26);
  TriggerRecord record{};
  record.Name.Assign(name);
  record.FilePath.Assign("SYNC\\10000.tgr");
  record.InputCount = 1;
  SaveTriggerRecord(root(), record);
  const std::string bytes = datatest::ReadBytes(folder / "SYNC/10000.tgr");
  // Plain char may be signed, in which case 255 would compare as -1 without the cast.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 255);
  EXPECT_EQ(bytes.substr(1, 255), name.substr(0, 255));
  // 14 is the length of "SYNC\10000.tgr". Finding it intact at 256 shows that the long name did
  // not run over into the next field.
  EXPECT_EQ(static_cast<unsigned char>(bytes[256]), 14);  // FilePath starts right after
}

// A failed save: the old file keeps every byte and no other file appears.
struct SaveFailureCase {
  const char* name;
  const char* storedPath;
  // Runs in the test process before the save, and may be null.
  std::function<void(const std::string& root)> setUp;
  std::function<void()> inChild;                       // limits or user of the saving process
  // Asked in the child once the restriction is applied; null means there is nothing to check. When
  // it returns false the test is skipped, not failed.
  std::function<bool(const std::string& root)> holds;  // the restriction reached the child
  std::string error;
};

class TriggerRecordSaveFailure : public TriggerRecordFile,
                                 public ::testing::WithParamInterface<SaveFailureCase> {};

// The save runs in a child process, so a size limit or a changed user does not affect the checks
// made here afterwards. The outcome comes back as text, since an exception cannot cross processes.
TEST_P(TriggerRecordSaveFailure, LeavesTheOldFileAndNoOther) {
  const SaveFailureCase& row = GetParam();
  const std::string old = NoiseRecord(31);
  datatest::WriteBytes(folder / "SYNC/10000.tgr", old);
  if (row.setUp) row.setUp(root());
  // Taken after setUp, so that only what the save itself does can make a difference.
  const std::vector<std::string> rootBefore = datatest::Entries(root());

  TriggerRecord record{};
  std::memcpy(&record, NoiseRecord(32).data(), sizeof record);
  // Has to follow the memcpy, which overwrites the whole record, FilePath included. The save takes
  // its destination from this field.
  record.FilePath.Assign(row.storedPath);
  const std::string result = datatest::InChild(row.inChild, [&]() -> std::string {
    if (row.holds && !row.holds(root())) return std::string(datatest::kNotRestricted);
    try {
      SaveTriggerRecord(root(), record);
      return "saved";
    } catch (const Error& error) {
      return error.what();
    }
  });
  // Runs before the skip below can leave the test. While the folder is at 0555 an ordinary user
  // cannot remove its entries, which would hinder cleaning up.
  chmod((folder / "SYNC").c_str(), 0755);
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";

  EXPECT_EQ(result, row.error);
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10000.tgr"), old);
  EXPECT_EQ(datatest::Entries(folder / "SYNC"), std::vector<std::string>{"10000.tgr"});
  EXPECT_EQ(datatest::Entries(root()), rootBefore);
}

// The size limit of 4096 is well under the 18946 bytes of a record, so the write breaks off
// partway. The last two rows need no restriction, as their paths are refused as they stand.
const SaveFailureCase kSaveFailures[] = {
    {"FileSizeLimit", "SYNC\\10000.tgr", nullptr, [] { datatest::LimitFileSize(4096); }, nullptr,
     "Disk full"},
    {"ReadOnlyFolder", "SYNC\\10000.tgr",
     [](const std::string& root) { chmod((root + "/SYNC").c_str(), 0555); },
     datatest::DropRootIfAny,
     [](const std::string& root) { return datatest::FolderRefusesNewFiles(root + "/SYNC"); },
     "File access denied"},
    {"ReadOnlyFile", "SYNC\\10000.tgr",
     [](const std::string& root) {
       // The folder is opened to everyone so that the file's own mode is the sole obstacle.
       // Renaming a new file over the old one needs only folder permission, so a save done that
       // way must check the file's mode itself to fail here.
       chmod((root + "/SYNC").c_str(), 0777);
       chmod((root + "/SYNC/10000.tgr").c_str(), 0444);
     },
     datatest::DropRootIfAny,
     [](const std::string& root) {
       // Unwritable but still readable: the second half shows that the child can reach the file at
       // all, so the refusal is not caused by a folder further up.
       return access((root + "/SYNC/10000.tgr").c_str(), W_OK) != 0 &&
              access((root + "/SYNC/10000.tgr").c_str(), R_OK) == 0;
     },
     "File access denied"},
    {"MissingFolder", "ASYNC\\10000.tgr", nullptr, nullptr, nullptr, "Invalid filename"},
    {"EmptyPath", "", nullptr, nullptr, nullptr, "Invalid filename"},
};

INSTANTIATE_TEST_SUITE_P(Data, TriggerRecordSaveFailure, ::testing::ValuesIn(kSaveFailures),
                         [](const auto& info) { return std::string(info.param.name); });

struct HostPathCase {
  const char* root;
  const char* stored;
  const char* host;  // nullptr: "Invalid filename"
};

class DataHostPath : public ::testing::TestWithParam<HostPathCase> {};

// Only GROUP\NAME turns into a path, so a stored path never reaches past its group folder.
TEST_P(DataHostPath, OnlyAGroupAndAPlainNameBecomeAPath) {
  const HostPathCase& row = GetParam();
  if (row.host) {
    // The root is taken as it is, backslash included, and an empty root becomes ".". Only the
    // stored part is checked and converted.
    EXPECT_EQ(HostPath(row.root, row.stored), row.host);
    return;
  }
  try {
    HostPath(row.root, row.stored);
    ADD_FAILURE() << "converted";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Invalid filename");
  }
}

// Group names match in either case but keep their spelling, which matters on a case-sensitive file
// system. The extension is not checked, and bytes above 0x7F pass. The refused rows cover "..",
// even inside a name, slashes, further backslashes, an empty name, unknown groups, and control
// characters including 0x7F.
INSTANTIATE_TEST_SUITE_P(
    Data, DataHostPath,
    ::testing::Values(
        HostPathCase{"/lib", "SYNC\\10000.tgr", "/lib/SYNC/10000.tgr"},
        HostPathCase{"/a\\b", "ASYNC\\x.tgr", "/a\\b/ASYNC/x.tgr"},
        HostPathCase{"", "SYNC\\1.tgr", "./SYNC/1.tgr"},
        HostPathCase{"/lib", "sync\\10000.tgr", "/lib/sync/10000.tgr"},
        HostPathCase{"/lib", "aSyNc\\\xD2.tgr", "/lib/aSyNc/\xD2.tgr"},
        HostPathCase{"/lib", "ASYNC\\10000.trg", "/lib/ASYNC/10000.trg"},
        HostPathCase{"/lib", "SYNC\\..\\ASYNC\\10000.tgr", nullptr},
        HostPathCase{"/lib", "SYNC\\..\\..\\..\\etc\\passwd", nullptr},
        HostPathCase{"/lib", "SYNC\\..", nullptr}, HostPathCase{"/lib", "SYNC\\a..tgr", nullptr},
        HostPathCase{"/lib", "SYNC\\a/b.tgr", nullptr},
        HostPathCase{"/lib", "SYNC/10000.tgr", nullptr}, HostPathCase{"/lib", "SYNC\\", nullptr},
        HostPathCase{"/lib", "SYNC", nullptr}, HostPathCase{"/lib", "ASYNC", nullptr},
        HostPathCase{"/lib", "", nullptr}, HostPathCase{"/lib", "OTHER\\10000.tgr", nullptr},
        HostPathCase{"/lib", "X\\Y\\z.tgr", nullptr},
        HostPathCase{"/lib", "\\SYNC\\10000.tgr", nullptr},
        HostPathCase{"/lib", "SYNC\\a\tb.tgr", nullptr},
        HostPathCase{"/lib", "SYNC\\a\nb.tgr", nullptr},
        HostPathCase{"/lib", "SYNC\\a\x7F.tgr", nullptr}));

// A file of the other group, reached by "..", is never loaded, saved or deleted.
TEST_F(TriggerRecordFile, StoredPathsOutsideTheirGroupAreRefused) {
  datatest::MakeFolder(folder / "ASYNC");
  // The target exists and is a loadable record, so the refusal must come from the form of the path
  // and not from a missing or bad file.
  const std::string victim = NoiseRecord(41);
  datatest::WriteBytes(folder / "ASYNC/10000.tgr", victim);
  const std::string path = "SYNC\\..\\ASYNC\\10000.tgr";
  // Turns the outcome into text, so a step that wrongly succeeds shows up as "done" in the
  // comparison.
  auto message = [](const std::function<void()>& step) -> std::string {
    try {
      step();
      return "done";
    } catch (const Error& error) {
      return error.what();
    }
  };
  TriggerRecord record{};
  // A count within the valid range leaves the path as the only thing wrong with the record.
  record.InputCount = 1;
  EXPECT_EQ(message([&] { LoadTriggerRecord(root(), path, record); }), "Invalid filename");
  record.FilePath.Assign(path);
  EXPECT_EQ(message([&] { SaveTriggerRecord(root(), record); }), "Invalid filename");
  EXPECT_EQ(datatest::ReadBytes(folder / "ASYNC/10000.tgr"), victim);
  EXPECT_TRUE(datatest::Entries(folder / "SYNC").empty());
}

// The link stays a link and the shared file it names gets the record.
TEST_F(TriggerRecordFile, SavingThroughASymlinkReplacesItsTarget) {
  datatest::MakeFolder(folder / "shared");
  datatest::WriteBytes(folder / "shared/rs.tgr", NoiseRecord(51));
  // A relative target is resolved from the folder holding the link, so this leads from SYNC to
  // shared/rs.tgr.
  ASSERT_EQ(symlink("../shared/rs.tgr", (folder / "SYNC/10000.tgr").c_str()), 0);
  ASSERT_EQ(symlink("10000.tgr", (folder / "SYNC/10001.tgr").c_str()), 0);  // a link to a link
  TriggerRecord record{};
  // Loading sets FilePath to the link's own path, so the save goes through that link. Name changes
  // on each pass, so the second comparison cannot succeed on what the first pass wrote.
  for (const char* stored : {"SYNC\\10000.tgr", "SYNC\\10001.tgr"}) {
    LoadTriggerRecord(root(), stored, record);
    record.Name.Assign(stored);
    EXPECT_TRUE(SaveTriggerRecord(root(), record).warning.empty());
    EXPECT_EQ(datatest::ReadBytes(folder / "shared/rs.tgr"), Bytes(record)) << stored;
  }
  struct stat st;
  // lstat examines the link itself where stat would follow it. This catches a save that renames a
  // regular file over the link: the content read back would look right, but the shared file would
  // be cut off.
  ASSERT_EQ(lstat((folder / "SYNC/10000.tgr").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat((folder / "SYNC/10001.tgr").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(datatest::Entries(folder / "SYNC"),
            (std::vector<std::string>{"10000.tgr", "10001.tgr"}));
  // Neither folder may keep a temporary file, whichever of them the save used for it.
  EXPECT_EQ(datatest::Entries(folder / "shared"), std::vector<std::string>{"rs.tgr"});
}

TEST_F(TriggerRecordFile, ALoopOfLinksIsRefused) {
  // A link may name a file that does not exist yet, so the first can be made before the second
  // closes the loop.
  ASSERT_EQ(symlink("10001.tgr", (folder / "SYNC/10000.tgr").c_str()), 0);
  ASSERT_EQ(symlink("10000.tgr", (folder / "SYNC/10001.tgr").c_str()), 0);
  TriggerRecord record{};
  record.InputCount = 1;
  record.FilePath.Assign("SYNC\\10000.tgr");
  // Following the links never arrives at a file, so the save has to give up with an error. Both
  // links must still be there afterwards, with nothing added beside them.
  EXPECT_THROW(SaveTriggerRecord(root(), record), AtomicWriteError);
  EXPECT_EQ(datatest::Entries(folder / "SYNC"),
            (std::vector<std::string>{"10000.tgr", "10001.tgr"}));
}

}  // namespace
}  // namespace quorvane
