// The quorvane-trigger program, run as a teacher runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/variants.h"
#include "data/lab_settings.h"
#include "data/password_store.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

using datatest::Exists;
using datatest::MakeFolder;
using datatest::ReadBytes;
using datatest::TempFolder;
using datatest::WriteBytes;

// The build supplies the path. When it is empty the fixture skips its tests instead of failing on
// a program that does not exist.
const std::string kTool = QUORVANE_TOOL_PATH;

using ToolRun = datatest::ChildRun;

// A library of its own with both group folders, and a place for the program's input and output.
class WorkbenchTool : public testing::Test {
 protected:
  void SetUp() override {
    if (kTool.empty()) GTEST_SKIP() << "quorvane-trigger is not built";
    // The library is made before the folders inside it. Each test starts with both groups empty,
    // so the first trigger made in a group gets number 10000.
    MakeFolder(m_tmp / "library");
    MakeFolder(Library("SYNC"));
    MakeFolder(Library("ASYNC"));
  }

  // Gives a host path with forward slashes, and the library itself when there is no argument.
  // Stored paths inside records use a backslash and leave the library out, as in SYNC\10000.tgr,
  // so the two forms cannot be exchanged.
  std::string Library(const std::string& below = "") const {
    return m_tmp / ("library" + (below.empty() ? "" : "/" + below));
  }

  // Runs the tool in a child with `input` on its standard input. The lambda sets up that child:
  // first the two folders for settings, then the test's own variables, which may therefore
  // override them, and last the drop of root when asked.
  ToolRun Run(std::vector<std::string> arguments, const std::string& input = "",
              std::vector<std::pair<std::string, std::string>> environment = {},
              bool asNobody = false) {
    return datatest::RunProgram(kTool, std::move(arguments), m_tmp.path(), input, [&] {
      // The settings go to the test's own folder, never to the user's.
      setenv("HOME", m_tmp.path().c_str(), 1);
      setenv("XDG_CONFIG_HOME", (m_tmp / "config").c_str(), 1);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      if (asNobody) datatest::DropRootIfAny();
    });
  }

  // The cells of `full` go in row order, counting up in binary with the inputs first and the state
  // Q as the lowest bit.
  ToolRun MakeTrigger(const char* folder, const char* name, const char* inputs, const char* full) {
    return Run({"new", Library(folder), "--name", name, "--inputs", inputs, "--full", full});
  }

  // Writes one cell's bytes into a trigger file, as a wrong edit would.
  void Plant(const std::string& file, std::size_t offset, std::string_view text) {
    std::string bytes = ReadBytes(file);
    // A cell is one length byte followed by its text. Planting "S" at 18690 puts 1 there and S at
    // 18691; old bytes after it stay, but the length no longer covers them. The file keeps its
    // size. The text must fit the cell and a one-byte length.
    bytes[offset] = char(text.size());
    bytes.replace(offset + 1, text.size(), text);
    WriteBytes(file, bytes);
  }

  TempFolder m_tmp;
};

// The byte position of a length byte in a trigger file, as Plant takes it. A change to the
// record's layout moves it.
constexpr std::size_t kFormulaOffset = 18690;
// Row 1 of the full table. Rows lie 256 bytes apart, so row 2 starts at 1538.
constexpr std::size_t kFullTableOffset = 1282;
// Rows 000 to 111 of S, R, Q: 00 holds (0,1), 01 resets (0,0), 10 sets (1,1), and 11 is forbidden
// in both states (X,X). The formula derived from it is SvnRQ, read as S or (not R and Q).
constexpr const char* kRsFull = "0,1,0,0,1,1,X,X";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(WorkbenchTool, HelpForEveryCommand) {
  const ToolRun overview = Run({"--help"});
  EXPECT_EQ(overview.status, 0);
  // A new command has to be added here by hand. Each must appear in the general help and print its
  // own usage line with status 0, without its usual arguments.
  for (const char* command : {"show", "check", "derive", "new", "password", "default-password",
                              "settings", "handins", "variants"}) {
    EXPECT_TRUE(Has(overview.out, command)) << command;
    const ToolRun help = Run({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_TRUE(Has(help.out, std::string("quorvane-trigger ") + command + " [options]"))
        << help.out;
  }
}

TEST_F(WorkbenchTool, ShippedLibraryAgrees) {
  const ToolRun run = Run({"check", std::string(QUORVANE_SOURCE_DIR) + "/library"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // The counts are exact: a trigger added to the shipped library or taken from it changes the 7,
  // and even one warning fails this test although check would still exit with 0.
  EXPECT_TRUE(Has(run.out, "7 triggers checked: 0 inconsistencies, 0 warnings")) << run.out;
}

TEST_F(WorkbenchTool, NewTakesTheNextFreeNumber) {
  ToolRun run = MakeTrigger("ASYNC", "RS", "S,R", kRsFull);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "ASYNC/10000.tgr: \"RS\" made")) << run.out;
  run = MakeTrigger("ASYNC", "T", "T", "0,1,1,0");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "ASYNC/10001.tgr")) << run.out;

  TriggerRecord record;
  LoadTriggerRecord(Library(), "ASYNC\\10000.tgr", record);
  EXPECT_EQ(record.Name.Str(), "RS");
  EXPECT_EQ(record.IsSynchronous, 0);
  EXPECT_EQ(record.InputCount, 2);
  EXPECT_EQ(record.Answers.Formula.Str(), "SvnRQ");
  // Byte 256 holds the length of the stored path, 15, and the 15 characters follow; the explicit
  // 16 counts both. The literal is split because A is a hexadecimal digit and would otherwise be
  // read as part of the \x0f escape.
  EXPECT_EQ(ReadBytes(Library("ASYNC/10000.tgr")).substr(256, 16), std::string("\x0f"
                                                                               "ASYNC\\10000.tgr",
                                                                               16));

  EXPECT_EQ(Run({"check", Library()}).status, 0);
  const ToolRun shown = Run({"show", Library("ASYNC/10000.tgr")});
  EXPECT_EQ(shown.status, 0);
  EXPECT_TRUE(Has(shown.out, "Formula: SvnRQ")) << shown.out;
  // To stay at 0, S must be 0 while R may be either value, as rows 000 and 010 both give 0; the
  // free value is printed as b1.
  EXPECT_TRUE(Has(shown.out, "0->0  S: 0, R: b1")) << shown.out;
  const ToolRun json = Run({"show", "--json", Library("ASYNC/10001.tgr")});
  EXPECT_TRUE(Has(json.out, "\"formula\": \"TnQvnTQ\"")) << json.out;
}

TEST_F(WorkbenchTool, NamesAreWindows1251) {
  // The argument is UTF-8, the record stores one Windows-1251 byte per letter, here C4 F2, and
  // show turns them back into UTF-8. A character without a place in that code page is refused, as
  // the snowman below shows.
  const ToolRun run = MakeTrigger("SYNC", "Дт", "C,D", "0,1,0,1,0,0,1,1");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ListTriggers(Library(), "SYNC").names, std::vector<std::string>{"\xc4\xf2"});
  EXPECT_TRUE(Has(Run({"show", Library("SYNC/10000.tgr")}).out, "Name: Дт"));
}

struct RefusedNew {
  // Becomes the test's name through the lambda at the end, so it must be unique and made of
  // letters, digits or underscores.
  const char* name;
  std::vector<std::string> arguments;  // after "new FOLDER"
  const char* folder;
  const char* message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the short name in a
// failure instead of the bytes of the struct.
void PrintTo(const RefusedNew& c, std::ostream* os) { *os << c.name; }

class WorkbenchToolRefusedNew : public WorkbenchTool,
                                public testing::WithParamInterface<RefusedNew> {};

TEST_P(WorkbenchToolRefusedNew, MakesNoFile) {
  std::vector<std::string> arguments{"new", Library(GetParam().folder)};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const ToolRun run = Run(arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.err, GetParam().message)) << run.err;
  EXPECT_TRUE(ListTriggers(Library(), "SYNC").paths.empty());
  EXPECT_TRUE(ListTriggers(Library(), "ASYNC").paths.empty());
}

