// The locks of files that several processes change, the kept exercise's file
// on disk, and the escaping of everything printed to a terminal.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>

#include "data/error.h"
#include "data/file_lock.h"
#include "data/lab_settings.h"
#include "data/terminal_text.h"
#include "data_test_util.h"
#include "exercise/progress.h"
#include "tests/stage_numbers.h"

namespace quorvane {
namespace {

using datatest::TempFolder;
using namespace std::chrono_literals;

// ---- locks ----

TEST(FileLock, OneHolderAtATimeAndTheLockFileGoesWithIt) {
  TempFolder folder;
  const std::string path = folder / "lab.ini.lock";
  // A wait of 0ms asks for the lock without waiting, so every lock this test expects to get at
  // once is taken with it.
  FileLock first = TakeFileLock(path, 0ms);
  ASSERT_TRUE(first.Held());
  EXPECT_TRUE(datatest::Exists(path));
  const auto started = std::chrono::steady_clock::now();
  // The rival request comes from the same process and thread, so the lock must also exclude a
  // second holder inside one program, not just between programs.
  EXPECT_FALSE(TakeFileLock(path, 100ms).Held());
  // The refusal must use up the whole wait: giving up after the first failed try would end before
  // 100ms. The steady clock keeps a change of system time out of the measurement.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);
  first.Release();
  EXPECT_FALSE(datatest::Exists(path));
  EXPECT_TRUE(TakeFileLock(path, 0ms).Held());
}

// A waiter gets the lock once its holder lets go, within the wait.
TEST(FileLock, AWaiterGetsItWhenTheHolderLetsGo) {
  TempFolder folder;
  const std::string path = folder / "x.lock";
  FileLock held = TakeFileLock(path, 0ms);
  // The thread releases `held` through a reference, so the main thread leaves that object alone
  // until `join` returns.
  std::thread holder([&] {
    std::this_thread::sleep_for(50ms);
    held.Release();
  });
  // 5000ms is only a ceiling. The holder sleeps 50ms, and the wide margin keeps a slow machine
  // from failing the test.
  const FileLock waiter = TakeFileLock(path, 5000ms);
  holder.join();
  EXPECT_TRUE(waiter.Held());
  // `waiter` is still in scope here, so this refusal shows that it really owns the lock after the
  // handover.
  EXPECT_FALSE(TakeFileLock(path, 0ms).Held());
}

// A program killed while it held the lock leaves its lock file; the next one takes it over.
TEST(FileLock, ALockOfAKilledProcessIsTakenOver) {
  TempFolder folder;
  const std::string path = folder / "x.lock";
  // The child sends one byte through this pipe once it has tried for the lock, so the parent needs
  // no guessed sleep before testing it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FileLock lock = TakeFileLock(path, 0ms);
    if (write(ready[1], lock.Held() ? "y" : "n", 1) != 1) _exit(1);
    // The child sleeps here with `lock` alive. SIGKILL runs no destructors, so nothing in the
    // child can remove the lock file.
    pause();
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  EXPECT_FALSE(TakeFileLock(path, 0ms).Held());
  kill(child, SIGKILL);
  // Waiting for the child makes sure the process has ended, and the kernel has closed its
  // descriptors, before the lock is asked for again.
  waitpid(child, nullptr, 0);
  // The file is still there when the next take succeeds, so its mere existence must not count as a
  // held lock.
  EXPECT_TRUE(datatest::Exists(path));
  EXPECT_TRUE(TakeFileLock(path, 0ms).Held());
  close(ready[0]);
  close(ready[1]);
}

// A link planted where a lock file goes is replaced, never followed.
TEST(FileLock, ALinkInItsPlaceIsNotFollowed) {
  TempFolder folder;
  datatest::WriteBytes(folder / "target", "precious");
  // One link points to a real file and the other to nothing. Following the first could damage
  // `target`; creating a file through the second would make `nowhere` appear. The last two checks
  // look for exactly these effects.
  ASSERT_EQ(symlink((folder / "target").c_str(), (folder / "x.lock").c_str()), 0);
  ASSERT_EQ(symlink((folder / "nowhere").c_str(), (folder / "y.lock").c_str()), 0);
  EXPECT_TRUE(TakeFileLock(folder / "x.lock", 0ms).Held());
  EXPECT_TRUE(TakeFileLock(folder / "y.lock", 0ms).Held());
  EXPECT_EQ(datatest::ReadBytes(folder / "target"), "precious");
  EXPECT_FALSE(datatest::Exists(folder / "nowhere"));
}

// A change that cannot have the lock within its wait says so and writes nothing.
TEST(LabSettingsLock, AChangeThatCannotHaveTheLockIsRefused) {
  TempFolder folder;
  datatest::WriteBytes(folder / "lab.ini", "[General]\nShowWrongCells=true\n");
  // The test takes the lock under the settings file's name plus `.lock`, which has to be the name
  // `WriteLabSettings` uses, or the two would not meet.
  const FileLock other = TakeFileLock(folder / "lab.ini.lock", 0ms);
  ASSERT_TRUE(other.Held());
  try {
    WriteLabSettings(folder.path(),
                     LabSettingChanges().Set(LabKey::AcceptEquivalentAnswers, "true"), 50ms);
    // Reached only if the write goes through. An exception of another type is not caught below and
    // fails the test as well.
    ADD_FAILURE() << "written";
  } catch (const FileLockedError& error) {
    EXPECT_STREQ(error.what(), "File locked by another program");
  }
  EXPECT_EQ(datatest::ReadBytes(folder / "lab.ini"), "[General]\nShowWrongCells=true\n");
}

// ---- the kept exercise's file ----

ExerciseProgress Progress(std::uint8_t stage, const std::string& formula) {
  // Two results differ only in stage and formula, so these two fields tell which one a file holds.
  ExerciseProgress p;
  p.storedPath = "SYNC\\10000.tgr";
  p.recordHash = std::string(64, 'b');
  p.stage = StageNo(stage);
  p.cells.Formula = formula;
  for (auto& cell : p.cells.FullTable) cell = std::string(200, 'f');
  return p;
}

TEST(ProgressFile, LinksAndOtherKindsAreNeverFollowedOrRead) {
  TempFolder folder;
  const std::string file = folder / "x.progress";
  // The link's target is a valid progress file, so a refusal to read through the link cannot come
  // from bad content.
  datatest::WriteBytes(folder / "target", SerializeProgress(Progress(3, "a")));
  ASSERT_EQ(symlink((folder / "target").c_str(), file.c_str()), 0);
  EXPECT_FALSE(ReadProgressFile(file));  // a link is not read
  WriteProgressFile(file, Progress(4, "b"));
  struct stat st;
  // `lstat` looks at the name itself; `stat` would follow a link and report a regular file even if
  // the link were still there.
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Number(ReadProgressFile(file)->stage), 4);
  // Stage 3 is what was first written to the target. A save that went through the link would have
  // left stage 4 here.
  EXPECT_EQ(Number(ReadProgressFile(folder / "target")->stage), 3);

