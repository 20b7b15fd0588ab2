// A shared library: new triggers published without ever replacing another file,
// saves racing, killed and meeting a full disk, and what killed saves leave behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

using datatest::TempFolder;

std::string Bytes(const TriggerRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

TriggerRecord Named(std::string_view name, std::string_view storedPath) {
  TriggerRecord record{};
  record.Name.Assign(name);
  record.InputCount = 2;
  record.FilePath.Assign(storedPath);
  return record;
}

// The ways a file system lets a new file be published: each later one is what
// the file system is left with when it refuses the one before (NFS, some SMB servers).
enum class Way { NoReplace, Link, Exclusive };

int RefuseNoReplace(const char*, const char*) {
  errno = EINVAL;
  return -1;
}
int RefuseLink(const char*, const char*) {
  errno = EPERM;
  return -1;
}

class WayOfPublishing {
 public:
  explicit WayOfPublishing(Way way) {
    if (way != Way::NoReplace) AtomicFileCalls().renameNoReplace = RefuseNoReplace;
    if (way == Way::Exclusive) AtomicFileCalls().link = RefuseLink;
  }
  ~WayOfPublishing() { AtomicFileCalls() = RealFileCalls(); }
  WayOfPublishing(const WayOfPublishing&) = delete;
  WayOfPublishing& operator=(const WayOfPublishing&) = delete;
};

std::string NameOf(Way way) {
  switch (way) {
    case Way::NoReplace:
      return "NoReplace";
    case Way::Link:
      return "Link";
    case Way::Exclusive:
      return "Exclusive";
  }
  return "";
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class TriggerPublication : public ::testing::TestWithParam<Way> {
 protected:
  void SetUp() override {
    datatest::MakeFolder(folder / "SYNC");
    datatest::MakeFolder(folder / "ASYNC");
  }
  const std::string& root() const { return folder.path(); }
  TempFolder folder;
};

// Another teacher's save took the allocated number first: nothing of theirs is
// replaced, and the new trigger takes the next free number with its stored path to match.
TEST_P(TriggerPublication, ATakenNumberIsNeverReplaced) {
  WayOfPublishing way(GetParam());
  TriggerRecord mine = Named("mine", NextFreeTriggerPath(root(), kSyncFolder));
  ASSERT_EQ(mine.FilePath.Str(), "SYNC\\10000.tgr");
  const std::string theirs = Bytes(Named("theirs", "SYNC\\10000.tgr"));
  datatest::WriteBytes(folder / "SYNC/10000.tgr", theirs);
  datatest::MakeFolder(folder / "SYNC/10001.tgr");  // a folder takes its number too

  const mode_t mask = umask(077);
  const SaveResult saved = PublishNewTriggerRecord(root(), mine);
  umask(mask);
  EXPECT_TRUE(saved.warning.empty());
  EXPECT_EQ(mine.FilePath.Str(), "SYNC\\10002.tgr");
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10000.tgr"), theirs);
  EXPECT_EQ(datatest::ReadBytes(folder / "SYNC/10002.tgr"), Bytes(mine));
  // Every student reads what a teacher adds, whatever the teacher's umask.
  EXPECT_EQ(ModeOf(folder / "SYNC/10002.tgr"), 0644u);
  EXPECT_EQ(datatest::Entries(folder / "SYNC"),
            (std::vector<std::string>{"10000.tgr", "10001.tgr", "10002.tgr"}));
}

TEST_P(TriggerPublication, AFullRangeOrABadPathSavesNothing) {
  WayOfPublishing way(GetParam());
  for (const char* path : {"", "SYNC\\..\\ASYNC\\10000.tgr", "OTHER\\10000.tgr"}) {
    TriggerRecord record = Named("x", path);
    try {
      PublishNewTriggerRecord(root(), record);
      ADD_FAILURE() << "published " << path;
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), "Invalid filename") << path;
    }
  }
  EXPECT_TRUE(datatest::Entries(folder / "SYNC").empty());
  EXPECT_TRUE(datatest::Entries(folder / "ASYNC").empty());
}