// Two inputs and Q need 2^3 = 8 cells, hence TooFewCells with 4. Rows are counted from 1, so the 2
// in 0,1,2,0 is row 3, where T = 1 and Q = 0. Rows 7 and 8 are S = R = 1 with Q = 0 and 1: an
// input combination is forbidden for both states or for neither, so X,1 is refused.
INSTANTIATE_TEST_SUITE_P(
    , WorkbenchToolRefusedNew,
    testing::Values(RefusedNew{"InputV",
                               {"--name", "X", "--inputs", "V", "--full", "0,1,1,0"},
                               "ASYNC",
                               "cannot be typed into the graph and formula fields"},
                    RefusedNew{"InputQ",
                               {"--name", "X", "--inputs", "Q", "--full", "0,1,1,0"},
                               "ASYNC",
                               "Q is the state"},
                    RefusedNew{"SmallLetter",
                               {"--name", "X", "--inputs", "t", "--full", "0,1,1,0"},
                               "ASYNC",
                               "capitals"},
                    RefusedNew{"TooFewCells",
                               {"--name", "RS", "--inputs", "S,R", "--full", "0,1,0,0"},
                               "ASYNC",
                               "--full needs 8 cells"},
                    RefusedNew{"FourInputs",
                               {"--name", "X", "--inputs", "A,B,C,D", "--full", "0"},
                               "SYNC",
                               "one to three inputs"},
                    RefusedNew{"BadCell",
                               {"--name", "T", "--inputs", "T", "--full", "0,1,2,0"},
                               "ASYNC",
                               "row 3 (TQ = 10)"},
                    RefusedNew{"ForbiddenInOneState",
                               {"--name", "RS", "--inputs", "S,R", "--full", "0,1,0,0,1,1,X,1"},
                               "ASYNC",
                               "rows 7 and 8"},
                    RefusedNew{"NameOutsideCodePage",
                               {"--name", "☃", "--inputs", "T", "--full", "0,1,1,0"},
                               "ASYNC",
                               "Windows-1251"},
                    RefusedNew{
                        "NoFull", {"--name", "T", "--inputs", "T"}, "ASYNC", "--full is missing"},
                    RefusedNew{"NotAGroupFolder",
                               {"--name", "T", "--inputs", "T", "--full", "0,1,1,0"},
                               "",
                               "SYNC or ASYNC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkbenchTool, CheckReportsAPlantedError) {
  ASSERT_EQ(MakeTrigger("ASYNC", "RS", "S,R", kRsFull).status, 0);
  Plant(Library("ASYNC/10000.tgr"), kFormulaOffset, "S");
  // Check exits with 1 when a file was read and disagrees with itself, and with 2 when one cannot
  // be read, as in the next test. The planted file gives 1 whether the library, its group folder
  // or the file itself is named.
  const ToolRun run = Run({"check", Library()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.out, "ASYNC/10000.tgr: formula: stored \"S\", expected \"SvnRQ\""))
      << run.out;
  EXPECT_TRUE(Has(run.out, "1 trigger checked: 1 inconsistencies")) << run.out;
  // The same file named alone, and its group folder.
  EXPECT_EQ(Run({"check", Library("ASYNC/10000.tgr")}).status, 1);
  EXPECT_EQ(Run({"check", Library("ASYNC")}).status, 1);
}

TEST_F(WorkbenchTool, UnreadableFileDoesNotStopTheCheck) {
  ASSERT_EQ(MakeTrigger("SYNC", "CT", "C,T", "0,1,0,1,0,1,1,0").status, 0);
  WriteBytes(Library("SYNC/short.tgr"), std::string(100, '\0'));
  const ToolRun run = Run({"check", Library()});
  // The unreadable file decides the status, though the sound one was checked and counted. Only
  // readable files are in "1 trigger checked"; the other has its own count and a message on
  // standard error.
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.err, "short.tgr: Read beyond end of file")) << run.err;
  EXPECT_TRUE(Has(run.out, "1 trigger checked: 0 inconsistencies, 0 warnings, 1 unreadable"))
      << run.out;
}

TEST_F(WorkbenchTool, DeriveRepairsAndDryRunLeavesTheFile) {
  ASSERT_EQ(MakeTrigger("SYNC", "CT", "C,T", "0,1,0,1,0,1,1,0").status, 0);
  const std::string file = Library("SYNC/10000.tgr");
  // The wrong formula gives derive something to mend. The right one has ones at CTQ = 001, 011,
  // 101 and 110: nCQ covers the first two, nTQ the first and third, CTnQ the last.
  Plant(file, kFormulaOffset, "CT");
  const std::string planted = ReadBytes(file);

  const ToolRun dry = Run({"derive", "--dry-run", file});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(Has(dry.out, "Formula: nCQvnTQvCTnQ")) << dry.out;
  EXPECT_EQ(ReadBytes(file), planted);

  const ToolRun derive = Run({"derive", file});
  EXPECT_EQ(derive.status, 0) << derive.err;
  TriggerRecord record;
  LoadTriggerRecord(Library(), "SYNC\\10000.tgr", record);
  EXPECT_EQ(record.Answers.Formula.Str(), "nCQvnTQvCTnQ");
  EXPECT_EQ(ReadBytes(file).substr(256, 15), std::string("\x0e"
                                                         "SYNC\\10000.tgr",
                                                         15));
  EXPECT_EQ(Run({"check", Library()}).status, 0);
  // Saved through a rename: nothing else is left in the folder.
  EXPECT_EQ(ListTriggers(Library(), "SYNC").paths, std::vector<std::string>{"SYNC\\10000.tgr"});
  // ListTriggers gives only trigger files, so the folder is also counted raw; a leftover temporary
  // file would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Library("SYNC")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(WorkbenchTool, DeriveRefusesABadFullTable) {
  ASSERT_EQ(MakeTrigger("ASYNC", "T", "T", "0,1,1,0").status, 0);
  const std::string file = Library("ASYNC/10000.tgr");
  // Puts 2, which is no cell value, into the second row. Derive works from the full table, so it
  // has nothing to repair that table from and must stop before it writes.
  Plant(file, kFullTableOffset + 256, "2");
  const std::string before = ReadBytes(file);
  const ToolRun run = Run({"derive", file});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.err, "full table, row 2 (TQ = 01): stored \"2\"")) << run.err;
  EXPECT_EQ(ReadBytes(file), before);
}

// A file named "..\\ASYNC\\10000.tgr" inside SYNC is a file of its own: the
// workbench shows and derives it where it lies, never the RS trigger it names;
// the library's listing reports it and opens nothing.
TEST_F(WorkbenchTool, ABackslashNameReachesNoOtherFile) {
  ASSERT_EQ(MakeTrigger("ASYNC", "RS", "S,R", kRsFull).status, 0);
  const std::string rs = Library("ASYNC/10000.tgr");
  // RS gets a wrong formula on purpose. Derive would change it, so unchanged bytes afterwards
  // prove that RS was not reached; a sound RS would come out the same either way.
  Plant(rs, kFormulaOffset, "S");
  const std::string before = ReadBytes(rs);
  // A backslash is an ordinary character in a file name on this system, so this is one file inside
  // SYNC.
  const std::string crafted = Library("SYNC/..\\ASYNC\\10000.tgr");
  WriteBytes(crafted, before);

  const ToolRun show = Run({"show", crafted});
  EXPECT_EQ(show.status, 0) << show.err;
  const ToolRun derive = Run({"derive", crafted});
  EXPECT_EQ(derive.status, 0) << derive.err;
  EXPECT_EQ(ReadBytes(rs), before);
  TriggerRecord record;
  LoadTriggerFile(crafted, "", record);
  EXPECT_EQ(record.Answers.Formula.Str(), "SvnRQ");

  const ToolRun check = Run({"check", Library()});
  EXPECT_EQ(check.status, 2);
  EXPECT_TRUE(Has(check.err, "Invalid filename")) << check.err;
  EXPECT_EQ(ReadBytes(rs), before);
}

// The tool's arguments are host paths: a trigger file kept anywhere, under any
// name, is shown, checked and derived where it lies.
TEST_F(WorkbenchTool, FilesAndFoldersOutsideALibraryStillWork) {
  ASSERT_EQ(MakeTrigger("SYNC", "CT", "C,T", "0,1,0,1,0,1,1,0").status, 0);
  MakeFolder(m_tmp / "my triggers");
  const std::string copy = m_tmp / "my triggers/ct copy.tgr";
  WriteBytes(copy, ReadBytes(Library("SYNC/10000.tgr")));
  Plant(copy, kFormulaOffset, "CT");
  EXPECT_EQ(Run({"show", copy}).status, 0);
  const ToolRun folder = Run({"check", m_tmp / "my triggers"});
  EXPECT_EQ(folder.status, 1) << folder.err;
  EXPECT_TRUE(Has(folder.out, "1 trigger checked: 1 inconsistencies")) << folder.out;
  EXPECT_EQ(Run({"derive", copy}).status, 0);
  EXPECT_EQ(Run({"check", copy}).status, 0);
  EXPECT_EQ(datatest::Entries(m_tmp / "my triggers"), std::vector<std::string>{"ct copy.tgr"});
}