  ASSERT_EQ(mkfifo((folder / "fifo.progress").c_str(), 0644), 0);
  // A plain blocking open of a FIFO for reading waits until a writer comes, and none does here, so
  // the reader has to refuse it without hanging.
  EXPECT_FALSE(ReadProgressFile(folder / "fifo.progress"));
  datatest::MakeFolder(folder / "dir.progress");
  EXPECT_FALSE(ReadProgressFile(folder / "dir.progress"));
  try {
    WriteProgressFile(folder / "dir.progress", Progress(2, "c"));
    ADD_FAILURE() << "written";
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), folder / "dir.progress" + " is a folder, not a progress file");
  }
}

// A child saving progress in a loop, killed at random moments: the file is
// always one whole exercise or the other.
TEST(ProgressFileKill, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  TempFolder folder;
  const std::string file = folder / "x.progress";
  const ExerciseProgress a = Progress(2, "first"), b = Progress(5, "second");
  // A whole file exists before the first kill, so even a child killed before its first save leaves
  // something to read.
  WriteProgressFile(file, a);
  // The fixed seed gives the same sequence of delays on each run with the same library, though not
  // the same kill points.
  std::mt19937 random(20261225);
  std::uniform_int_distribution<long> pause(0, 3000);
  for (int round = 0; round < 120; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        // The child starts with `b`, since 0 is even, then alternates, so successive saves change
        // the content.
        for (int i = 0;; ++i) WriteProgressFile(file, i % 2 ? a : b);
      } catch (...) {
      }
      // Reached only when a save throws. `_exit` keeps the child from running on into the parent's
      // part of the test.
      _exit(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::optional<ExerciseProgress> now = ReadProgressFile(file);
    ASSERT_TRUE(now) << "round " << round;
    ASSERT_TRUE(now->cells.Formula == "first" || now->cells.Formula == "second");
    // Formula and stage must come from the same save: "first" goes with 2 and "second" with 5. A
    // file with "first" and 5 would be a mixture.
    EXPECT_EQ(Number(now->stage), now->cells.Formula == "first" ? 2 : 5);
  }
  // A kill in mid-save may leave a temporary file, so leftovers are allowed, but only under the
  // hidden name of this target.
  for (const std::string& name : datatest::Entries(folder.path())) {
    if (name == "x.progress") continue;
    EXPECT_TRUE(name.starts_with(".x.progress.quorvane-") && name.ends_with(".tmp")) << name;
  }
}

// ---- printed text ----

struct EscapeCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string text;
  // When true, `\n` and `\r\n` stay as they are, but a lone `\r` is still escaped, as the
  // LineEndsKept case shows.
  bool keepLineEnds;
  std::string printed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of the struct's bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class TerminalText : public testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalText, EscapesControlsAndDirectionChanges) {
  EXPECT_EQ(EscapeForTerminal(GetParam().text, GetParam().keepLineEnds), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    , TerminalText,
    testing::Values(
        EscapeCase{"PlainAndCyrillic", "lab 204: \xD0\xBB\xD0\xB0\xD0\xB1", false,
                   "lab 204: \xD0\xBB\xD0\xB0\xD0\xB1"},
        EscapeCase{"OscTitle", "x\x1b]0;T\x07", false, "x\\x1b]0;T\\x07"},
        EscapeCase{"NulTabDel", std::string("a\0b\tc\x7f", 6), false, "a\\x00b\\x09c\\x7f"},
        EscapeCase{"OneCharacterCsi",
                   "\xC2\x9B"
                   "2J",
                   false, "\\u009B2J"},
        EscapeCase{"EveryC1", "\xC2\x80\xC2\x9F\xC2\xA0", false, "\\u0080\\u009F\xC2\xA0"},
        EscapeCase{"BidiOverrideAndIsolate",
                   "a\xE2\x80\xAE"
                   "b\xE2\x81\xA6"
                   "c\xE2\x80\x8F",
                   false, "a\\u202Eb\\u2066c\\u200F"},
        EscapeCase{"NoUtf8", "\xC0\xAF\xFF\x9B\xE2\x80", false, "\\xc0\\xaf\\xff\\x9b\\xe2\\x80"},
        EscapeCase{"LineEndsKept", "a\nb\r\nc\rd", true, "a\nb\r\nc\\x0dd"},
        EscapeCase{"LineEndsEscaped", "a\nb\r\n", false, "a\\x0ab\\x0d\\x0a"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
