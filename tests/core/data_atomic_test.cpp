// Whole-file replacement that either succeeds or leaves the old file as it was,
// and the fixed messages of input/output errors.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

using datatest::TempFolder;
using Step = AtomicWriteError::Step;

// Gives 0 when stat fails, so a missing file shows up as a wrong mode in the comparison. The mask
// drops the file type and keeps the permission, set-id and sticky bits.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override { datatest::MakeFolder(folder / "out"); }
  TempFolder folder;
};

// Each replacement is shorter than what it replaces, 5000 bytes, then 3, then none, so a write
// over the old bytes without truncation would leave a tail. An empty string must give an empty
// file, not a refusal.
TEST_F(AtomicFile, ReplacesTheWholeFileAndLeavesNoOther) {
  const std::string target = folder / "out/picture.jpg";
  datatest::WriteBytes(target, std::string(5000, 'o'));
  WriteFileAtomically(target, "new");
  EXPECT_EQ(datatest::ReadBytes(target), "new");
  WriteFileAtomically(target, "");
  EXPECT_EQ(datatest::ReadBytes(target), "");
  EXPECT_EQ(datatest::Entries(folder / "out"), std::vector<std::string>{"picture.jpg"});
}

TEST_F(AtomicFile, NewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
  // The umask belongs to the whole process, so it is pinned here, which makes 0666 less 022 come
  // out as 0644, and put back below for the tests that follow.
  const mode_t mask = umask(022);
  WriteFileAtomically(folder / "out/a", "a");
  EXPECT_EQ(ModeOf(folder / "out/a"), 0644u);

  datatest::WriteBytes(folder / "out/b", "old");
  // 0600 differs from the 0644 a new file gets under this umask, so a replacement that failed to
  // carry the old mode over would be noticed.
  chmod((folder / "out/b").c_str(), 0600);
  WriteFileAtomically(folder / "out/b", "new");
  umask(mask);
  EXPECT_EQ(ModeOf(folder / "out/b"), 0600u);
  EXPECT_EQ(datatest::ReadBytes(folder / "out/b"), "new");
}

struct FailureCase {
  const char* name;
  const char* target;  // below the test's folder
  // Runs in the parent, before the folder is listed; a null function means nothing to prepare.
  std::function<void(const std::string& root)> setUp;
  std::function<void()> inChild;
  // Asked in the child whether the restriction really binds; false skips the row, null means there
  // is nothing to ask.
  std::function<bool(const std::string& root)> holds;
  Step step;
  int err;
  const char* message;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from AtomicFile.
class AtomicFileFailure : public AtomicFile, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AtomicFileFailure, NamesTheStepAndLeavesTheFolderAsItWas) {
  const FailureCase& row = GetParam();
  datatest::WriteBytes(folder / "out/old", "old content");
  if (row.setUp) row.setUp(folder.path());
  // Listed after setUp, so that a folder made by the row, such as out/sub, counts as having been
  // there before.
  const std::vector<std::string> before = datatest::Entries(folder / "out");
  const std::string target = folder / row.target;

  // A size limit or dropped root rights must not stay with the test process, so the save runs in a
  // child and its result comes back as text for the parent to check.
  const std::string result = datatest::InChild(row.inChild, [&]() -> std::string {
    if (row.holds && !row.holds(folder.path())) return std::string(datatest::kNotRestricted);
    try {
      WriteFileAtomically(target, std::string(20000, 'n'));
      return "written";
    } catch (const AtomicWriteError& error) {
      return std::to_string(static_cast<int>(error.step())) + " " + std::to_string(error.error()) +
             " " + error.what();
    }
  });
  // ReadOnlyFolder leaves out at 0555. Write permission is given back before the skip below, so
  // that both ways out of the test leave a folder whose entries can be removed.
  chmod((folder / "out").c_str(), 0755);
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";

  EXPECT_EQ(result, std::to_string(static_cast<int>(row.step)) + " " + std::to_string(row.err) +
                        " " + row.message);
  EXPECT_EQ(datatest::ReadBytes(folder / "out/old"), "old content");
  EXPECT_EQ(datatest::Entries(folder / "out"), before);
}

// The message depends on the step as well as on errno: ENOENT while creating says "Invalid
// filename", though IoErrorMessage gives "File not found" for it. The 20000 bytes written exceed
// the 4096 limit, so that row fails in the write. The folder target fails only at the rename, when
// a complete temporary file exists and has to be removed.
const FailureCase kFailures[] = {
    {"MissingFolder", "missing/file", nullptr, nullptr, nullptr, Step::Create, ENOENT,
     "Invalid filename"},
    {"FileSizeLimit", "out/old", nullptr, [] { datatest::LimitFileSize(4096); }, nullptr,
     Step::Write, EFBIG, "Disk full"},
    {"TargetIsAFolder", "out/sub",
     [](const std::string& root) { datatest::MakeFolder(root + "/out/sub"); }, nullptr, nullptr,
     Step::Rename, EISDIR, "File access denied"},
    {"ReadOnlyFolder", "out/old",
     [](const std::string& root) { chmod((root + "/out").c_str(), 0555); }, datatest::DropRootIfAny,
     [](const std::string& root) { return datatest::FolderRefusesNewFiles(root + "/out"); },
     Step::Create, EACCES, "File access denied"},
    {"ReadOnlyTarget", "out/old",
     [](const std::string& root) {
       // The folder is opened to everyone so that only the target's own mode can refuse. A rename
       // needs write permission on the folder, not on the file it replaces, so without a check of
       // the target this save would succeed.
       chmod((root + "/out").c_str(), 0777);
       chmod((root + "/out/old").c_str(), 0444);
     },
     datatest::DropRootIfAny,
     [](const std::string& root) { return access((root + "/out/old").c_str(), W_OK) != 0; },
     Step::Create, EACCES, "File access denied"},
};

INSTANTIATE_TEST_SUITE_P(Data, AtomicFileFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

struct MessageCase {
  int err;
  const char* message;
};

class DataIoErrorMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(DataIoErrorMessage, FollowsTheCause) {
  EXPECT_EQ(IoErrorMessage(GetParam().err), GetParam().message);
}

// Several causes share one message, while EIO shows the fallback, which carries the errno number.
INSTANTIATE_TEST_SUITE_P(
    Data, DataIoErrorMessage,
    ::testing::Values(
        MessageCase{ENOENT, "File not found"}, MessageCase{ENOTDIR, "Invalid filename"},
        MessageCase{ENAMETOOLONG, "Invalid filename"}, MessageCase{EINVAL, "Invalid filename"},
        MessageCase{EMFILE, "Too many open files"}, MessageCase{ENFILE, "Too many open files"},
        MessageCase{EACCES, "File access denied"}, MessageCase{EPERM, "File access denied"},
        MessageCase{EROFS, "File access denied"}, MessageCase{EISDIR, "File access denied"},
        MessageCase{ENOSPC, "Disk full"}, MessageCase{EDQUOT, "Disk full"},
        MessageCase{EIO, "I/O error 5"}, MessageCase{EFBIG, "Disk full"}));

}  // namespace
}  // namespace quorvane
