// lab.ini: the lab's settings read and rewritten in the library root.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "data/error.h"
#include "data/lab_settings.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

// Checks lab.ini at two levels: as text through ParseLabSettings and RewriteLabSettings, and as a
// file through ReadLabSettings and WriteLabSettings. A reading gives settings together with a
// problem; whenever these tests expect a problem, they expect the settings at their defaults
// beside it. A rewrite takes the old text and a set of key changes, and is compared byte for byte
// so that foreign lines and line ends are seen to survive. Tests on this fixture work in their own
// temporary folder, while the parse and rewrite tables need no file. Tests that depend on
// permissions or could block run through InChild, which hands back a string to compare.
class LabSettingsFile : public ::testing::Test {
 protected:
  datatest::TempFolder folder;
  std::string File() const { return folder / "lab.ini"; }
};

// A missing file and an empty one must both read as plain defaults with no problem, so a library
// without lab.ini is not reported as faulty. The defaults are not all false: ExamplesEnabled
// starts as true, so a value-initialised LabSettings differs from one with its switches off.
TEST_F(LabSettingsFile, MissingOrEmptyIsEveryDefault) {
  LabSettingsReading reading = ReadLabSettings(folder.path());
  EXPECT_TRUE(reading.problem.empty());
  EXPECT_EQ(reading.settings, LabSettings{});
  EXPECT_FALSE(reading.settings.AcceptEquivalentAnswers);
  EXPECT_FALSE(reading.settings.ShowWrongCells);
  EXPECT_TRUE(reading.settings.ExamplesEnabled);
  datatest::WriteBytes(File(), "");
  reading = ReadLabSettings(folder.path());
  EXPECT_TRUE(reading.problem.empty());
  EXPECT_EQ(reading.settings, LabSettings{});
}

// Each pass but the first rewrites the file of the pass before, so values must be replaced in
// place; a key added a second time would make the reading report a repeated key.
TEST_F(LabSettingsFile, EveryCombinationRoundTrips) {
  for (int bits = 0; bits < 32; ++bits) {
    // Each of the five switches takes one bit in field order, so 0 to 31 covers all combinations.
    // For example, bits = 5 (1 + 4) turns on AcceptEquivalentAnswers and ExamplesEnabled and
    // leaves the other three off. The braces fill fields by position, so a switch inserted into
    // LabSettings shifts these values.
    const LabSettings settings{(bits & 1) != 0, (bits & 2) != 0,  (bits & 4) != 0,
                               (bits & 8) != 0, (bits & 16) != 0, {}};
    WriteLabSettings(folder.path(), settings);
    const LabSettingsReading reading = ReadLabSettings(folder.path());
    EXPECT_TRUE(reading.problem.empty()) << bits;
    EXPECT_EQ(reading.settings, settings) << bits;
  }
  // The last pass was bits = 31, hence true for all five keys. The whole text is compared to show
  // that 32 writes left one line per key under a single group header, in this fixed order.
  EXPECT_EQ(datatest::ReadBytes(File()),
            "[General]\nAcceptEquivalentAnswers=true\nShowWrongCells=true\nExamplesEnabled=true\n"
            "ExplainMistakes=true\nAskStudentName=true\n");
  // A write also uses a lock file and a temporary file beside lab.ini; neither may remain once the
  // writes are done.
  EXPECT_EQ(datatest::Entries(folder.path()), std::vector<std::string>{"lab.ini"});
}

// One text and what its reading must give. With an empty problem the settings are compared with
// the ones given here; otherwise the settings field is ignored and the defaults are expected,
// which is why the failing rows leave it as {}.
struct ParseCase {
  const char* name;
  std::string text;
  LabSettings settings;  // when problem is empty
  const char* problem;   // a part of the problem text, "" for none
  MessageKind kind = MessageKind::None;
  int line = 0;  // of the problem
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a failing case would be shown as the raw bytes of the struct instead of its name.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class LabSettingsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LabSettingsParse, ValuesOrDefaultsWithOneProblem) {
  const ParseCase& c = GetParam();
  const LabSettingsReading reading = ParseLabSettings(c.text, "lab.ini");
  const std::string text = reading.problem.English();
  if (*c.problem == '\0') {
    EXPECT_TRUE(reading.problem.empty()) << text;
    EXPECT_EQ(text, "");
    EXPECT_EQ(reading.settings, c.settings);
  } else {
    // The problem found, and what it means: every setting at its default.
    EXPECT_EQ(reading.problem.kind, MessageKind::LabSettingsIgnored) << text;
    // ASSERT rather than EXPECT, because the lines below dereference the cause and must not run
    // without one.
    ASSERT_TRUE(reading.problem.cause) << text;
    EXPECT_EQ(reading.problem.cause->kind, c.kind) << text;
    EXPECT_EQ(reading.problem.cause->path, "lab.ini");
    EXPECT_EQ(reading.problem.cause->line, c.line);
    EXPECT_NE(text.find(c.problem), std::string::npos) << text;
    // The text begins with the name passed to ParseLabSettings, so the caller decides how the file
    // is called in the message.
    EXPECT_TRUE(text.starts_with("lab.ini")) << text;
    EXPECT_NE(text.find("keeps its default"), std::string::npos);
    EXPECT_EQ(reading.settings, LabSettings{});
  }
}