// A folder that may be written but not read: the file is replaced and the
// folder's sync cannot follow. Saved, so exit 0, with a warning.
TEST_F(WorkbenchTool, SavedWithoutConfirmedDurabilityExitsZeroWithAWarning) {
  ASSERT_EQ(MakeTrigger("SYNC", "CT", "C,T", "0,1,0,1,0,1,1,0").status, 0);
  const std::string file = Library("SYNC/10000.tgr");
  Plant(file, kFormulaOffset, "CT");
  // The file itself can be read and written by anyone; the folders get write and search permission
  // without read. That allows the rename but not opening the folder to sync it, which is the case
  // wanted.
  chmod(file.c_str(), 0666);
  chmod(Library("SYNC").c_str(), 0333);
  chmod(Library("ASYNC").c_str(), 0333);
  // Tries the permissions as the tool will meet them: a child gives up root and asks whether SYNC
  // can be read. If it still can, the warning could not occur and the test has nothing to show.
  if (!datatest::InChild(datatest::DropRootIfAny, [&] {
         return std::string(access(Library("SYNC").c_str(), R_OK) == 0 ? "open" : "closed");
       }).starts_with("closed"))
    GTEST_SKIP() << "permissions do not bind this user";

  const ToolRun derive = Run({"derive", file}, "", {}, true);
  const ToolRun password = Run({"password", Library()}, "secret\n", {}, true);
  // lab.ini lies in the library's own folder, so that folder is closed only for this run; derive
  // and password replace files in SYNC and ASYNC.
  chmod(Library().c_str(), 0333);
  const ToolRun settings = Run({"settings", Library(), "ShowWrongCells=true"}, "", {}, true);
  // The permissions return before the first check, so no outcome of the checks leaves a folder
  // that cannot be listed.
  chmod(Library().c_str(), 0755);
  chmod(Library("SYNC").c_str(), 0755);
  chmod(Library("ASYNC").c_str(), 0755);
  EXPECT_EQ(settings.status, 0) << settings.err;
  EXPECT_TRUE(Has(settings.err, "Saved, durability not confirmed: File access denied"))
      << settings.err;
  EXPECT_TRUE(ReadLabSettings(Library()).settings.ShowWrongCells);
  EXPECT_EQ(derive.status, 0) << derive.err;
  EXPECT_TRUE(
      Has(derive.err, "warning: " + file + ": Saved, durability not confirmed: File access denied"))
      << derive.err;
  TriggerRecord record;
  LoadTriggerRecord(Library(), "SYNC\\10000.tgr", record);
  EXPECT_EQ(record.Answers.Formula.Str(), "nCQvnTQvCTnQ");

  EXPECT_EQ(password.status, 0) << password.err;
  EXPECT_TRUE(Has(password.err, "Saved, durability not confirmed: File access denied"))
      << password.err;
  EditorPasswordStore store(Library(), std::nullopt);
  store.LoadEditorPassword();
  EXPECT_TRUE(store.VerifyEditorPassword("secret"));
}

TEST_F(WorkbenchTool, AnEmptyPasswordIsRefused) {
  const std::string conf = m_tmp / "config/Quorvane/Quorvane.conf";
  // An empty line, one with a carriage return, and no line at all. The third has a message of its
  // own, so only its status is compared here.
  for (const char* input : {"\n", "\r\n", ""}) {
    const ToolRun password = Run({"password", Library()}, input);
    EXPECT_EQ(password.status, 2);
    const ToolRun fallback = Run({"default-password"}, input);
    EXPECT_EQ(fallback.status, 2);
    if (*input) {
      EXPECT_TRUE(Has(password.err, "must not be empty")) << password.err;
      EXPECT_TRUE(Has(fallback.err, "must not be empty")) << fallback.err;
    }
  }
  // The password file ends in .trg, a trigger in .tgr. Here it must not exist, and neither may the
  // settings file that default-password writes.
  EXPECT_FALSE(Exists(Library("ASYNC/10000.trg")));
  EXPECT_FALSE(Exists(conf));
}

// A NUL in a stored text is printed with the rest of the text: every line is
// whole, with its end, and the next does not run into it.
TEST_F(WorkbenchTool, NulInAStoredTextKeepsLinesWhole) {
  ASSERT_EQ(MakeTrigger("ASYNC", "T", "T", "0,1,1,0").status, 0);
  const std::string file = Library("ASYNC/10000.tgr");
  // Seven bytes: T, two NULs and long. The explicit length is needed, as a string made from the
  // literal alone would stop at the first NUL. Offset 0 is the name's cell.
  const std::string name("T\0\0long", 7);
  Plant(file, 0, name);
  const std::string shown = "T\\x00\\x00long";  // escaped, never cut short

  const ToolRun check = Run({"check", Library()});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_TRUE(Has(check.out, "ASYNC/10000.tgr: warning: head, name: \"" + shown + "\" is longer"))
      << check.out;
  EXPECT_TRUE(Has(check.out, "\n1 trigger checked: 0 inconsistencies, 1 warnings\n")) << check.out;

  const ToolRun show = Run({"show", file});
  EXPECT_EQ(show.status, 0);
  EXPECT_TRUE(Has(show.out, "Name: " + shown + "\nFile: ASYNC\\10000.tgr\n")) << show.out;

  // Two bytes, NUL and x, in row 1, where 0 was. The message quotes the cell and must still reach
  // its closing quote and newline.
  const std::string cell("\0x", 2);
  Plant(file, kFullTableOffset, cell);
  const ToolRun derive = Run({"derive", file});
  EXPECT_EQ(derive.status, 2);
  EXPECT_TRUE(Has(derive.err, "row 1 (TQ = 00): stored \"\\x00x\", expected")) << derive.err;
  EXPECT_TRUE(derive.err.ends_with("\"\n")) << derive.err;
}