// 16 teachers adding 25 triggers each into one folder at the same moment.
TEST_P(TriggerPublication, SixteenProcessesAddingAtOnceLoseNothing) {
  constexpr int kProcesses = 16;
  constexpr int kEach = 25;
  WayOfPublishing way(GetParam());
  // What is looked at is names and bytes; the disk's syncs would only make it slow.
  AtomicFileCalls().fsync = [](int) { return 0; };
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(go[1]);
      char start;
      if (read(go[0], &start, 1) != 0) _exit(3);  // all start when the pipe closes
      try {
        for (int i = 0; i < kEach; ++i) {
          // As the add-trigger dialog does: allocate, fill in, then save.
          TriggerRecord record = Named("p" + std::to_string(p) + "-" + std::to_string(i),
                                       NextFreeTriggerPath(root(), kSyncFolder));
          PublishNewTriggerRecord(root(), record);
        }
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  const std::vector<std::string> entries = datatest::Entries(folder / "SYNC");
  EXPECT_EQ(entries.size(), std::size_t{kProcesses * kEach});
  std::set<std::string> names;
  std::set<unsigned> numbers;
  for (const std::string& entry : entries) {
    const std::string bytes = datatest::ReadBytes(folder / ("SYNC/" + entry));
    ASSERT_EQ(bytes.size(), kTriggerRecordSize) << entry;
    TriggerRecord record;
    std::memcpy(&record, bytes.data(), sizeof record);
    EXPECT_EQ(record.FilePath.Str(), "SYNC\\" + entry);
    names.insert(record.Name.Str());
    numbers.insert(static_cast<unsigned>(std::stoul(entry)));
  }
  EXPECT_EQ(numbers.size(), std::size_t{kProcesses * kEach});
  EXPECT_EQ(*numbers.begin(), 10000u);
  EXPECT_EQ(*numbers.rbegin(), 10000u + kProcesses * kEach - 1);
  std::set<std::string> expected;
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kEach; ++i)
      expected.insert("p" + std::to_string(p) + "-" + std::to_string(i));
  EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(Data, TriggerPublication,
                         ::testing::Values(Way::NoReplace, Way::Link, Way::Exclusive),
                         [](const auto& info) { return NameOf(info.param); });

// Over NFS a link whose reply was lost comes back EEXIST although it was made:
// the temporary file's second name tells, and the trigger is not saved twice.
int LinkWithLostReply(const char* from, const char* to) {
  if (RealFileCalls().link(from, to) != 0) return -1;
  errno = EEXIST;
  return -1;
}

TEST(TriggerPublicationOverNfs, ALostLinkReplyCountsAsPublished) {
  TempFolder folder;
  datatest::MakeFolder(folder / "ASYNC");
  AtomicFileCalls().renameNoReplace = RefuseNoReplace;
  AtomicFileCalls().link = LinkWithLostReply;
  TriggerRecord record = Named("RS", "ASYNC\\10000.tgr");
  const SaveResult saved = PublishNewTriggerRecord(folder.path(), record);
  AtomicFileCalls() = RealFileCalls();
  EXPECT_TRUE(saved.warning.empty());
  EXPECT_EQ(record.FilePath.Str(), "ASYNC\\10000.tgr");
  EXPECT_EQ(datatest::Entries(folder / "ASYNC"), std::vector<std::string>{"10000.tgr"});
  EXPECT_EQ(datatest::ReadBytes(folder / "ASYNC/10000.tgr"), Bytes(record));
}

void WriteProcFile(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return;
  (void)!write(fd, text.data(), text.size());
  close(fd);
}

// A small file system of its own, in a mount namespace of the child only; an
// unprivileged user gets one through a user namespace that maps it to itself.
bool MountSmallFileSystem(const std::string& at, const char* size) {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid == 0) {
    if (unshare(CLONE_NEWNS) != 0) return false;
  } else {
    if (unshare(CLONE_NEWNS | CLONE_NEWUSER) != 0) return false;
    WriteProcFile("/proc/self/setgroups", "deny");
    WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
    WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = std::string("size=") + size + ",mode=0755";
  return mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Where no small file system can be mounted, the writes themselves run out of room.
std::size_t g_room = 0;
ssize_t WriteWhileThereIsRoom(int fd, const void* data, size_t size) {
  if (g_room == 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t written = RealFileCalls().write(fd, data, std::min(size, g_room));
  if (written > 0) g_room -= static_cast<std::size_t>(written);
  return written;
}

// Fills what is left of the file system but two pages: less than one record.
bool FillAllButTwoPages(const std::string& filler) {
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
  const std::string block(4096, 'f');
  off_t size = 0;
  while (write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) size += 4096;
  close(fd);
  return truncate(filler.c_str(), std::max<off_t>(0, size - 2 * 4096)) == 0;
}

// The folder fills up during a save: the old file keeps every byte, the new
// number stays free, and no temporary file is left.
TEST(TriggerLibraryDiskFull, AFullFolderKeepsTheOldFileAndFreesTheNumber) {
  TempFolder folder;
  const std::string result = datatest::InChild(nullptr, [&]() -> std::string {
    const bool mounted = MountSmallFileSystem(folder.path(), "64k");
    datatest::MakeFolder(folder / "SYNC");
    TriggerRecord old = Named("old", "SYNC\\10000.tgr");
    SaveTriggerRecord(folder.path(), old);
    if (mounted) {
      if (!FillAllButTwoPages(folder / "filler")) return "cannot fill";
    } else {
      g_room = 2 * 4096;
      AtomicFileCalls().write = WriteWhileThereIsRoom;
    }
    std::string out;
    auto attempt = [&](const std::function<void()>& save) {
      try {
        save();
        out += "saved;";
      } catch (const Error& error) {
        out += std::string(error.what()) + ";";
      }
    };
    TriggerRecord added = Named("added", NextFreeTriggerPath(folder.path(), kSyncFolder));
    attempt([&] { PublishNewTriggerRecord(folder.path(), added); });
    TriggerRecord edited = old;
    edited.Name.Assign("edited");
    attempt([&] { SaveTriggerRecord(folder.path(), edited); });
    out += datatest::ReadBytes(folder / "SYNC/10000.tgr") == Bytes(old) ? "old kept;" : "old lost;";
    out += NextFreeTriggerPath(folder.path(), kSyncFolder) + ";";
    for (const std::string& name : datatest::Entries(folder / "SYNC")) out += name + ",";
    return out;
  });
  EXPECT_EQ(result, "Disk full;Disk full;old kept;SYNC\\10001.tgr;10000.tgr,");
}

// A child saving in a loop, killed at random moments: the file is always one
// record or the other, whole.
TEST(AtomicFileKill, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  TempFolder folder;
  datatest::MakeFolder(folder / "SYNC");
  const std::string target = folder / "SYNC/10000.tgr";
  const std::string a = Bytes(Named("first", "SYNC\\10000.tgr"));
  const std::string b = Bytes(Named("second", "SYNC\\10000.tgr"));
  datatest::WriteBytes(target, a);
  // Kills spread over a few saves of this machine, whatever its disk takes for one.
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 4; ++i) WriteFileAtomically(target, a);
  const auto save = (std::chrono::steady_clock::now() - started) / 4;
  std::mt19937 random(20261222);
  std::uniform_int_distribution<long> pause(
      0, std::chrono::duration_cast<std::chrono::microseconds>(save * 3).count() + 200);
  for (int round = 0; round < 200; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        for (int i = 0;; ++i) WriteFileAtomically(target, i % 2 ? a : b);
      } catch (...) {
      }
      _exit(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string now = datatest::ReadBytes(target);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }

  // What the killed saves left is ours, hidden, and never listed as a trigger.
  for (const std::string& name : datatest::Entries(folder / "SYNC")) {
    if (name == "10000.tgr") continue;
    EXPECT_TRUE(name.starts_with(".10000.tgr.quorvane-") && name.ends_with(".tmp")) << name;
  }
  const TriggerListing listing = ListTriggers(folder.path(), kSyncFolder);
  EXPECT_EQ(listing.paths, std::vector<std::string>{"SYNC\\10000.tgr"});
  EXPECT_TRUE(listing.failures.empty());
}

void Age(const std::string& path, int seconds) {
  const timespec old{time(nullptr) - seconds, 0};
  const timespec times[2] = {old, old};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Killed saves leave temporary files that nothing else would remove: a later
// save in the folder removes ours once they are an hour old, and nothing else.
TEST(AtomicFileLeftovers, ASaveSweepsOurStaleTemporariesOnly) {
  TempFolder folder;
  const std::vector<std::string> stale = {
      ".10000.tgr.quorvane-abcd1234.tmp", ".10000.trg.quorvane-00000000.tmp",
      ".x.quorvane-zzzzzzzz.tmp",
      ".10000.tgr.abcd1234.tmp",  // an earlier build's, of a trigger file
      ".10000.trg.0a1b2c3d.tmp"};
  const std::vector<std::string> kept = {
      ".10001.tgr.quorvane-abcd1234.tmp",  // young: a save may still be writing it
      ".sheet.jpg.abcd1234.tmp",           // no tag, no trigger: maybe not ours
      ".x.quorvane-ABCD1234.tmp",          // not our letters
      ".x.quorvane-abcd123.tmp",           // too short
      ".quorvane-abcd1234.tmp",            // no target name
      "10000.tgr.quorvane-abcd1234.tmp",   // not hidden
      ".x.quorvane-abcd1234.tmp.bak",      // another ending
      "10002.tgr"};
  for (const std::string& name : stale) {
    datatest::WriteBytes(folder / name, "left");
    Age(folder / name, kStaleTemporarySeconds + 60);
  }
  for (const std::string& name : kept) {
    datatest::WriteBytes(folder / name, "other");
    if (name != kept.front()) Age(folder / name, 10 * kStaleTemporarySeconds);
  }
  Age(folder / kept.front(), kStaleTemporarySeconds - 600);
  datatest::MakeFolder(folder / ".d.quorvane-abcd1234.tmp");  // a folder is not ours either
  Age(folder / ".d.quorvane-abcd1234.tmp", 10 * kStaleTemporarySeconds);

  EXPECT_TRUE(WriteFileAtomically(folder / "10000.tgr", "new").warning.empty());
  std::vector<std::string> expected = kept;
  expected.push_back("10000.tgr");
  expected.push_back(".d.quorvane-abcd1234.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(datatest::Entries(folder.path()), expected);

  // A publication sweeps as well.
  datatest::WriteBytes(folder / stale.front(), "left");
  Age(folder / stale.front(), kStaleTemporarySeconds + 60);
  ASSERT_TRUE(PublishNewFile(folder / "10003.tgr", "new", 0644));
  EXPECT_FALSE(datatest::Exists(folder / stale.front()));
}

}  // namespace
}  // namespace quorvane
