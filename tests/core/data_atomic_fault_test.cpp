// Every system call of a save made to fail in turn, with each of a handful of
// errors: afterwards the old file is byte-identical or the new one whole, no
// temporary file is left, and the answer says rightly whether it was saved.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <set>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/lab_settings.h"
#include "data_test_util.h"
#include "exercise/progress.h"
#include "tests/stage_numbers.h"

namespace quorvane {
namespace {

using datatest::TempFolder;

// How the file system answers besides the one failure.
enum class Publication {
  Replace,    // an edited file: rename over it
  NoReplace,  // a new file, renameat2 works
  Link,       // renameat2 refused with EINVAL, as on NFS
  Exclusive,  // links refused as well, as on some SMB servers
  LostReply,  // a link that worked but answers EEXIST, as NFS may on a retry
};

// The fake calls: each one is named, logged, and fails when its turn comes.
struct Script {
  Publication publication = Publication::Replace;
  int failAt = -1;  // index in the log of the call that fails
  int err = 0;
  std::vector<std::string> log;
  std::set<int> folderFds;
};
Script* g_script = nullptr;

bool Fails(const std::string& name) {
  g_script->log.push_back(name);
  if (static_cast<int>(g_script->log.size()) - 1 != g_script->failAt) return false;
  errno = g_script->err;
  return true;
}

const FileCalls& Real() { return RealFileCalls(); }

int FakeOpen(const char* path, int flags, mode_t mode) {
  const bool folder = (flags & O_DIRECTORY) != 0;
  // Only a lock file is opened without O_EXCL for writing.
  if (Fails(folder ? "folder open" : (flags & O_EXCL) ? "open" : "lock open")) return -1;
  const int fd = Real().open(path, flags, mode);
  if (folder && fd >= 0) g_script->folderFds.insert(fd);
  return fd;
}
// At most 8 KiB a call, so a record takes three writes and every one is short.
ssize_t FakeWrite(int fd, const void* data, size_t size) {
  if (Fails("write")) return -1;
  return Real().write(fd, data, std::min<size_t>(size, 8192));
}
int FakeFchmod(int fd, mode_t mode) { return Fails("fchmod") ? -1 : Real().fchmod(fd, mode); }
// No real sync: the tests look at names and bytes, not at the disk.
int FakeFsync(int fd) {
  return Fails(g_script->folderFds.count(fd) ? "folder fsync" : "fsync") ? -1 : 0;
}
int FakeClose(int fd) {
  const bool folder = g_script->folderFds.erase(fd) > 0;
  const int result = Real().close(fd);
  return Fails(folder ? "folder close" : "close") ? -1 : result;
}
int FakeRename(const char* from, const char* to) {
  return Fails("rename") ? -1 : Real().rename(from, to);
}
int FakeRenameNoReplace(const char* from, const char* to) {
  if (Fails("renameat2")) return -1;
  if (g_script->publication != Publication::NoReplace) {
    errno = EINVAL;
    return -1;
  }
  return Real().renameNoReplace(from, to);
}
int FakeLink(const char* from, const char* to) {
  if (Fails("link")) return -1;
  if (g_script->publication == Publication::Exclusive) {
    errno = EPERM;
    return -1;
  }
  const int result = Real().link(from, to);
  if (result == 0 && g_script->publication == Publication::LostReply) {
    errno = EEXIST;
    return -1;
  }
  return result;
}
int FakeUnlink(const char* path) { return Fails("unlink") ? -1 : Real().unlink(path); }
int FakeLinkCount(const char* path, nlink_t* count) {
  return Fails("stat") ? -1 : Real().linkCount(path, count);
}

int FakeFlock(int fd, int operation) { return Fails("flock") ? -1 : Real().flock(fd, operation); }

// Puts the fake table in place for one test and the real one back afterwards.
class FakeCalls {
 public:
  explicit FakeCalls(Script& script) {
    g_script = &script;
    AtomicFileCalls() = {FakeOpen,   FakeWrite,           FakeFchmod, FakeFsync,  FakeClose,
                         FakeRename, FakeRenameNoReplace, FakeLink,   FakeUnlink, FakeLinkCount,
                         FakeFlock};
  }
  ~FakeCalls() {
    AtomicFileCalls() = RealFileCalls();
    g_script = nullptr;
  }
  FakeCalls(const FakeCalls&) = delete;
  FakeCalls& operator=(const FakeCalls&) = delete;
};

const std::string kOld = "old content";
const std::string kNew = std::string(18946, 'n');

struct Outcome {
  bool saved = false;
  std::string message;  // the error, or the warning of a save that happened
};

// One save in a fresh folder: out/target holds kOld when replacing.
struct SaveRun {
  Outcome outcome;
  std::string target;  // what out/target holds afterwards, or "(none)"
  std::vector<std::string> entries;
  std::vector<std::string> others;  // the bytes of every entry but the target
  std::vector<std::string> log;
};

SaveRun SaveOnce(Publication publication, int failAt, int err) {
  TempFolder folder;
  datatest::MakeFolder(folder / "out");
  const std::string target = folder / "out/target";
  if (publication == Publication::Replace) datatest::WriteBytes(target, kOld);
  Script script{publication, failAt, err, {}, {}};
  SaveRun run;
  {
    FakeCalls fake(script);
    try {
      if (publication == Publication::Replace) {
        run.outcome = {true, WriteFileAtomically(target, kNew).warning.English()};
      } else {
        const std::optional<SaveResult> saved = PublishNewFile(target, kNew, 0644);
        run.outcome =
            saved ? Outcome{true, saved->warning.English()} : Outcome{false, "name taken"};
      }
    } catch (const AtomicWriteError& error) {
      run.outcome = {false, error.what()};
    }
  }
  run.target = datatest::Exists(target) ? datatest::ReadBytes(target) : "(none)";
  run.entries = datatest::Entries(folder / "out");
  for (const std::string& name : run.entries)
    if (name != "target") run.others.push_back(datatest::ReadBytes(folder / ("out/" + name)));
  run.log = script.log;
  return run;
}

const int kErrors[] = {EIO, ENOSPC, EACCES, EXDEV, EINVAL};

// What a failure of the call named `call` must give.
struct Expected {
  Outcome outcome;
  bool temporaryLeft = false;
};

Expected Expect(const std::string& call, int err) {
  const std::string durability = "Saved, durability not confirmed: " + IoErrorMessage(err);
  if (call == "folder open") return {{true, durability}};
  // A folder that cannot be synced at all says EINVAL; its names are as durable as they get.
  if (call == "folder fsync") return {{true, err == EINVAL ? "" : durability}};
  if (call == "folder close") return {{true, ""}};
  // The file is in place under both names; a later save sweeps the stale one.
  if (call == "unlink")
    return {{true, "Saved, temporary file not removed: " + IoErrorMessage(err)}, true};
  // EINVAL is the file system saying it has no such call: the next way is taken.
  if ((call == "renameat2" || call == "link") && err == EINVAL) return {{true, ""}};
  return {{false, IoErrorMessage(err)}};
}

struct SeamCase {
  const char* name;
  Publication publication;
  std::vector<std::string> calls;  // of a save that meets no failure
};

class AtomicFileSeam : public ::testing::TestWithParam<SeamCase> {};

TEST_P(AtomicFileSeam, EachCallFailingInTurnLeavesOldOrNewWhole) {
  const SeamCase& row = GetParam();
  const SaveRun clean = SaveOnce(row.publication, -1, 0);
  ASSERT_EQ(clean.log, row.calls);
  ASSERT_TRUE(clean.outcome.saved);
  EXPECT_EQ(clean.outcome.message, "");
  EXPECT_EQ(clean.target, kNew);
  EXPECT_EQ(clean.entries, std::vector<std::string>{"target"});

  const bool replacing = row.publication == Publication::Replace;
  for (std::size_t k = 0; k < row.calls.size(); ++k) {
    for (const int err : kErrors) {
      const std::string call = row.calls[k];
      SCOPED_TRACE("call " + std::to_string(k) + " (" + call + ") fails with " +
                   IoErrorMessage(err));
      const SaveRun run = SaveOnce(row.publication, static_cast<int>(k), err);
      const Expected expected = Expect(call, err);
      EXPECT_EQ(run.outcome.saved, expected.outcome.saved);
      EXPECT_EQ(run.outcome.message, expected.outcome.message);
      // A lost link reply whose check fails too: the file is there, the save cannot say so.
      const bool published = run.outcome.saved || (call == "stat" && run.target == kNew);
      EXPECT_EQ(run.target, published ? kNew : replacing ? kOld : "(none)");
      EXPECT_EQ(run.others, expected.temporaryLeft ? std::vector<std::string>{kNew}
                                                   : std::vector<std::string>{});
    }
  }
}

const std::vector<std::string> kWriteFile = {"open", "write", "write", "write", "fsync", "close"};

std::vector<std::string> Calls(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<std::string> kSyncFolder = {"folder open", "folder fsync", "folder close"};

INSTANTIATE_TEST_SUITE_P(
    Data, AtomicFileSeam,
    ::testing::Values(
        SeamCase{"Replace", Publication::Replace,
                 Calls({{"open", "fchmod", "write", "write", "write", "fsync", "close", "rename"},
                        kSyncFolder})},
        SeamCase{
            "NoReplace", Publication::NoReplace,
            Calls({{"open", "fchmod", "write", "write", "write", "fsync", "close", "renameat2"},
                   kSyncFolder})},
        SeamCase{"Link", Publication::Link,
                 Calls({{"open", "fchmod", "write", "write", "write", "fsync", "close", "renameat2",
                         "link", "unlink"},
                        kSyncFolder})},
        SeamCase{"Exclusive", Publication::Exclusive,
                 Calls({{"open", "fchmod", "write", "write", "write", "fsync", "close", "renameat2",
                         "link", "open", "fchmod", "write", "write", "write", "fsync", "close",
                         "unlink"},
                        kSyncFolder})},
        SeamCase{"LostLinkReply", Publication::LostReply,
                 Calls({{"open", "fchmod", "write", "write", "write", "fsync", "close", "renameat2",
                         "link", "stat", "unlink"},
                        kSyncFolder})}),
    [](const auto& info) { return std::string(info.param.name); });

// The saves that read and change a file first: the lab's settings under their
// lock, and a student's progress. Each call failing in turn leaves the old file
// or the new one whole, and nothing else.
struct ChangeCase {
  const char* name;
  std::string file;  // below the folder
  std::string before, after;
  std::function<void(const std::string& folder)> change;
  std::vector<std::string> calls;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

ExerciseProgress Kept(std::uint8_t stage) {
  ExerciseProgress p;
  p.storedPath = "SYNC\\10000.tgr";
  p.recordHash = std::string(64, 'c');
  p.stage = StageNo(stage);
  p.cells.FullTable[0] = "1";
  return p;
}

class ChangeSeam : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeSeam, EachCallFailingInTurnLeavesOldOrNewWhole) {
  const ChangeCase& row = GetParam();
  auto once = [&](int failAt, int err, Outcome& outcome, bool lockLeft = false) {
    TempFolder folder;
    datatest::WriteBytes(folder / row.file, row.before);
    Script script{Publication::Replace, failAt, err, {}, {}};
    {
      FakeCalls fake(script);
      try {
        row.change(folder.path());
        outcome = {true, ""};
      } catch (const Error& error) {
        outcome = {false, error.what()};
      }
    }
    // A lock the file system refused cannot tell whether another process has
    // the lock file open: it is left for the next change, which removes it.
    std::vector<std::string> entries{row.file};
    if (lockLeft) entries.push_back(row.file + ".lock");
    EXPECT_EQ(datatest::Entries(folder.path()), entries);
    const std::string now = datatest::ReadBytes(folder / row.file);
    EXPECT_EQ(now, outcome.saved ? row.after : row.before);
    return script.log;
  };
  Outcome clean;
  ASSERT_EQ(once(-1, 0, clean), row.calls);
  ASSERT_TRUE(clean.saved);
  for (std::size_t k = 0; k < row.calls.size(); ++k) {
    for (const int err : kErrors) {
      const std::string& call = row.calls[k];
      SCOPED_TRACE("call " + std::to_string(k) + " (" + call + ") fails with " +
                   IoErrorMessage(err));
      Outcome outcome;
      once(static_cast<int>(k), err, outcome, call == "flock");
      // Another user's lock file is opened for reading instead.
      const bool saved =
          call == "lock open" && err == EACCES ? true : Expect(call, err).outcome.saved;
      EXPECT_EQ(outcome.saved, saved) << outcome.message;
      if (!saved) {
        EXPECT_EQ(outcome.message, IoErrorMessage(err));
      }
    }
  }
}

const std::vector<std::string> kReplaceCalls = {"open",        "fchmod",       "write",
                                                "fsync",       "close",        "rename",
                                                "folder open", "folder fsync", "folder close"};

INSTANTIATE_TEST_SUITE_P(
    Data, ChangeSeam,
    ::testing::Values(
        ChangeCase{"LabSettings", "lab.ini", "[General]\nShowWrongCells=true\n",
                   "[General]\nShowWrongCells=true\nAcceptEquivalentAnswers=true\n",
                   [](const std::string& folder) {
                     WriteLabSettings(
                         folder, LabSettingChanges().Set(LabKey::AcceptEquivalentAnswers, "true"));
                   },
                   Calls({{"lock open", "flock"}, kReplaceCalls})},
        ChangeCase{
            "Progress", "x.progress", SerializeProgress(Kept(2)), SerializeProgress(Kept(3)),
            [](const std::string& folder) { WriteProgressFile(folder + "/x.progress", Kept(3)); },
            kReplaceCalls}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