struct BadFile {
  const char* name;
  std::string bytes;  // the file's content
  const char* message;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class WorkbenchToolBadFile : public WorkbenchTool, public testing::WithParamInterface<BadFile> {};

TEST_P(WorkbenchToolBadFile, ErrorNotCrash) {
  const std::string file = Library("SYNC/10000.tgr");
  WriteBytes(file, GetParam().bytes);
  for (const char* command : {"show", "derive", "check"}) {
    const ToolRun run = Run({command, file});
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_TRUE(Has(run.err, GetParam().message)) << command << ": " << run.err;
    EXPECT_EQ(ReadBytes(file), GetParam().bytes) << command;
  }
}

std::string RecordWithInputCount(int count) {
  // A record of the full size, all zero but for the input count at 1281, just before the full
  // table at 1282. The size passes, so the 7 itself must be refused; a trigger has at most three
  // inputs.
  std::string bytes(kTriggerRecordSize, '\0');
  bytes[1281] = char(count);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    , WorkbenchToolBadFile,
    testing::Values(BadFile{"Empty", "", "Read beyond end of file"},
                    BadFile{"OneByteShort", std::string(kTriggerRecordSize - 1, '\0'),
                            "Read beyond end of file"},
                    BadFile{"InputCount7", RecordWithInputCount(7), "Invalid trigger file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkbenchTool, MissingFilesAndCommands) {
  EXPECT_TRUE(Has(Run({"show", Library("SYNC/none.tgr")}).err, "File not found"));
  EXPECT_EQ(Run({"check", Library("nowhere")}).status, 2);
  EXPECT_EQ(Run({"frobnicate"}).status, 2);
  EXPECT_EQ(Run({}).status, 2);
  EXPECT_EQ(Run({"show"}).status, 2);
  EXPECT_EQ(Run({"show", "--bogus", "x"}).status, 2);
}

TEST_F(WorkbenchTool, PasswordGoesIntoTheLibraryHashed) {
  const ToolRun run = Run({"password", Library()}, "Secret Word\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string line = ReadBytes(Library("ASYNC/10000.trg"));
  EXPECT_TRUE(line.starts_with("QVH1$argon2id$")) << line;
  EXPECT_TRUE(line.ends_with("\r\n"));
  // The first letter is left out so that the search finds Secret and secret alike.
  EXPECT_FALSE(Has(line, "ecret"));
  EXPECT_FALSE(Has(run.out + run.err, "ecret"));

  // No fallback is given, so what verifies below can come only from the file. Letter case does not
  // matter in a password, hence SECRET word passes; secret alone is a different one.
  EditorPasswordStore store(Library(), std::nullopt);
  store.LoadEditorPassword();
  EXPECT_TRUE(store.VerifyEditorPassword("SECRET word"));
  EXPECT_FALSE(store.VerifyEditorPassword("secret"));
  EXPECT_TRUE(ListTriggers(Library(), "ASYNC").paths.empty());
}

TEST_F(WorkbenchTool, PasswordRefusedWithoutALineOrAFolder) {
  const ToolRun silent = Run({"password", Library()}, "");
  EXPECT_EQ(silent.status, 2);
  EXPECT_TRUE(Has(silent.err, "no password")) << silent.err;
  EXPECT_FALSE(Exists(Library("ASYNC/10000.trg")));

  std::filesystem::remove(Library("ASYNC"));
  const ToolRun run = Run({"password", Library()}, "secret\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.err, "no ASYNC folder")) << run.err;
}

// The setting as the settings file holds it, without the quotes around it.
std::optional<std::string> StoredSetting(const std::string& conf) {
  if (!Exists(conf)) return std::nullopt;
  const std::string text = ReadBytes(conf);
  const std::string key = "DefaultEditorPassword=";
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return std::nullopt;
  // Takes the text from after the equals sign to the end of the line. If the last line has no
  // newline, the count comes out far too large and substr stops at the end of the text.
  std::string value = text.substr(at + key.size(), text.find('\n', at) - at - key.size());
  if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

TEST_F(WorkbenchTool, DefaultPasswordGoesIntoTheSettingsHashed) {
  const std::string conf = m_tmp / "config/Quorvane/Quorvane.conf";
  const ToolRun capital = Run({"default-password"}, "Pass\n");
  EXPECT_EQ(capital.status, 2);
  EXPECT_TRUE(Has(capital.err, "lower case")) << capital.err;
  EXPECT_FALSE(StoredSetting(conf));

  const ToolRun run = Run({"default-password"}, "pass word\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::optional<std::string> setting = StoredSetting(conf);
  ASSERT_TRUE(setting);
  EXPECT_TRUE(setting->starts_with("QVH1$argon2id$")) << *setting;
  EXPECT_FALSE(Has(ReadBytes(conf), "pass word"));

  EditorPasswordStore store(Library(), setting);  // no password file: the setting holds
  store.LoadEditorPassword();
  EXPECT_TRUE(store.VerifyEditorPassword("Pass Word"));
  EXPECT_FALSE(store.VerifyEditorPassword("pass"));
}

constexpr const char* kVariantsOff =
    "Variants/Enabled=false\nVariants/Group=SYNC\nVariants/Inputs=3\nVariants/Key=\n";
// The order of the lines is part of what is tested: the whole output is compared, so a new setting
// must be added here at its place.
const std::string kDefaultListing =
    std::string(
        "AcceptEquivalentAnswers=false\nShowWrongCells=false\nExamplesEnabled=true\n"
        "ExplainMistakes=true\nAskStudentName=false\n") +
    kVariantsOff;

TEST_F(WorkbenchTool, SettingsPrintedSetAndReadBack) {
  const ToolRun none = Run({"settings", Library()});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, kDefaultListing);
  EXPECT_FALSE(Exists(Library("lab.ini")));

  // Neither Theme nor [Other] belongs to the tool. They must survive, and the new keys go to the
  // end of [General], before [Other], not to the end of the file. TRUE is taken and written as
  // true.
  WriteBytes(Library("lab.ini"), "[General]\nTheme=dark\n[Other]\nx=1\n");
  const ToolRun set =
      Run({"settings", Library(), "AcceptEquivalentAnswers=TRUE", "ExamplesEnabled=false"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_TRUE(Has(set.out, "lab.ini: saved")) << set.out;
  EXPECT_EQ(ReadBytes(Library("lab.ini")),
            "[General]\nTheme=dark\nAcceptEquivalentAnswers=true\nExamplesEnabled=false\n"
            "[Other]\nx=1\n");
  const LabSettingsReading reading = ReadLabSettings(Library());
  EXPECT_EQ(reading.settings, (LabSettings{true, false, false, true, false, {}}));

  // One key changed, the others as the file has them.
  ASSERT_EQ(Run({"settings", Library(), "ShowWrongCells=true"}).status, 0);
  EXPECT_EQ(Run({"settings", Library()}).out,
            "AcceptEquivalentAnswers=true\nShowWrongCells=true\nExamplesEnabled=false\n"
            "ExplainMistakes=true\nAskStudentName=false\n" +
                std::string(kVariantsOff));
  ASSERT_EQ(Run({"settings", Library(), "ExplainMistakes=false"}).status, 0);
  EXPECT_FALSE(ReadLabSettings(Library()).settings.ExplainMistakes);
}

TEST_F(WorkbenchTool, SettingsRefusedChangeNothing) {
  WriteBytes(Library("lab.ini"), "[General]\nShowWrongCells=true\n");
  // In turn: a value that is neither true nor false, no equals sign, a key the tool does not know,
  // a key in the wrong letter case, and one key given twice. The last would be valid pair by pair,
  // so the list is judged as a whole before anything is written.
  for (const std::vector<std::string>& pairs :
       std::vector<std::vector<std::string>>{{"ShowWrongCells=maybe"},
                                             {"ShowWrongCells"},
                                             {"Theme=dark"},
                                             {"showwrongcells=true"},
                                             {"ExamplesEnabled=false", "ExamplesEnabled=true"}}) {
    std::vector<std::string> arguments = {"settings", Library()};
    arguments.insert(arguments.end(), pairs.begin(), pairs.end());
    const ToolRun run = Run(arguments);
    EXPECT_EQ(run.status, 2) << pairs[0];
    EXPECT_TRUE(Has(run.err, "nothing was changed")) << run.err;
    EXPECT_EQ(ReadBytes(Library("lab.ini")), "[General]\nShowWrongCells=true\n");
  }
  EXPECT_EQ(Run({"settings"}).status, 2);
  EXPECT_EQ(Run({"settings", Library("nowhere")}).status, 2);
  EXPECT_EQ(Run({"settings", Library("SYNC")}).status, 2);  // no library
}

// The tool takes a value exactly when lab.ini's reader takes it in the file
// (letter case, spaces around it), and what it writes reads back as that line
// does; a key of [Variants] is tried among the others a lab gives.
TEST_F(WorkbenchTool, SettingsTakeTheValuesTheFileReaderTakes) {
  const std::map<LabValueKind, std::vector<std::string>> tried = {
      {LabValueKind::Boolean, {"true", "FALSE", " tRuE\t", "yes", "1", ""}},
      {LabValueKind::Group, {"SYNC", "sync", " Async ", "SYN", ""}},
      {LabValueKind::InputCount, {"1", "3", "002", " 2", "+2", "4", "0", "two", ""}},
      {LabValueKind::Text, {"k", " two words ", "", std::string(201, 'k')}},
  };
  for (const LabSettingKey& entry : kLabSettingKeys) {
    // at() throws when a kind has no entry in the table, so a new kind of setting cannot go
    // untried.
    for (const std::string& value : tried.at(entry.kind)) {
      std::map<LabKey, std::string> given;
      // A [Variants] key is judged together with its neighbours. The group is ASYNC because one
      // input is refused for SYNC, and a key text is given so that an empty one is tried only when
      // it is the value under test.
      if (entry.section == LabSection::Variants)
        given = {{LabKey::VariantsGroup, "ASYNC"}, {LabKey::VariantsKey, "k"}};
      given[entry.key] = value;
      // The same map fills the file and the argument list, so the reader and the tool judge the
      // same values. Keys are grouped by section because a file needs them under their header,
      // while an argument carries the section in its name.
      std::string file;
      std::vector<std::string> arguments = {"settings", Library()};
      for (LabSection section : {LabSection::General, LabSection::Variants}) {
        file += "[" + std::string(SectionName(section)) + "]\n";
        for (const auto& [key, text] : given) {
          if (KeyOf(key).section != section) continue;
          file += std::string(KeyOf(key).name) + "=" + text + "\n";
          arguments.push_back(QualifiedName(key) + "=" + text);
        }
      }
      const std::string pair = QualifiedName(entry.key) + "=" + value;
      const LabSettingsReading reader = ParseLabSettings(file, "lab.ini");
      // Values from the round before would be kept by the tool and blur the comparison, so each
      // run starts without a file.
      std::remove(Library("lab.ini").c_str());
      const ToolRun run = Run(arguments);
      if (reader.problem.empty()) {
        EXPECT_EQ(run.status, 0) << pair << ": " << run.err;
        EXPECT_EQ(ReadLabSettings(Library()).settings, reader.settings) << pair;
      } else {
        // The status is not pinned: a bad argument gives 2, a pair that would leave a file the
        // reader refuses gives 1.
        EXPECT_NE(run.status, 0) << pair << " is refused as the reader refuses it";
        EXPECT_FALSE(Exists(Library("lab.ini"))) << pair;
      }
    }
  }
}

TEST_F(WorkbenchTool, SettingsOfABadFileAreTheDefaultsAndSaid) {
  WriteBytes(Library("lab.ini"), "[General]\nAcceptEquivalentAnswers=true\nShowWrongCells=maybe\n");
  const ToolRun run = Run({"settings", Library()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, kDefaultListing);
  EXPECT_TRUE(Has(run.err, "line 3: ShowWrongCells must be true or false")) << run.err;
  // Setting another key would keep the bad line: refused, the file as it was;
  // setting the bad key mends it.
  const std::string before = ReadBytes(Library("lab.ini"));
  const ToolRun other = Run({"settings", Library(), "ExamplesEnabled=false"});
  EXPECT_EQ(other.status, 1);
  EXPECT_TRUE(Has(other.err, "ShowWrongCells must be true or false")) << other.err;
  EXPECT_TRUE(Has(other.err, "nothing was changed")) << other.err;
  EXPECT_EQ(ReadBytes(Library("lab.ini")), before);
  ASSERT_EQ(Run({"settings", Library(), "ShowWrongCells=false"}).status, 0);
  EXPECT_EQ(ReadLabSettings(Library()).settings, (LabSettings{true, false, true, true, false, {}}));
}

TEST_F(WorkbenchTool, VariantsListTheAnswerKeyOfAClass) {
  // All four go in one run, since enabling variants with an empty key is refused.
  ASSERT_EQ(Run({"settings", Library(), "Variants/Enabled=true", "Variants/Group=SYNC",
                 "Variants/Inputs=3", "Variants/Key=kafedra-2026"})
                .status,
            0);
  const ToolRun run = Run({"variants", Library(), "--count", "30"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("SYNC, 3 inputs: 20 distinct variants\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "numbers above 20 repeat")) << run.out;
  // The pinned variant 17 of this key, and 37 = 17 again past the pool.
  EXPECT_TRUE(Has(run.out, "17      В17   C,A,B   0,1,0,1,0,1,0,1,0,0,0,1,1,0,1,1  ")) << run.out;
  // The eight cells with C = 0 hold. With C = 1, A and B = 00 give 0,0, 01 holds with 0,1, 10
  // toggles with 1,0 and 11 sets with 1,1. nCQ, BQ and CAnQ together cover exactly those ones.
  const ToolRun csv = Run({"variants", Library(), "--from", "17", "--count", "1", "--csv"});
  EXPECT_EQ(csv.out,
            "number,name,inputs,full,formula\r\n17,\"В17\",\"C,A,B\","
            "\"0,1,0,1,0,1,0,1,0,0,0,1,1,0,1,1\",\"nCQvBQvCAnQ\"\r\n");
  const ToolRun again = Run({"variants", Library(), "--from", "37", "--count", "1", "--csv"});
  // Cuts off the number and the name, which differ between 17 and 37, and keeps inputs, table and
  // formula. With 20 variants, 37 - 20 = 17.
  auto answers = [](const std::string& out) { return out.substr(out.find("\"C,A,B\"")); };
  EXPECT_EQ(answers(again.out), answers(csv.out));

  const ToolRun cards = Run({"variants", Library(), "--from", "17", "--count", "1", "--cards"});
  ASSERT_EQ(cards.status, 0);
  EXPECT_TRUE(Has(cards.out,
                  "При C = 0 — хранение; при C = 1:\nA = 0, B = 0: Q(t+1) = 0 — "
                  "установка 0\n"))
      << cards.out;
  EXPECT_FALSE(Has(cards.out, "nCQvBQvCAnQ")) << "a card gives no answer";
}

TEST_F(WorkbenchTool, VariantsWrittenLoadAndHashAsInMemory) {
  ASSERT_EQ(Run({"settings", Library(), "Variants/Enabled=true", "Variants/Group=ASYNC",
                 "Variants/Inputs=2", "Variants/Key=k"})
                .status,
            0);
  const std::string mine = Library("../mine");
  ASSERT_EQ(Run({"variants", Library(), "--count", "3", "--write", mine}).status, 0);
  const VariantSet set("k", {false, 2});
  for (int k = 1; k <= 3; ++k) {
    const std::string stored = "ASYNC\\" + std::to_string(k) + ".tgr";
    TriggerRecord loaded;
    const std::string hash = LoadHashedTriggerRecord(mine, stored, loaded);
    const TriggerRecord made = set.Record(k);
    // Hashes the record's raw bytes in memory and compares with the hash taken while loading. They
    // agree only if the structure has the file's layout byte for byte, unused bytes included.
    EXPECT_EQ(hash, RecordHash({reinterpret_cast<const char*>(&made), sizeof made})) << k;
  }
  EXPECT_EQ(Run({"check", mine}).status, 0);
  // Never replacing: a second write leaves the files and says so.
  const ToolRun again = Run({"variants", Library(), "--count", "1", "--write", mine});
  EXPECT_EQ(again.status, 2);
  EXPECT_TRUE(Has(again.out, "already there")) << again.out;
  EXPECT_EQ(Run({"variants", Library(), "--write", Library()}).status, 2) << "not the lab's own";
}

TEST_F(WorkbenchTool, VariantsOfABadGroupAreRefusedAndSaid) {
  struct Case {
    std::string lines;
    const char* said;
  };
  const Case cases[] = {
      {"Enabled=true\nInputs=7\nKey=k\n", "Inputs must be"},
      {"Enabled=true\nGroup=FOO\nKey=k\n", "Group must be SYNC or ASYNC"},
      {"Enabled=true\nGroup=SYNC\nInputs=1\nKey=k\n", "2 or 3 for SYNC"},
      {"Enabled=true\nKey=\n", "Key is empty"},
      {"Enabled=true\nKey=" + std::string(10000, 'k') + "\n", "Key is 10000 bytes"},
      {"Enabled=true\nGroup=SYNC\nGroup=ASYNC\nKey=k\n", "Group is given a second time"},
  };
  for (const Case& c : cases) {
    WriteBytes(Library("lab.ini"), "[General]\nShowWrongCells=true\n[Variants]\n" + c.lines);
    const ToolRun run = Run({"variants", Library()});
    EXPECT_EQ(run.status, 1) << c.said;
    EXPECT_TRUE(Has(run.err, c.said)) << run.err;
    // The two sections fail apart: a bad [Variants] leaves ShowWrongCells=true in force, while the
    // variants fall back to disabled.
    const ToolRun settings = Run({"settings", Library()});
    EXPECT_EQ(settings.status, 1);
    EXPECT_TRUE(Has(settings.out, "ShowWrongCells=true\n")) << "[General] holds";
    EXPECT_TRUE(Has(settings.out, "Variants/Enabled=false\n")) << settings.out;
  }
  WriteBytes(Library("lab.ini"), "[General]\nShowWrongCells=true\n");
  EXPECT_TRUE(Has(Run({"variants", Library()}).err, "gives no variants"));
  const ToolRun refused = Run({"settings", Library(), "Variants/Enabled=true"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(Has(refused.err, "Key is empty")) << refused.err;
  EXPECT_EQ(ReadBytes(Library("lab.ini")), "[General]\nShowWrongCells=true\n");
}

// The rows of a CSV output, the header first.
std::vector<std::string> Lines(const std::string& csv) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < csv.size();) {
    // find gives npos when the last row has no line end; substr then takes the rest and `at` jumps
    // to the end, so the loop stops. A final CRLF adds no empty row.
    const std::size_t end = csv.find("\r\n", at);
    lines.push_back(csv.substr(at, end - at));
    at = end == std::string::npos ? csv.size() : end + 2;
  }
  return lines;
}

std::string Comment(const std::string& stage, const std::string& record,
                    const std::string& file = "ASYNC\\10000.tgr") {
  return "program=Quorvane\nversion=1.0\ntrigger=RS\ngroup=ASYNC\nfile=" + file +
         "\nrecord=" + record + "\nstage=" + stage + "\ncomplete=" + (stage == "8" ? "yes" : "no") +
         "\nexported=2026-12-22T08:00:00+03:00\n";
}

// The last three columns are empty for a hand-in without a tally, which is why many rows below end
// in three commas after the time, one before each column.
constexpr const char* kHeader =
    "file,trigger,group,stage,complete,example,exported,attempts,errors,seconds";

// Hand-ins are read in the time zone three hours east of UTC unless told otherwise.
constexpr const char* kEast3 = "UTC-3";

TEST_F(WorkbenchTool, HandinsListsThePile) {
  MakeFolder(m_tmp / "pile");
  MakeFolder(m_tmp / "pile/inner");
  const std::string pile = m_tmp / "pile";
  WriteBytes(pile + "/b.JPG", datatest::Jpeg(Comment("3", "x")));
  WriteBytes(pile + "/a.jpeg", datatest::Jpeg(Comment("example", "x")));
  WriteBytes(pile + "/inner/c.jpg", datatest::Jpeg(Comment("8", "x")));
  WriteBytes(pile + "/notes.txt", "not listed from a folder");
  WriteBytes(m_tmp / "named", datatest::Jpeg(Comment("0", "")));

  ToolRun run = Run({"handins", "--csv", pile, m_tmp / "named"}, "", {{"TZ", kEast3}});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string t = ",2026-12-22T08:00:00+03:00";
  // Rows are sorted by path, not by the order of the arguments: named comes before pile although
  // it was given last. notes.txt counts as one of the 4 files without a row, and inner is neither
  // read nor counted until --recursive is given.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                kHeader,
                                m_tmp / "named,RS,ASYNC,0,no,no" + t + ",,,",
                                pile + "/a.jpeg,RS,ASYNC,example,no,yes" + t + ",,,",
                                pile + "/b.JPG,RS,ASYNC,3,no,no" + t + ",,,",
                            }));
  // CSV stays a table; what it leaves out is counted on standard error.
  EXPECT_TRUE(Has(run.err, "4 files: 0 complete, 1 example, 0 no record, 1 other file\n"))
      << run.err;
  run = Run({"handins", "--csv", "--recursive", pile}, "", {{"TZ", kEast3}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out).size(), 4u) << run.out;
  EXPECT_EQ(Lines(run.out)[3], pile + "/inner/c.jpg,RS,ASYNC,8,yes,no" + t + ",,,");

  // The table: a header, one aligned row per file, and the count.
  run = Run({"handins", pile + "/b.JPG"}, "", {{"TZ", kEast3}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("file")) << run.out;
  EXPECT_TRUE(Has(run.out,
                  "RS       ASYNC  3      no        no       2026-12-22 08:00:00 +03:00\n"
                  "1 file: 0 complete, 0 examples, 0 no record, 0 other files\n"))
      << run.out;
}

// A hand-in with the tally: attempts in the table, all three in CSV; older ones
// and damaged fields empty.
TEST_F(WorkbenchTool, HandinsWithTheTally) {
  MakeFolder(m_tmp / "tally");
  const std::string pile = m_tmp / "tally";
  WriteBytes(pile + "/new.jpg",
             datatest::Jpeg(Comment("3", "x") +
                            "attempts=1 4 2 0 0 0 0\nerrors=0 7 3 0 0 0 0\nseconds=30 600 "
                            "95 0 0 0 0\n"));
  WriteBytes(pile + "/old.jpg", datatest::Jpeg(Comment("3", "x")));
  // Two numbers instead of seven, and a negative one. Each damaged field becomes empty by itself,
  // as does the missing one; the row and its status stay.
  WriteBytes(pile + "/odd.jpg",
             datatest::Jpeg(Comment("3", "x") + "attempts=1 2\nerrors=-1 0 0 0 0 0 0\n"));
  ToolRun run = Run({"handins", "--csv", pile}, "", {{"TZ", kEast3}});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string t = ",2026-12-22T08:00:00+03:00";
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                kHeader,
                                pile + "/new.jpg,RS,ASYNC,3,no,no" + t +
                                    ",1 4 2 0 0 0 0,0 7 3 0 0 0 0,30 600 95 0 0 0 0",
                                pile + "/odd.jpg,RS,ASYNC,3,no,no" + t + ",,,",
                                pile + "/old.jpg,RS,ASYNC,3,no,no" + t + ",,,",
                            }));
  run = Run({"handins", pile + "/new.jpg"}, "", {{"TZ", kEast3}});
  ASSERT_EQ(run.status, 0) << run.err;
  // The time is 26 characters wide and two spaces follow, so the heading's 8 letters need 20
  // spaces to reach the next column.
  EXPECT_TRUE(Has(run.out, "exported" + std::string(20, ' ') + "attempts\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "2026-12-22 08:00:00 +03:00  1 4 2 0 0 0 0\n")) << run.out;
  EXPECT_FALSE(Has(run.out, "30 600")) << run.out;
}

// A folder gives every file that begins as a JPEG does, whatever its name or
// its name's encoding; every other file is counted, anything that is no
// regular file named: nothing is dropped unsaid.
TEST_F(WorkbenchTool, HandinsFindsFilesByWhatTheyAre) {
  MakeFolder(m_tmp / "mixed");
  MakeFolder(m_tmp / "mixed/later");
  const std::string mixed = m_tmp / "mixed";
  // These bytes are not valid UTF-8. The file must open under exactly these bytes, while the
  // output shows them as \xc7 and so on.
  const std::string cp1251 = "\xC7\xE0\xE4\xE0\xED\xE8\xE5.jpg";     // Задание.jpg
  WriteBytes(mixed + "/Иванов", datatest::Jpeg(Comment("8", "x")));  // exported, no extension
  WriteBytes(mixed + "/" + cp1251, datatest::Jpeg(Comment("5", "x")));
  WriteBytes(mixed + "/photo.jpg", datatest::Jpeg("a camera's own comment"));
  WriteBytes(mixed + "/shot.png", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'));
  WriteBytes(mixed + "/readme.txt", "the marks are due on Friday");
  WriteBytes(mixed + "/later/e.jpg", datatest::Jpeg(Comment("example", "x")));
  ASSERT_EQ(mkfifo((mixed + "/pipe").c_str(), 0644), 0);  // never opened: it would hang
  ASSERT_EQ(symlink("nowhere", (mixed + "/dangling").c_str()), 0);

  // Read six hours west of the student: the time follows the reader. A FIFO
  // and a dangling link are said, not passed over, and make the status 2.
  ToolRun run = Run({"handins", mixed}, "", {{"TZ", "UTC+3"}});
  // 08:00 at +03:00 is 05:00 UTC, which is 02:00 at -03:00, the time in the rows below.
  EXPECT_EQ(run.status, 2) << run.err;
  // Each line: the file, the padding of its column, the rest.
  const std::pair<std::string, std::string> table[] = {
      {"file", "trigger  group  stage               complete  example  exported" +
                   std::string(20, ' ') + "attempts"},
      {mixed + "/dangling", "File not found"},
      {mixed + "/photo.jpg", "no record"},
      {mixed + "/pipe", "not a regular file"},
      {mixed + "/\\xc7\\xe0\\xe4\\xe0\\xed\\xe8\\xe5.jpg",
       "RS       ASYNC  5                   no        no       2026-12-22 02:00:00 -03:00"},
      {mixed + "/Иванов",
       "RS       ASYNC  done                yes       no       2026-12-22 02:00:00 -03:00"},
      {"7 files: 1 complete, 0 examples, 1 no record, 2 other files, 2 unreadable", ""},
  };
  // `at` walks through the output one line at a time. The order is that of the raw bytes: C7 comes
  // after the Latin letters and before D0, the first byte of И. Sorting by the escaped text would
  // put that name first, as a backslash is less than d.
  std::size_t at = 0;
  for (const auto& [file, rest] : table) {
    const std::size_t end = run.out.find('\n', at);
    ASSERT_NE(end, std::string::npos) << run.out;
    const std::string line = run.out.substr(at, end - at);
    at = end + 1;
    EXPECT_TRUE(line.starts_with(file) && line.ends_with(rest)) << line;
    if (!rest.empty()) {
      // Only spaces may lie between the name and the rest: the first other character after the
      // name must be where the rest begins. The width of the column is left open, since it depends
      // on the temporary folder's path.
      EXPECT_EQ(line.find_first_not_of(' ', file.size()), line.size() - rest.size()) << line;
    }
  }
  EXPECT_EQ(at, run.out.size()) << run.out;
  EXPECT_FALSE(Has(run.out, "later")) << run.out;

  // CSV keeps the stage's number; the sub-folder adds its example.
  run = Run({"handins", "--csv", "--recursive", mixed}, "", {{"TZ", kEast3}});
  EXPECT_EQ(run.status, 2) << run.err;
  const std::string t = ",2026-12-22T08:00:00+03:00";
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                kHeader,
                mixed + "/dangling,,,File not found,,,,,,",
                mixed + "/later/e.jpg,RS,ASYNC,example,no,yes" + t + ",,,",
                mixed + "/photo.jpg,,,no record,,,,,,",
                mixed + "/pipe,,,not a regular file,,,,,,",
                mixed + "/\\xc7\\xe0\\xe4\\xe0\\xed\\xe8\\xe5.jpg,RS,ASYNC,5,no,no" + t + ",,,",
                mixed + "/Иванов,RS,ASYNC,8,yes,no" + t + ",,,",
            }));
  EXPECT_TRUE(
      Has(run.err, "8 files: 1 complete, 1 example, 1 no record, 2 other files, 2 unreadable"))
      << run.err;

  // The same names given one by one: every byte of them reaches the file.
  run = Run({"handins", "--csv", mixed + "/" + cp1251, mixed + "/shot.png", mixed + "/pipe"}, "",
            {{"TZ", kEast3}});
  // A file named on the command line gets a row even when it is no JPEG, where a folder would only
  // count it. The PNG alone would leave the status at 0; the pipe makes it 2.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                kHeader,
                mixed + "/pipe,,,not a regular file,,,,,,",
                mixed + "/shot.png,,,not a JPEG,,,,,,",
                mixed + "/\\xc7\\xe0\\xe4\\xe0\\xed\\xe8\\xe5.jpg,RS,ASYNC,5,no,no" + t + ",,,",
            }));
  EXPECT_TRUE(
      Has(run.err, "3 files: 0 complete, 0 examples, 0 no record, 1 other file, 1 unreadable"))
      << run.err;
}

// Every kind of file a pile may hold is a row or counted; only an unreadable
// one makes the status other than 0.
TEST_F(WorkbenchTool, HandinsBadFiles) {
  MakeFolder(m_tmp / "bad");
  const std::string bad = m_tmp / "bad";
  const std::string whole = datatest::Jpeg(Comment("3", "x"));
  WriteBytes(bad + "/empty.jpg", "");
  // Cut after the comment, so the record survives with the picture incomplete; the 40 bytes of the
  // next file end too early for a record.
  WriteBytes(bad + "/truncated.jpg", whole.substr(0, whole.size() / 2 > 200 ? 200 : 100));
  WriteBytes(bad + "/cut-comment.jpg", whole.substr(0, 40));
  // 65533 bytes is the longest comment a JPEG segment holds: its two-byte length, at most 65535,
  // counts itself.
  WriteBytes(bad + "/garbage-comment.jpg", datatest::Jpeg(std::string(65533, '\x9C')));
  WriteBytes(bad + "/picture.jpg", "\x89PNG\r\n\x1a\n" + std::string(200, '\0'));
  WriteBytes(bad + "/plain.jpg", std::string("\xFF\xD8") + datatest::kJfif + datatest::kTables +
                                     datatest::kScanHeader + datatest::kImage);
  ToolRun run = Run({"handins", "--csv", bad}, "", {{"TZ", kEast3}});
  ASSERT_EQ(run.status, 0) << run.err;
  // empty.jpg and picture.jpg have no row: they do not begin as a JPEG, whatever the extension
  // says, and are the 2 other files. With 3 lacking a record and the truncated one, that is all 6.
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                kHeader,
                bad + "/cut-comment.jpg,,,no record,,,,,,",
                bad + "/garbage-comment.jpg,,,no record,,,,,,",
                bad + "/plain.jpg,,,no record,,,,,,",
                bad + "/truncated.jpg,RS,ASYNC,3,no,no,2026-12-22T08:00:00+03:00,,,",
            }));
  EXPECT_TRUE(Has(run.err, "6 files: 0 complete, 0 examples, 3 no record, 2 other files"))
      << run.err;

  run = Run({"handins", "--csv", bad + "/empty.jpg", m_tmp / "gone.jpg"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.out, "/gone.jpg,,,File not found,,,,,,")) << run.out;
  EXPECT_TRUE(Has(run.out, "/empty.jpg,,,not a JPEG,,,,,,")) << run.out;

  // A folder that cannot be read is said, not passed over.
  if (geteuid() != 0) {
    MakeFolder(m_tmp / "closed");
    chmod((m_tmp / "closed").c_str(), 0);
    run = Run({"handins", "--csv", m_tmp / "closed"});
    chmod((m_tmp / "closed").c_str(), 0755);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.out, "/closed,,,File access denied,,,,,,")) << run.out;
  }
}