// The rows fix what is tolerated and what is refused. Unknown keys, keys in another letter case
// and whole foreign groups pass silently: under [Other], even "maybe" and a line without "=" raise
// nothing. Within the general part, a value other than true or false, an empty value, or a key
// given twice with the same value is a problem. Garbage passes an explicit length because its text
// contains a zero byte, at which a plain C string would end.
INSTANTIATE_TEST_SUITE_P(
    , LabSettingsParse,
    ::testing::Values(
        ParseCase{"AllThree",
                  "[General]\nAcceptEquivalentAnswers=true\nShowWrongCells=true\n"
                  "ExamplesEnabled=false\n",
                  {true, true, false, true, false, {}},
                  "",
                  MessageKind::None,
                  0},
        ParseCase{"AnyLetterCaseSpacesAndCrLf",
                  "[General]\r\n  AcceptEquivalentAnswers = TRUE \r\nExamplesEnabled=False\r\n",
                  {true, false, false, true, false, {}},
                  "",
                  MessageKind::None,
                  0},
        ParseCase{"BeforeAnyGroupIsGeneral",
                  "ShowWrongCells=true\n",
                  {false, true, true, true, false, {}},
                  "",
                  MessageKind::None,
                  0},
        ParseCase{"CommentsAndUnknownKeys",
                  "; the lab's choices\n# kept\n[General]\nTheme=dark\nShowWrongCells=true\n",
                  {false, true, true, true, false, {}},
                  "",
                  MessageKind::None,
                  0},
        ParseCase{"OtherGroupsAreNotRead",
                  "[Other]\nAcceptEquivalentAnswers=maybe\nnonsense\n[General]\n"
                  "ExamplesEnabled=false\n",
                  {false, false, false, true, false, {}},
                  "",
                  MessageKind::None,
                  0},
        ParseCase{"KeysMatchInTheirCaseOnly",
                  "[General]\nshowwrongcells=true\n",
                  {},
                  "",
                  MessageKind::None,
                  0},
        ParseCase{"NotABoolean",
                  "[General]\nAcceptEquivalentAnswers=true\nShowWrongCells=maybe\n",
                  {},
                  "line 3: ShowWrongCells must be true or false, not \"maybe\"",
                  MessageKind::LabNotBoolean,
                  3},
        ParseCase{"OneIsNoBoolean",
                  "[General]\nExamplesEnabled=1\n",
                  {},
                  "not \"1\"",
                  MessageKind::LabNotBoolean,
                  2},
        ParseCase{"EmptyValue",
                  "[General]\nExamplesEnabled=\n",
                  {},
                  "not \"\"",
                  MessageKind::LabNotBoolean,
                  2},
        ParseCase{"KeyTwice",
                  "[General]\nShowWrongCells=true\nShowWrongCells=true\n",
                  {},
                  "line 3: ShowWrongCells is given a second time",
                  MessageKind::LabKeyRepeated,
                  3},
        ParseCase{"NoKeyValueLine",
                  "[General]\nAcceptEquivalentAnswers\n",
                  {},
                  "line 2: \"AcceptEquivalentAnswers\" is no key=value line",
                  MessageKind::LabNotKeyValue,
                  2},
        ParseCase{"UnclosedGroup",
                  "[General\nShowWrongCells=true\n",
                  {},
                  "no closing",
                  MessageKind::LabGroupUnclosed,
                  1},
        ParseCase{"Garbage",
                  std::string("\x01\xff\x80garbage\0zz", 14),
                  {},
                  "line 1",
                  MessageKind::LabNotKeyValue,
                  1},
        // Editors on some systems begin a UTF-8 file with a byte-order mark.
        ParseCase{"ByteOrderMark",
                  "\xEF\xBB\xBF[General]\r\nShowWrongCells=true\r\n",
                  {false, true, true, true, false, {}},
                  "",
                  MessageKind::None,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// A 1 MiB file is far above the 64 KiB limit, and the cause must be its size, not one of the
// faults its content would give.
TEST_F(LabSettingsFile, HugeGarbageIsNotReadPastTheCap) {
  std::string garbage(1 << 20, '\0');
  // A fixed pattern keeps the test repeatable. As 251 is prime and does not divide 7919, the
  // values run through all of 0 to 250 before repeating, so line feeds, brackets and zero bytes
  // occur throughout.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919) % 251);
  datatest::WriteBytes(File(), garbage);
  const LabSettingsReading reading = ReadLabSettings(folder.path());
  EXPECT_EQ(reading.settings, LabSettings{});
  EXPECT_EQ(reading.problem.kind, MessageKind::LabSettingsIgnored);
  ASSERT_TRUE(reading.problem.cause);
  EXPECT_EQ(reading.problem.cause->kind, MessageKind::LabSettingsTooLarge);
  EXPECT_NE(reading.problem.English().find("larger than 64 KiB"), std::string::npos)
      << reading.problem.English();
  // Rewriting starts afresh rather than keeping a megabyte of noise.
  WriteLabSettings(folder.path(), LabSettings{true, false, true, true, false, {}});
  EXPECT_EQ(ReadLabSettings(folder.path()).settings,
            (LabSettings{true, false, true, true, false, {}}));
}

// A folder in the file's place has a message kind of its own on the outer problem, not the general
// "ignored" kind with a cause. Reading still answers with defaults, whereas writing throws.
TEST_F(LabSettingsFile, AFolderNamedLabIni) {
  datatest::MakeFolder(File());
  const LabSettingsReading reading = ReadLabSettings(folder.path());
  EXPECT_EQ(reading.settings, LabSettings{});
  EXPECT_EQ(reading.problem.kind, MessageKind::LabSettingsFolder);
  EXPECT_NE(reading.problem.English().find("is a folder"), std::string::npos);
  EXPECT_THROW(WriteLabSettings(folder.path(), LabSettings{}), Error);
}

TEST_F(LabSettingsFile, AFileThatMayNotBeRead) {
  datatest::WriteBytes(File(), "[General]\nShowWrongCells=true\n");
  chmod(File().c_str(), 0);
  // Root may read a file whatever its mode, so the check runs after DropRootIfAny. If access still
  // succeeds, the marker kNotRestricted comes back and the test is skipped rather than failed.
  const std::string result = datatest::InChild(datatest::DropRootIfAny, [&]() -> std::string {
    if (access(File().c_str(), R_OK) == 0) return std::string(datatest::kNotRestricted);
    const LabSettingsReading reading = ReadLabSettings(folder.path());
    const Message& problem = reading.problem;
    // The cause must carry the errno value as well as the kind, so both the wording and the
    // system's own reason reach the caller.
    if (problem.kind != MessageKind::LabSettingsUnreadable || !problem.cause ||
        problem.cause->kind != MessageKind::FileAccessDenied || problem.cause->err != EACCES)
      return "wrong kind: " + problem.English();
    return (reading.settings == LabSettings{} ? "defaults: " : "values: ") + problem.English();
  });
  // The mode is put back before the skip below, since GTEST_SKIP returns from the test at once.
  chmod(File().c_str(), 0644);
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_EQ(result, "defaults: " + File() + ": File access denied");
}

// A share students may only read: the save fails and nothing changes.
TEST_F(LabSettingsFile, AReadOnlyLibraryIsNotChanged) {
  datatest::WriteBytes(File(), "[General]\nShowWrongCells=true\n");
  // Without write permission on the folder no lock or temporary file can be created in it, and
  // without it on the file no direct overwrite is possible. Both stay readable, so the refusal
  // comes from the saving and not from the reading.
  chmod(folder.path().c_str(), 0555);
  chmod(File().c_str(), 0444);
  const std::string result = datatest::InChild(datatest::DropRootIfAny, [&]() -> std::string {
    if (!datatest::FolderRefusesNewFiles(folder.path()))
      return std::string(datatest::kNotRestricted);
    try {
      WriteLabSettings(folder.path(), LabSettings{true, true, false, true, false, {}});
      return "written";
    } catch (const Error& error) {
      return error.what();
    }
  });
  // Removing entries from a folder needs write permission on it, so this must come before any
  // return. The file can stay at 0444, because the comparison below only reads it.
  chmod(folder.path().c_str(), 0755);
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_EQ(result, "File access denied");
  EXPECT_EQ(datatest::ReadBytes(File()), "[General]\nShowWrongCells=true\n");
  EXPECT_EQ(datatest::Entries(folder.path()), std::vector<std::string>{"lab.ini"});
}

// A text before and after a rewrite with all five switches given. The expected text is exact,
// including blank lines, line ends and the place where missing keys go.
struct RewriteCase {
  const char* name;
  const char* before;
  LabSettings settings;
  const char* after;
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class LabSettingsRewrite : public ::testing::TestWithParam<RewriteCase> {};

// AllOf turns a complete LabSettings into changes for all five switches, so a key missing from the
// old text must show up in the new one even when its value is the default.
TEST_P(LabSettingsRewrite, KeepsEveryOtherLine) {
  EXPECT_EQ(RewriteLabSettings(GetParam().before, AllOf(GetParam().settings)), GetParam().after);
}

// A key already present is changed where it stands, and missing ones follow in the fixed order
// after the group's last line that is not blank; InPlaceAndAdded thus keeps the empty line before
// [Printer], and the key of the same name there. With no [General] a header is made at the top,
// after a byte-order mark if there is one. In BeforeAnyGroup the leading keys already count as
// general, so no header is made, and the two ShowWrongCells lines become one.
INSTANTIATE_TEST_SUITE_P(
    , LabSettingsRewrite,
    ::testing::Values(
        RewriteCase{"Nothing",
                    "",
                    {true, false, true, true, false, {}},
                    "[General]\nAcceptEquivalentAnswers=true\nShowWrongCells=false\n"
                    "ExamplesEnabled=true\nExplainMistakes=true\nAskStudentName=false\n"},
        RewriteCase{"InPlaceAndAdded",
                    "; lab 301\n[General]\nTheme=dark\nShowWrongCells=false\n\n[Printer]\n"
                    "AcceptEquivalentAnswers=yes\n",
                    {true, true, false, false, false, {}},
                    "; lab 301\n[General]\nTheme=dark\nShowWrongCells=true\n"
                    "AcceptEquivalentAnswers=true\nExamplesEnabled=false\nExplainMistakes="
                    "false\nAskStudentName=false\n"
                    "\n[Printer]\n"
                    "AcceptEquivalentAnswers=yes\n"},
        RewriteCase{"GroupMadeAtTheTop",
                    "[Printer]\nName=lab\n",
                    {false, false, true, true, false, {}},
                    "[General]\nAcceptEquivalentAnswers=false\nShowWrongCells=false\n"
                    "ExamplesEnabled=true\nExplainMistakes=true\nAskStudentName=false\n\n[Printer]"
                    "\nName=lab\n"},
        RewriteCase{"BeforeAnyGroup",
                    "ShowWrongCells=maybe\nShowWrongCells=true\n[Printer]\n",
                    {false, true, true, true, false, {}},
                    "ShowWrongCells=true\nAcceptEquivalentAnswers=false\nExamplesEnabled=true\n"
                    "ExplainMistakes=true\nAskStudentName=false\n[Printer]\n"},
        RewriteCase{"CrLfKept",
                    "[General]\r\nExamplesEnabled=true\r\n",
                    {true, true, true, true, false, {}},
                    "[General]\r\nExamplesEnabled=true\r\nAcceptEquivalentAnswers=true\r\n"
                    "ShowWrongCells=true\r\nExplainMistakes=true\r\nAskStudentName=false\r\n"},
        // One CRLF among LF: each line keeps its own end.
        RewriteCase{"OneCrLfAmongLf",
                    "; lab\n[General]\nTheme=dark\r\nShowWrongCells=false\n[Other]\nx=1\n",
                    {true, true, true, true, false, {}},
                    "; lab\n[General]\nTheme=dark\r\nShowWrongCells=true\n"
                    "AcceptEquivalentAnswers=true\nExamplesEnabled=true\nExplainMistakes="
                    "true\nAskStudentName=false\n["
                    "Other]\nx=1\n"},
        RewriteCase{"ByteOrderMarkKept",
                    "\xEF\xBB\xBF; lab\n",
                    {false, false, true, true, false, {}},
                    "\xEF\xBB\xBF[General]\nAcceptEquivalentAnswers=false\nShowWrongCells=false\n"
                    "ExamplesEnabled=true\nExplainMistakes=true\nAskStudentName=false\n\n; lab\n"},
        RewriteCase{"LastLineWithoutItsEnd",
                    "[General]\r\nShowWrongCells=true",
                    {true, false, true, true, false, {}},
                    "[General]\r\nShowWrongCells=false\r\nAcceptEquivalentAnswers=true\r\n"
                    "ExamplesEnabled=true\r\nExplainMistakes=true\r\nAskStudentName=false\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A last line without its end whose value ends in "\r": the line end a rewrite
// gives it must not take that "\r" from the value (the variants' key, here).
TEST(LabSettingsChange, ALastLinesOwnCarriageReturnStaysItsValue) {
  // The value holds one "\r" in the middle and one at the end, with no line feed in the text.
  // Appending a bare "\n" would form "\r\n", which reads as a line end and shortens the value.
  const std::string before = "[Variants]\nKey=old\rz\r";
  ASSERT_EQ(ParseLabSettings(before, "lab.ini").settings.Variants.Key, "old\rz\r");
  LabSettingChanges changes;
  // Setting a second key makes the rewrite add a line, which forces an end onto the line that had
  // none. The Key value itself is not among the changes and must read back the same.
  changes.Set(LabKey::VariantsGroup, "async");
  const std::string once = RewriteLabSettings(before, changes);
  const LabSettingsReading after = ParseLabSettings(once, "lab.ini");
  EXPECT_TRUE(after.problem.empty());
  EXPECT_EQ(after.settings.Variants.Key, "old\rz\r");
  EXPECT_FALSE(after.settings.Variants.Synchronous);
  EXPECT_EQ(RewriteLabSettings(once, changes), once);
}

// A rewrite does not require the old text to be valid. The faulty "maybe" stays when another key
// is changed, is replaced when its own key is set, and an empty set of changes returns the text
// untouched.
TEST(LabSettingsChange, OnlyTheKeysGivenChange) {
  const char* before = "[General]\nAcceptEquivalentAnswers=true\nShowWrongCells=maybe\n";
  EXPECT_EQ(RewriteLabSettings(before, LabSettingChanges().Set(LabKey::ExamplesEnabled, "false")),
            "[General]\nAcceptEquivalentAnswers=true\nShowWrongCells=maybe\n"
            "ExamplesEnabled=false\n");
  EXPECT_EQ(RewriteLabSettings(before, LabSettingChanges().Set(LabKey::ShowWrongCells, "true")),
            "[General]\nAcceptEquivalentAnswers=true\nShowWrongCells=true\n");
  EXPECT_EQ(RewriteLabSettings(before, {}), before);
}

// The same promise as in the rewrite table, here through the file: new keys go to the end of
// [General], before [Other], and foreign lines stay where they were.
TEST_F(LabSettingsFile, UnknownKeysAndGroupsSurviveAWrite) {
  datatest::WriteBytes(File(), "[General]\nTheme=dark\n[Other]\nx=1\n");
  WriteLabSettings(folder.path(), LabSettings{true, false, true, true, false, {}});
  EXPECT_EQ(datatest::ReadBytes(File()),
            "[General]\nTheme=dark\nAcceptEquivalentAnswers=true\nShowWrongCells=false\n"
            "ExamplesEnabled=true\nExplainMistakes=true\nAskStudentName=false\n[Other]\nx=1\n");
}

// Rewriting what a rewrite gave changes nothing, lone CRs and all.
TEST(LabSettingsChange, ARewriteIsIdempotent) {
  // Inputs where line ends are easiest to get wrong: lone carriage returns, mixed ends, a last
  // line without an end, a byte-order mark with nothing after it, and no text at all.
  const std::string texts[] = {
      "\x7a\xc7\x26\xc7\x2a\x7a\xc7\x0d\x3d\x0d\x0d",
      "a=\r\r\n\rb=\r",
      "[General]\r\nShowWrongCells=true\n\r\n[x]\ry=\n",
      "\xEF\xBB\xBF",
      "",
  };
  for (const std::string& text : texts) {
    for (const LabSettingChanges& changes : {LabSettingChanges()
                                                 .Set(LabKey::AcceptEquivalentAnswers, "true")
                                                 .Set(LabKey::ExamplesEnabled, "false"),
                                             AllOf(LabSettings{}), LabSettingChanges{}}) {
      // The first rewrite may add a header, keys or a line end. The second must find all of them
      // in place, or repeated saves would make the file grow.
      const std::string once = RewriteLabSettings(text, changes);
      EXPECT_EQ(RewriteLabSettings(once, changes), once) << testing::PrintToString(text);
    }
  }
}

// 64,031 bytes with one CRLF: a change adds its own line and nothing else.
TEST_F(LabSettingsFile, ALargeFileGrowsByTheChangedLineOnly) {
  std::string text = "[General]\r\nShowWrongCells=true\n";
  while (text.size() < 64031 - 80) text += "; " + std::string(38, 'c') + "\n";
  text += ";" + std::string(64031 - text.size() - 2, 'd') + "\n";
  ASSERT_EQ(text.size(), 64031u);
  datatest::WriteBytes(File(), text);
  WriteLabSettings(folder.path(), LabSettingChanges().Set(LabKey::AcceptEquivalentAnswers, "true"));
  const std::string after = datatest::ReadBytes(File());
  // The change adds 29 bytes, giving 64,060, still below 65,536. Turning the 1,562 plain line
  // feeds into CRLF to match the first line would add 1,562 bytes more and push the file past the
  // limit.
  EXPECT_EQ(after.size(), text.size() + std::string("AcceptEquivalentAnswers=true\n").size());
  EXPECT_EQ(ReadLabSettings(folder.path()).settings,
            (LabSettings{true, true, true, true, false, {}}));
}

// A rewrite past the 64 KiB the program reads would leave every setting at its
// default: refused, the file as it was.
TEST_F(LabSettingsFile, ARewriteTheReaderWouldRefuseIsNotWritten) {
  // The text is filled up to 65,522 bytes, 14 below the limit, so it can still be read. The two
  // new lines take 29 and 20 bytes, giving 65,571, which the reader would refuse.
  std::string text = "[General]\nExamplesEnabled=false\n";
  text += ";" + std::string(65522 - text.size() - 2, 'c') + "\n";
  ASSERT_EQ(text.size(), 65522u);
  datatest::WriteBytes(File(), text);
  try {
    WriteLabSettings(folder.path(), LabSettingChanges()
                                        .Set(LabKey::AcceptEquivalentAnswers, "true")
                                        .Set(LabKey::ShowWrongCells, "true"));
    // Reached only if the write did not throw; without it a silent success would skip the check of
    // the message.
    ADD_FAILURE() << "written";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("larger than 64 KiB"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(datatest::ReadBytes(File()), text);
  // ExamplesEnabled=false differs from its default, so finding it shows that the old file is still
  // read and not replaced by defaults.
  EXPECT_EQ(ReadLabSettings(folder.path()).settings,
            (LabSettings{false, false, false, true, false, {}}));
}

// A FIFO in lab.ini's place is named at once, never waited on, and not written over.
TEST_F(LabSettingsFile, AFifoIsNamedAndNotRead) {
  ASSERT_EQ(mkfifo(File().c_str(), 0644), 0);
  const std::string result = datatest::InChild(
      [] { alarm(10); },
      [&]() -> std::string {
        const LabSettingsReading reading = ReadLabSettings(folder.path());
        std::string out = (reading.settings == LabSettings{} ? "defaults: " : "values: ") +
                          reading.problem.English();
        // Reading and writing report the same obstacle with different kinds: LabSettingsNotRegular
        // as the cause of a reading's problem, NotRegularFile on the error a write throws. Either
        // mismatch is marked in the returned string, so the one comparison below catches it.
        if (!reading.problem.cause ||
            reading.problem.cause->kind != MessageKind::LabSettingsNotRegular)
          out = "wrong kind: " + out;
        try {
          WriteLabSettings(folder.path(), LabSettings{true, true, true, true, false, {}});
          out += "; written";
        } catch (const Error& error) {
          out += std::string("; ") + error.what();
          if (error.kind() != MessageKind::NotRegularFile) out += " (wrong kind)";
        }
        return out;
      });
  EXPECT_EQ(result, "defaults: " + File() +
                        " is not a regular file; every lab setting keeps its default; "
                        "Not a regular file");
  struct stat st;
  // A save that renames a new file over the name would succeed without opening the FIFO, so the
  // entry's type is checked as well. lstat looks at the entry itself and would not follow a link
  // put in its place.
  ASSERT_EQ(lstat(File().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace quorvane