TEST_F(WorkbenchTool, HandinsFolderOfTenThousand) {
  MakeFolder(m_tmp / "many");
  const std::string jpeg = datatest::Jpeg(Comment("5", "x"));
  for (int k = 0; k < 10000; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05d.jpg", k);
    // Every tenth file is no JPEG: junk when k is a multiple of 20, empty at the other tens. That
    // leaves 9000 rows, 9001 with the header, and 1000 others. The first row is 00001, as 00000 is
    // junk.
    WriteBytes(m_tmp / "many" + name, k % 10 ? jpeg : std::string(k % 20 ? "" : "junk"));
  }
  const ToolRun run = Run({"handins", "--csv", m_tmp / "many"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 9001u);
  EXPECT_TRUE(Has(lines[1], "/00001.jpg,RS,ASYNC,5,")) << lines[1];
  EXPECT_TRUE(Has(lines[9000], "/09999.jpg,RS,ASYNC,5,")) << lines[9000];
  EXPECT_TRUE(Has(run.err, "10000 files: 0 complete, 0 examples, 0 no record, 1000 other files"))
      << run.err;
}

// A doctored comment's huge values are cut when read, so neither the memory
// nor the output grows with them.
TEST_F(WorkbenchTool, HandinsCutLongFields) {
  MakeFolder(m_tmp / "long");
  std::string wide = "x";  // then two-byte letters: byte 1024 falls inside one
  while (wide.size() < 30000) wide += "Ж";
  std::string comment = "program=Quorvane\ntrigger=" + wide + "\nstage=3\nexported=" + wide;
  // Fills the comment to exactly 65533 bytes, the longest possible; 7 is the length of the newline
  // and group= before the letters.
  comment += "\ngroup=" + std::string(65533 - comment.size() - 7, 'G');
  const std::string jpeg = datatest::Jpeg(comment);
  for (int k = 0; k < 200; ++k)
    WriteBytes(m_tmp / "long" + ("/" + std::to_string(k) + ".jpg"), jpeg);
  const ToolRun run = Run({"handins", "--csv", m_tmp / "long"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 201u);
  // The limit is 1024 bytes, but x and 511 letters of two bytes make 1023, and the next letter
  // would end at 1025. It is dropped whole, then the ellipsis follows. The G field has one-byte
  // letters and keeps all 1024.
  const std::string cut = wide.substr(0, 1023) + "…";
  EXPECT_TRUE(Has(lines[1], "," + cut + "," + std::string(1024, 'G') + "…,3,,no," + cut))
      << lines[1].substr(0, 200);
  for (const std::string& line : lines) EXPECT_LT(line.size(), 4u * 1024) << line.substr(0, 80);
}

TEST_F(WorkbenchTool, HandinsAgainstTheLibrary) {
  ASSERT_EQ(MakeTrigger("ASYNC", "RS", "S,R", kRsFull).status, 0);
  TriggerRecord record;
  const std::string hash = LoadHashedTriggerRecord(Library(), "ASYNC\\10000.tgr", record);
  MakeFolder(m_tmp / "in");
  const std::string in = m_tmp / "in";
  WriteBytes(in + "/1-same.jpg", datatest::Jpeg(Comment("3", hash)));
  WriteBytes(in + "/2-other.jpg", datatest::Jpeg(Comment("3", std::string(64, '0'))));
  WriteBytes(in + "/3-gone.jpg", datatest::Jpeg(Comment("3", hash, "ASYNC\\10009.tgr")));
  // A stored path from a student's file never leads outside the group folders.
  WriteBytes(in + "/4-escape.jpg",
             datatest::Jpeg(Comment("3", hash, "ASYNC\\..\\ASYNC\\10000.tgr")));
  WriteBytes(in + "/5-stage0.jpg", datatest::Jpeg(Comment("0", "", "")));
  const ToolRun run = Run({"handins", "--csv", "--library", Library(), in});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[0], std::string(kHeader) + ",library");
  // 4-escape carries the right hash and its path would lead to the right file, yet the way through
  // .. is enough to refuse it. Stage 0 names no file, so its column stays empty. None of these
  // findings is an error: the status is 0.
  const char* expected[] = {"matches", "changed", "not in the library", "not in the library", ""};
  for (int k = 0; k < 5; ++k)
    EXPECT_TRUE(lines[k + 1].ends_with(std::string(",") + expected[k])) << lines[k + 1];
  EXPECT_EQ(Run({"handins", "--library", m_tmp / "nowhere", in}).status, 2);
}

// What a student typed reaches neither the terminal as a control sequence nor
// a spreadsheet as a formula.
TEST_F(WorkbenchTool, HandinsTextIsSafeToOpen) {
  // The first equals sign ends the key, so the value itself starts with the second. In CSV it gets
  // an apostrophe in front, which makes a spreadsheet show text; its quotes are doubled, and the
  // escape and bell bytes come out as \x1b and \x07.
  const std::string comment =
      "program=Quorvane\ntrigger==HYPERLINK(\"x\"),\x1b[2J\ngroup=\x07SYNC\nstage=3\n";
  WriteBytes(m_tmp / "odd.jpg", datatest::Jpeg(comment));
  ToolRun run = Run({"handins", "--csv", m_tmp / "odd.jpg"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, ",\"'=HYPERLINK(\"\"x\"\"),\\x1b[2J\",\\x07SYNC,3,")) << run.out;
  run = Run({"handins", m_tmp / "odd.jpg"});
  EXPECT_FALSE(Has(run.out, "\x1b")) << run.out;
  EXPECT_FALSE(Has(run.out, "\x07")) << run.out;
}

// Runs the tool once per argument list, all at the same moment; gives each exit status.
std::vector<int> RunAtOnce(const std::vector<std::vector<std::string>>& runs,
                           const std::string& home) {
  std::vector<pid_t> children;
  int gate[2];
  if (pipe(gate) != 0) return {};
  for (const std::vector<std::string>& arguments : runs) {
    const pid_t child = fork();
    if (child == 0) {
      // The child must give up its copy of the writing end. End of file comes only when no process
      // holds one, so a copy kept here would leave it waiting for ever.
      close(gate[1]);
      char go;
      // Every child waits here until all are made.
      if (read(gate[0], &go, 1) < 0) _exit(126);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      setenv("HOME", home.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
      // execv takes pointers that are not const but does not write through them. They point into
      // kTool and `arguments`, which live until the program is replaced; the list must end with a
      // null pointer.
      std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(kTool.c_str(), argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and buffered output that fork
      // copied from the parent.
      _exit(127);
    }
    children.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);  // end of file: they all go
  std::vector<int> statuses;
  // Waiting in the order of the list keeps each status at the index of its run, whichever child
  // ends first. A signal is told as 128 plus its number, in the manner of a shell.
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  return statuses;
}

// Sixteen teachers' machines change one lab.ini at the same moment, several of
// them the same key: every change is kept, and so is every other line.
TEST_F(WorkbenchTool, SettingsSixteenWritersAtOnceKeepEveryChange) {
  const char* const keys[] = {"AcceptEquivalentAnswers", "ShowWrongCells", "ExamplesEnabled"};
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteBytes(Library("lab.ini"),
               "; room 204\n[General]\nTheme=dark\nAcceptEquivalentAnswers=false\n"
               "ExamplesEnabled=true\n");
    std::vector<std::vector<std::string>> runs;
    // Key 0 is set by one writer alone, keys 1 and 2 by several each.
    for (int k = 0; k < 16; ++k) {
      // k = 0 alone sets the first key. Of the others, the seven even ones set ShowWrongCells=true
      // and the eight odd ones ExamplesEnabled=false. Each value differs from the starting one, so
      // a change lost to another writer shows in the settings read back.
      const int key = k == 0 ? 0 : 1 + k % 2;
      runs.push_back(
          {"settings", Library(), std::string(keys[key]) + (key == 2 ? "=false" : "=true")});
    }
    const std::vector<int> statuses = RunAtOnce(runs, m_tmp.path());
    EXPECT_EQ(statuses, std::vector<int>(16, 0));
    const LabSettingsReading reading = ReadLabSettings(Library());
    EXPECT_TRUE(reading.problem.empty()) << reading.problem.English();
    EXPECT_EQ(reading.settings, (LabSettings{true, true, false, true, false, {}}));
    const std::string text = ReadBytes(Library("lab.ini"));
    EXPECT_TRUE(Has(text, "; room 204\n[General]\nTheme=dark\n")) << text;
  }
  EXPECT_EQ(datatest::Entries(Library()), (std::vector<std::string>{"ASYNC", "SYNC", "lab.ini"}));
}

// A change that would make the file one the program refuses: said, exit 1, the
// file as it was (65,522 bytes grow past the 64 KiB the program reads).
TEST_F(WorkbenchTool, SettingsRewriteThatCouldNotBeReadIsRefused) {
  // Comment lines of at most 63 bytes fill the file, and the two lines after the loop fix the
  // length and the final newline. The new line AcceptEquivalentAnswers=true takes 29 bytes with
  // its newline: 65522 + 29 = 65551, which is 15 more than 65536.
  std::string big = "[General]\nExamplesEnabled=true\n";
  while (big.size() < 65522)
    big += "; " + std::string(std::min<std::size_t>(60, 65522 - big.size() - 3), 'x') + "\n";
  big.resize(65522);
  big.back() = '\n';
  WriteBytes(Library("lab.ini"), big);
  ASSERT_TRUE(ReadLabSettings(Library()).problem.empty());
  const ToolRun run = Run({"settings", Library(), "AcceptEquivalentAnswers=true"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_TRUE(Has(run.err, "larger than 64 KiB")) << run.err;
  EXPECT_TRUE(Has(run.err, "nothing was changed")) << run.err;
  EXPECT_FALSE(Has(run.out, "saved")) << run.out;
  EXPECT_EQ(ReadBytes(Library("lab.ini")), big);
  EXPECT_TRUE(ReadLabSettings(Library()).problem.empty());
}

// Under a file size limit (prlimit --fsize) the write fails and is said; the
// signal does not kill the tool, and no temporary file is left.
TEST_F(WorkbenchTool, SettingsUnderAFileSizeLimitFailWithoutAKill) {
  // Larger than the limit, which the tool's own messages stay under.
  const std::string before = "; " + std::string(5000, 'x') + "\n[General]\nShowWrongCells=true\n";
  WriteBytes(Library("lab.ini"), before);
  const ToolRun run = datatest::RunProgram(
      kTool, {"settings", Library(), "AcceptEquivalentAnswers=true"}, m_tmp.path(), "", [&] {
        setenv("HOME", m_tmp.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_tmp / "config").c_str(), 1);
        std::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it
        // Only the soft limit is lowered, to 4096 bytes. The file is over 5000, so writing it anew
        // must cross the limit.
        const rlimit limit{4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
      });
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(Has(run.err, "Disk full")) << run.err;
  EXPECT_EQ(ReadBytes(Library("lab.ini")), before);
  EXPECT_EQ(datatest::Entries(Library()), (std::vector<std::string>{"ASYNC", "SYNC", "lab.ini"}));
}

bool HasControls(const std::string& text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if ((c < 0x20 && c != '\n' && c != '\r') || c == 0x7F) return true;
    // U+0080 to U+009F are C2 followed by 80 to 9F in UTF-8. The mask keeps the top three bits: 9B
    // & E0 = 80 is a control, while A0 & E0 = A0, the no-break space, is not.
    if (c == 0xC2 && k + 1 < text.size() &&
        (static_cast<unsigned char>(text[k + 1]) & 0xE0) == 0x80)
      return true;                                             // U+0080..U+009F
    // The right-to-left override, which is no control byte but makes a terminal show text in
    // another order.
    if (text.compare(k, 3, "\xE2\x80\xAE") == 0) return true;  // U+202E
  }
  return false;
}

// Neither a lab.ini value nor an argument reaches the terminal as a control sequence.
TEST_F(WorkbenchTool, PrintedTextCarriesNoControls) {
  // The literal is split after \x9B because the 2 would be read as a further hexadecimal digit.
  // The value is U+009B, 2J, U+202E and a sequence that sets a window title; the error message
  // quotes it and must print the controls as visible text.
  WriteBytes(Library("lab.ini"),
             "[General]\nShowWrongCells=\xC2\x9B"
             "2J\xE2\x80\xAE\x1b]0;T\x07\n");
  const ToolRun settings = Run({"settings", Library()});
  EXPECT_EQ(settings.status, 2);
  EXPECT_FALSE(HasControls(settings.out + settings.err)) << settings.err;
  EXPECT_TRUE(Has(settings.err, "\\u009B2J\\u202E")) << settings.err;

  const std::string odd = m_tmp / "x\x1b]0;T\x07\xC2\x9B";
  const ToolRun handins = Run({"handins", "--library", odd, m_tmp.path()});
  EXPECT_EQ(handins.status, 2);
  EXPECT_FALSE(HasControls(handins.out + handins.err)) << handins.err;
  EXPECT_TRUE(Has(handins.err, "x\\x1b]0;T\\x07\\u009B")) << handins.err;

  const ToolRun unknown = Run({"show", "--\x1b[2J"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_FALSE(HasControls(unknown.out + unknown.err)) << unknown.err;
}

// A FIFO among the hand-ins is named and read no further; nothing waits for a writer.
TEST_F(WorkbenchTool, HandinsSaysAFifoIsNotARegularFile) {
  MakeFolder(m_tmp / "pile");
  WriteBytes(m_tmp / "pile/a.jpg", datatest::Jpeg("program=Quorvane\nstage=3\n"));
  // The name ends in .jpg, so the file is told apart by its type, not its name. Opening a FIFO for
  // reading would wait for a writer that never comes.
  ASSERT_EQ(mkfifo((m_tmp / "pile/b.jpg").c_str(), 0644), 0);
  const ToolRun run =
      datatest::RunProgram(kTool, {"handins", "--csv", m_tmp / "pile"}, m_tmp.path(), "", [&] {
        // The timer is kept across exec, so it runs on in the tool, and SIGALRM ends it by
        // default.
        setenv("HOME", m_tmp.path().c_str(), 1);
        alarm(20);  // a hang ends as a failure
      });
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(Has(run.out, "/pile/b.jpg,,,not a regular file,")) << run.out;
  EXPECT_TRUE(Has(run.out, "/pile/a.jpg,")) << run.out;
}

}  // namespace
}  // namespace quorvane
