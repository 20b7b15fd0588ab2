// Where the library lives: the start-up options, the order of the places that
// name the library, the named folders that cannot serve, and the program's own
// --print-library in a child process.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/library_location.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

using datatest::MakeFolder;
using datatest::TempFolder;

// ---- the command line ----

struct OptionsCase {
  // gtest appends this to the test's name, so it may hold only letters, digits and underscores and
  // must not repeat within the suite.
  const char* name;
  // The arguments alone, without the program's name in front; the first case passes an empty list.
  std::vector<std::string> arguments;
  bool help, version, print;
  // Unset means that no usable folder was given: a missing value and an empty one both leave it
  // unset and set the error instead.
  std::optional<std::string> library;
  // The whole message, compared exactly; empty when the arguments are accepted.
  std::string error;
};

class StartOptionsTest : public testing::TestWithParam<OptionsCase> {};

// All five fields are compared even when an error is expected, because parsing keeps what it has
// already read. For --print-library --bogus, print is true and the error names --bogus.
TEST_P(StartOptionsTest, Parses) {
  const OptionsCase& c = GetParam();
  const StartOptions options = ParseStartOptions(c.arguments);
  EXPECT_EQ(options.help, c.help);
  EXPECT_EQ(options.version, c.version);
  EXPECT_EQ(options.printLibrary, c.print);
  EXPECT_EQ(options.library, c.library);
  EXPECT_EQ(options.error, c.error);
}

// Shared by the table rows so that the wording stands in one place. The second text is also looked
// for in the standard error of the real program further down.
const std::string kNeedsFolder = "--library needs a folder";
const std::string kNotEmpty = "--library needs a folder, not an empty text";

// The Qt rows fix which words belong to Qt. An option such as -platform takes the next word as its
// value, so in "-platform --print-library" the second word is swallowed and print stays false. The
// parser has to know which Qt options take a value: -reverse takes none, and --library after such
// options is still read.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartOptionsTest,
    testing::Values(
        OptionsCase{"none", {}, false, false, false, std::nullopt, ""},
        OptionsCase{"help", {"--help"}, true, false, false, std::nullopt, ""},
        OptionsCase{"short_help", {"-h"}, true, false, false, std::nullopt, ""},
        OptionsCase{"version", {"--version"}, false, true, false, std::nullopt, ""},
        OptionsCase{"print", {"--print-library"}, false, false, true, std::nullopt, ""},
        OptionsCase{
            "library_separate", {"--library", "/srv/lab"}, false, false, false, "/srv/lab", ""},
        OptionsCase{"library_joined", {"--library=/srv/lab"}, false, false, false, "/srv/lab", ""},
        OptionsCase{"library_spaces_cyrillic",
                    {"--library", "/srv/лаборатория №1/библиотека"},
                    false,
                    false,
                    false,
                    "/srv/лаборатория №1/библиотека",
                    ""},
        OptionsCase{"last_library_wins",
                    {"--library=/a", "--library", "/b"},
                    false,
                    false,
                    false,
                    "/b",
                    ""},
        OptionsCase{"qt_options_left_alone",
                    {"-platform", "offscreen", "--print-library"},
                    false,
                    false,
                    true,
                    std::nullopt,
                    ""},
        OptionsCase{"library_without_value",
                    {"--library"},
                    false,
                    false,
                    false,
                    std::nullopt,
                    kNeedsFolder},
        OptionsCase{
            "library_empty", {"--library", ""}, false, false, false, std::nullopt, kNotEmpty},
        OptionsCase{
            "library_joined_empty", {"--library="}, false, false, false, std::nullopt, kNotEmpty},
        // Qt's own options, with their values, one dash or two.
        OptionsCase{"qt_options",
                    {"--platform", "offscreen", "-style=fusion", "-reverse", "-qwindowtitle", "T",
                     "--library", "/a"},
                    false,
                    false,
                    false,
                    "/a",
                    ""},
        OptionsCase{"qt_value_is_no_option",
                    {"-platform", "--print-library"},
                    false,
                    false,
                    false,
                    std::nullopt,
                    ""},
        OptionsCase{"unknown_option",
                    {"--print-library", "--bogus"},
                    false,
                    false,
                    true,
                    std::nullopt,
                    "unknown option \"--bogus\""},
        OptionsCase{"unknown_single_dash",
                    {"-x"},
                    false,
                    false,
                    false,
                    std::nullopt,
                    "unknown option \"-x\""},
        OptionsCase{"flag_with_value",
                    {"--help=yes"},
                    false,
                    false,
                    false,
                    std::nullopt,
                    "--help takes no value"},
        OptionsCase{"words_left_to_qt", {"file.jpg", "-"}, false, false, false, std::nullopt, ""}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// Rows of a plain loop rather than of a parameterized suite, so they carry no name. The warning
// has a default, which lets rows that expect none leave it out.
struct ValueCase {
  std::vector<std::string> arguments;
  // Unset both when no --scale was read and when its value was refused; the error or the warning
  // tells which.
  std::optional<int> scale;
  std::string error;
  std::string warning = "";
};

// The scale takes only the values the windows are drawn for; the interface has
// one language, so there is no option to choose another.
TEST(StartOptionsValues, ScaleAndNoLanguage) {
  // A wrong scale value is only a warning and leaves the error empty, while a missing value is an
  // error. An unknown option is quoted as it was typed, with its joined value: --lang=ru is named
  // whole. In the last row the 150 read earlier survives the error that comes after it.
  const ValueCase cases[] = {
      {{"--scale", "100"}, 100, ""},
      {{"--scale=125"}, 125, ""},
      {{"--scale", "200", "--library", "/srv/lab"}, 200, ""},
      // A value that is no step is said, and the program runs at 100 %.
      {{"--scale", "110"},
       std::nullopt,
       "",
       "--scale takes 100, 125, 150, 175 or 200 (per cent), not \"110\"; the window is shown at "
       "100 %"},
      {{"--scale", "225"},
       std::nullopt,
       "",
       "--scale takes 100, 125, 150, 175 or 200 (per cent), not \"225\"; the window is shown at "
       "100 %"},
      {{"--scale=abc"},
       std::nullopt,
       "",
       "--scale takes 100, 125, 150, 175 or 200 (per cent), not \"abc\"; the window is shown at "
       "100 %"},
      {{"--scale"}, std::nullopt, "--scale needs a value"},
      {{"--lang", "en"}, std::nullopt, "unknown option \"--lang\""},
      {{"--lang=ru"}, std::nullopt, "unknown option \"--lang=ru\""},
      {{"--scale", "150", "--lang", "en"}, 150, "unknown option \"--lang\""},
  };
  // The first argument labels a failure, so a row needs at least one argument. The checks are
  // EXPECT, so one failing row does not hide those after it.
  for (const ValueCase& c : cases) {
    const StartOptions options = ParseStartOptions(c.arguments);
    EXPECT_EQ(options.scale, c.scale) << c.arguments[0];
    EXPECT_EQ(options.error, c.error) << c.arguments[0];
    EXPECT_EQ(options.warning, c.warning) << c.arguments[0];
  }
}

// The usage must tell the user about the environment variable, the setting, its file and the
// installed folder as well as the options, since each of them can decide which library is opened.
// Only the presence of these texts is checked, not their order or layout.
TEST(StartUsageTest, NamesEveryOptionAndPlace) {
  const std::string usage = StartUsage();
  for (const char* part : {"--library DIR", "--scale PERCENT", "--print-library", "--version",
                           "--help", "QUORVANE_LIBRARY", "LibraryFolder",
                           "/etc/xdg/Quorvane/Quorvane.conf", "../share/quorvane/library"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  // --lang is refused as unknown by the parser, so the usage must not offer it.
  EXPECT_EQ(usage.find("--lang"), std::string::npos);
}

// ---- the scale ----

struct ScaleCase {
  const char* name;
  std::optional<int> option;
  // Raw text as the settings file may hold it, unlike the option, which has already become a
  // number. ChooseScale therefore has to cope with text that is no number.
  std::optional<std::string> setting;
  int percent;
};

class ChooseScaleTest : public testing::TestWithParam<ScaleCase> {};

// The option is looked at first, then the setting, and 100 is the answer when neither gives a
// step.
TEST_P(ChooseScaleTest, Chooses) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(ChooseScale(c.option, c.setting), c.percent);
}

// A setting between two steps is not rounded: "160" gives 100, not 150 or 175. Zero, garbage and
// an empty text end at 100 in the same way, with no error to report, since the function returns
// only a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseScaleTest,
    testing::Values(ScaleCase{"nothing", std::nullopt, std::nullopt, 100},
                    ScaleCase{"option", 175, std::nullopt, 175},
                    ScaleCase{"option_over_setting", 200, "150", 200},
                    ScaleCase{"setting", std::nullopt, "150", 150},
                    ScaleCase{"setting_between_steps", std::nullopt, "160", 100},
                    ScaleCase{"setting_zero", std::nullopt, "0", 100},
                    ScaleCase{"setting_garbage", std::nullopt, "\x01big", 100},
                    ScaleCase{"setting_empty", std::nullopt, "", 100}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// The result must hold exactly one scale, put at the end, with the other arguments in their old
// order.
TEST(WithScaleArgumentTest, ReplacesEveryScaleAndKeepsTheRest) {
  using Args = std::vector<std::string>;
  // With nothing to replace, the pair is simply added.
  EXPECT_EQ(WithScaleArgument({}, 150), (Args{"--scale", "150"}));
  // Both spellings are dropped, the separate one together with its value: "--scale", "200" and
  // "--scale=abc" go, four words stay, and "--scale", "125" follows them.
  EXPECT_EQ(
      WithScaleArgument(
          {"--library", "/srv/lab", "--scale", "200", "--scale=abc", "-style", "Fusion"}, 125),
      (Args{"--library", "/srv/lab", "-style", "Fusion", "--scale", "125"}));
  // A --scale without its value was the last argument: nothing else is lost.
  EXPECT_EQ(WithScaleArgument({"--library=/a", "--scale"}, 100),
            (Args{"--library=/a", "--scale", "100"}));
}

// ---- the order of the places ----

// A scratch tree with one library per source, each holding SYNC, an executable
// folder beside an installed library, and an empty working directory.
class LibraryOrder : public testing::Test {
 protected:
  // Parents are listed before their children, so each folder is made inside one that is already
  // there. The folder named "empty" gets no group, so it can serve as a working directory that is
  // not taken for a library.
  void SetUp() override {
    for (const char* name : {"argument", "environment", "setting", "working", "prefix",
                             "prefix/bin", "prefix/share", "prefix/share/quorvane", "empty"})
      MakeFolder(tmp / name);
    // A group folder is what makes a folder a library here; without SYNC these four would be
    // reported as holding neither group.
    for (const char* library : {"argument", "environment", "setting", "working"})
      MakeFolder(tmp / (std::string(library) + "/SYNC"));
    // This library lies at ../share/quorvane/library as seen from prefix/bin, which is where the
    // installed one is looked for. It holds only ASYNC, so the tests also show that one group is
    // enough, whichever it is.
    MakeFolder(tmp / "prefix/share/quorvane/library");
    MakeFolder(tmp / "prefix/share/quorvane/library/ASYNC");
  }

  // Every place set, the working directory holding a library.
  LibraryInputs All() const {
    // The values go in by position: argument, environment, setting, working directory, executable
    // folder. The first three are strings of one type, so two that change places would still
    // compile.
    return {tmp / "argument", tmp / "environment", tmp / "setting", tmp / "working",
            tmp / "prefix/bin"};
  }
  // No place set, the working directory empty: only the installed library remains.
  LibraryInputs None() const {
    return {std::nullopt, std::nullopt, std::nullopt, tmp / "empty", tmp / "prefix/bin"};
  }

  // gtest builds a new fixture object for each test, so a test may change or remove parts of the
  // tree without disturbing another.
  TempFolder tmp;
};

struct OrderCase {
  const char* name;
  // Which places are set, over None().
  bool argument, environment, setting, working, installed;
  // The source is compared as well as the folder, because --print-library and the error messages
  // show it to the user.
  LibrarySource expected;
};

// Takes the parameter through WithParamInterface, because LibraryOrder already derives from
// testing::Test and TestWithParam would bring in a second copy of it.
class LibraryOrderTest : public LibraryOrder, public testing::WithParamInterface<OrderCase> {};

TEST_P(LibraryOrderTest, FirstPlaceWins) {
  const OrderCase& c = GetParam();
  const LibraryInputs all = All();
  // Starts with nothing set and copies over only the places the case names. The installed library
  // works the other way round: None() already has it, so it is taken away when the case does not
  // want it.
  LibraryInputs inputs = None();
  if (c.argument) inputs.argument = all.argument;
  if (c.environment) inputs.environment = all.environment;
  if (c.setting) inputs.setting = all.setting;
  if (c.working) inputs.workingDirectory = all.workingDirectory;
  // Seen from this folder, ../share/quorvane/library would lie directly under the scratch folder,
  // where nothing was made, so no installed library is found.
  if (!c.installed) inputs.executableDirectory = tmp / "empty";

  const LibraryLocation location = ResolveLibrary(inputs);
  EXPECT_EQ(location.source, c.expected);
  EXPECT_TRUE(location.problem.empty()) << location.problem.English();
  // Called on the spot, so the expected folder can be a constant. The switch has no default, which
  // lets a compiler warn when a new source is added without a folder here.
  const std::string expectedRoot = [&] {
    switch (c.expected) {
      case LibrarySource::CommandLine:
        return tmp / "argument";
      case LibrarySource::Environment:
        return tmp / "environment";
      case LibrarySource::Setting:
        return tmp / "setting";
      case LibrarySource::WorkingDirectory:
        return tmp / "working";
      case LibrarySource::Installed:
        return tmp / "prefix/share/quorvane/library";
      // With no library found the answer is the working directory itself. It is "empty" in such a
      // case, because a working directory that held a library would have won before the fallback.
      case LibrarySource::Fallback:
        break;
    }
    return tmp / "empty";
  }();
  EXPECT_EQ(location.root, expectedRoot);
}

using LS = LibrarySource;
// Each flag row lists argument, environment, setting, working and installed, in the order in which
// the places are asked, so the expected source is that of the first true. For false, true, false,
// true, false that is the environment.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryOrderTest,
    testing::Values(
        // Each place alone.
        OrderCase{"argument_alone", true, false, false, false, false, LS::CommandLine},
        OrderCase{"environment_alone", false, true, false, false, false, LS::Environment},
        OrderCase{"setting_alone", false, false, true, false, false, LS::Setting},
        OrderCase{"working_alone", false, false, false, true, false, LS::WorkingDirectory},
        OrderCase{"installed_alone", false, false, false, false, true, LS::Installed},
        OrderCase{"nothing_at_all", false, false, false, false, false, LS::Fallback},
        // All together, then each one removed from the top.
        OrderCase{"all_together", true, true, true, true, true, LS::CommandLine},
        OrderCase{"all_but_argument", false, true, true, true, true, LS::Environment},
        OrderCase{"setting_working_installed", false, false, true, true, true, LS::Setting},
        OrderCase{"working_installed", false, false, false, true, true, LS::WorkingDirectory},
        // A later place never beats an earlier one when they skip a rank.
        OrderCase{"argument_over_installed", true, false, false, false, true, LS::CommandLine},
        OrderCase{"environment_over_working", false, true, false, true, false, LS::Environment}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// An empty text must pass the turn on rather than be taken as a folder name, which would resolve
// to the working directory. With the first two emptied the setting answers; with the setting
// emptied too, the library in the working directory does.
TEST_F(LibraryOrder, EmptyTextsCountAsUnset) {
  LibraryInputs inputs = All();
  inputs.argument = "";
  inputs.environment = "";
  EXPECT_EQ(ResolveLibrary(inputs).source, LibrarySource::Setting);
  inputs.setting = "";
  EXPECT_EQ(ResolveLibrary(inputs).source, LibrarySource::WorkingDirectory);
}

// The root comes back absolute and tidied: the leading "./", the step through "setting/.." and the
// closing slash are all gone. The comparison is one of texts, so a leftover slash would fail it.
TEST_F(LibraryOrder, RelativeNamesAreTakenFromTheWorkingDirectory) {
  LibraryInputs inputs = None();
  inputs.workingDirectory = tmp.path();
  inputs.environment = "./setting/../environment/";
  const LibraryLocation location = ResolveLibrary(inputs);
  EXPECT_EQ(location.root, tmp / "environment");
  EXPECT_TRUE(location.problem.empty()) << location.problem.English();
}

// ---- named folders that cannot serve ----

struct BadFolderCase {
  const char* name;
  // Only the three sources by which a user names a folder make sense here; the other places are
  // never named by the user and so have no name to complain about.
  LibrarySource source;
  std::string relative;  // below the scratch folder, made by Prepare
  // The end of the message, with its leading space, after the part that names the folder and its
  // source.
  std::string problemTail;
  MessageKind kind;
};

class BadNamedFolder : public LibraryOrder, public testing::WithParamInterface<BadFolderCase> {};

// A folder named on purpose is never replaced by a guess. Both the root and the source stay those
// of the bad folder, and the problem tells what is wrong, so the user sees the mistake instead of
// another library's contents.
TEST_P(BadNamedFolder, NamesTheFolderAndItsSourceAndKeepsIt) {
  const BadFolderCase& c = GetParam();
  // Serves two cases: the file itself, and "a file/x" below it, which cannot exist.
  datatest::WriteBytes(tmp / "a file", "not a library");
  MakeFolder(tmp / "no groups");
  MakeFolder(tmp / "no groups/sync");  // the group names are exact
  const std::string named = tmp / c.relative;

  LibraryInputs inputs = None();
  inputs.workingDirectory = tmp / "working";  // a library that must not be guessed instead
  // Points at the one input the case fills. A source other than the command line or the
  // environment ends in the setting, so a case with a different source would fill the wrong input.
  std::optional<std::string>* slot = c.source == LibrarySource::CommandLine   ? &inputs.argument
                                     : c.source == LibrarySource::Environment ? &inputs.environment
                                                                              : &inputs.setting;
  *slot = named;

  const LibraryLocation location = ResolveLibrary(inputs);
  EXPECT_EQ(location.source, c.source);
  EXPECT_EQ(location.root, named);
  EXPECT_EQ(location.problem.kind, c.kind);
  // The message keeps its parts apart, folder and source name, so they are checked one by one
  // before the assembled English sentence.
  EXPECT_EQ(location.problem.path, named);
  EXPECT_EQ(location.problem.term, LibrarySourceName(c.source));
  EXPECT_EQ(location.problem.English(), "Library folder \"" + named + "\" named by " +
                                            std::string(LibrarySourceName(c.source)) +
                                            c.problemTail);
}

// A path below a file is reported as missing, not as "not a folder": that wording is for a path
// which itself exists and is a file. The file names contain spaces, so the cases also show that
// the path reaches the message unsplit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadNamedFolder,
    testing::Values(BadFolderCase{"argument_missing", LS::CommandLine, "gone", " does not exist",
                                  MessageKind::LibraryMissing},
                    BadFolderCase{"argument_is_a_file", LS::CommandLine, "a file",
                                  " is not a folder", MessageKind::LibraryNotAFolder},
                    BadFolderCase{"argument_below_a_file", LS::CommandLine, "a file/x",
                                  " does not exist", MessageKind::LibraryMissing},
                    BadFolderCase{"argument_without_groups", LS::CommandLine, "no groups",
                                  " holds neither SYNC nor ASYNC",
                                  MessageKind::LibraryWithoutGroups},
                    BadFolderCase{"environment_missing_cyrillic", LS::Environment,
                                  "лабораторная папка/библиотека", " does not exist",
                                  MessageKind::LibraryMissing},
                    BadFolderCase{"setting_missing", LS::Setting, "share gone", " does not exist",
                                  MessageKind::LibraryMissing},
                    BadFolderCase{"setting_without_groups", LS::Setting, "no groups",
                                  " holds neither SYNC nor ASYNC",
                                  MessageKind::LibraryWithoutGroups}),
    [](const testing::TestParamInfo<BadFolderCase>& info) { return std::string(info.param.name); });

// The expected root is the very text that went in: tidying the path must not alter spaces,
// brackets or letters of several bytes.
TEST_F(LibraryOrder, SpacesAndCyrillicInAGoodFolder) {
  const std::string named = tmp / "лаборатория №1 (общая)";
  MakeFolder(named);
  MakeFolder(named + "/ASYNC");
  LibraryInputs inputs = None();
  inputs.argument = named;
  const LibraryLocation location = ResolveLibrary(inputs);
  EXPECT_EQ(location.root, named);
  EXPECT_TRUE(location.problem.empty()) << location.problem.English();
}

// A path of 4096 bytes is beyond the system's limit: refused by name, the
// message cut to its two ends so a box can show it.
TEST_F(LibraryOrder, AnOverlongPathIsRefusedAndShownShortened) {
  // Each "папка/" is 11 bytes, five letters of two bytes and a slash. With the leading slash, 372
  // of them make 4093 bytes, so the cut at 4096 leaves one more "п" and only the first byte of
  // "а".
  std::string named = "/";
  while (named.size() < 4096) named += "папка/";
  named.resize(4096);  // may end inside a character, as a hostile name would
  LibraryInputs inputs = None();
  inputs.argument = named;
  const LibraryLocation location = ResolveLibrary(inputs);
  // The source is still the command line: a refused name does not pass the turn to the next place.
  EXPECT_EQ(location.source, LibrarySource::CommandLine);
  EXPECT_EQ(location.problem.kind, MessageKind::LibraryUnopenable);
  // ASSERT and not EXPECT, because the next line reads through the cause and must not run without
  // one.
  ASSERT_TRUE(location.problem.cause);
  EXPECT_EQ(location.problem.cause->kind, MessageKind::InvalidFilename);
  const std::string problem = location.problem.English();
  EXPECT_NE(problem.find("named by --library cannot be opened: Invalid filename"),
            std::string::npos)
      << problem;
  // The path alone is 4096 bytes, so staying under 300 proves that it was shortened and not merely
  // marked with dots.
  EXPECT_LT(problem.size(), 300u);
  EXPECT_NE(problem.find("..."), std::string::npos);
  // The kept head ends on a whole character, never on a character's lead byte.
  const std::string shown = problem.substr(0, problem.find("..."));
  // In UTF-8 a lead byte has its two top bits set, while an ASCII byte or a following byte does
  // not. For "п", D0 BF, a cut after D0 gives C0 under the mask and fails; a cut after BF gives 80
  // and passes.
  EXPECT_NE(static_cast<unsigned char>(shown.back()) & 0xC0, 0xC0u);
}

// Asks about a library that was already in use, so the message has no "named by" part. An empty
// message means the folder is still there, which is checked first so that the later report can
// only come from the removal.
TEST_F(LibraryOrder, AFolderThatVanishesIsReported) {
  const std::string root = tmp / "working";
  EXPECT_TRUE(MissingLibraryMessage(root).empty());
  std::filesystem::remove_all(root);
  EXPECT_EQ(MissingLibraryMessage(root).kind, MessageKind::LibraryGone);
  EXPECT_EQ(MissingLibraryMessage(root).English(),
            "Library folder \"" + root + "\" does not exist");
}

// ---- the program itself, in a child process without a display ----

const std::string kProgram = QUORVANE_PROGRAM_PATH;

// Runs the real program in the same scratch tree. The environment, the settings files and the
// working directory are all set for each run, so the settings of whoever runs the tests do not
// decide the result.
class PrintLibrary : public LibraryOrder {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so the tests may rely
    // on the copied program being there.
    if (kProgram.empty()) GTEST_SKIP() << "quorvane is not built";
    LibraryOrder::SetUp();
    // A copy of the program in a prefix of its own finds the library installed beside it.
    std::filesystem::copy_file(kProgram, tmp / "prefix/bin/quorvane");
    // These two stand for the user's and the system's configuration folders. The runs point
    // XDG_CONFIG_HOME and XDG_CONFIG_DIRS at them, and Qt looks for Quorvane/Quorvane.conf below
    // each.
    MakeFolder(tmp / "user");
    MakeFolder(tmp / "user/Quorvane");
    MakeFolder(tmp / "system");
    MakeFolder(tmp / "system/Quorvane");
  }

  // The scope is "user" or "system". The folder is written just as given, with no quoting or
  // escaping, which is what lets tests write a comma, quotes or an unreadable value. A second call
  // for the same scope replaces the file.
  void Setting(const char* scope, const std::string& folder) {
    datatest::WriteBytes(tmp / (std::string(scope) + "/Quorvane/Quorvane.conf"),
                         "[General]\nLibraryFolder=" + folder + "\n");
  }

  // A null environment removes QUORVANE_LIBRARY, while an empty text sets it to nothing, so the
  // two cases can be told apart. With no cwd the program starts in "empty", where no library can
  // be picked up from the working directory.
  datatest::ChildRun Run(std::vector<std::string> arguments, const char* environment = nullptr,
                         const std::string& cwd = "") {
    const std::string folder = cwd.empty() ? tmp / "empty" : cwd;
    return datatest::RunProgram(tmp / "prefix/bin/quorvane", std::move(arguments), tmp.path(), "",
                                [&] {
                                  // No display: an application object made too early would abort
                                  // here.
                                  unsetenv("DISPLAY");
                                  unsetenv("WAYLAND_DISPLAY");
                                  // The xcb platform needs an X display and none is left in the
                                  // environment, so these runs succeed only if the program answers
                                  // before it starts its interface.
                                  setenv("QT_QPA_PLATFORM", "xcb", 1);
                                  setenv("HOME", tmp.path().c_str(), 1);
                                  setenv("XDG_CONFIG_HOME", (tmp / "user").c_str(), 1);
                                  setenv("XDG_CONFIG_DIRS", (tmp / "system").c_str(), 1);
                                  if (environment)
                                    setenv("QUORVANE_LIBRARY", environment, 1);
                                  else
                                    unsetenv("QUORVANE_LIBRARY");
                                  // Ignoring a failure here would run the program in another
                                  // directory and quietly test a different place.
                                  if (chdir(folder.c_str()) != 0) throw std::runtime_error("chdir");
                                });
  }

  // The window opened on `platform` and closed once painted.
  datatest::ChildRun Open(std::vector<std::string> arguments, const char* platform = "offscreen") {
    // Unlike Run, this starts in "working", so the window has a library to show without one being
    // named.
    return datatest::RunProgram(tmp / "prefix/bin/quorvane", std::move(arguments), tmp.path(), "",
                                [&] {
                                  setenv("QT_QPA_PLATFORM", platform, 1);
                                  // Without this the window would stay open and the child would
                                  // never end by itself.
                                  setenv("QUORVANE_QUIT_AFTER_FIRST_PAINT", "1", 1);
                                  setenv("HOME", tmp.path().c_str(), 1);
                                  setenv("XDG_CONFIG_HOME", (tmp / "user").c_str(), 1);
                                  setenv("XDG_CONFIG_DIRS", (tmp / "system").c_str(), 1);
                                  setenv("XDG_DATA_HOME", (tmp / "user").c_str(), 1);
                                  unsetenv("QUORVANE_LIBRARY");
                                  // A scale inherited from the tester's own session would change
                                  // the size of the window and with it the outcome of the scale
                                  // tests.
                                  unsetenv("QT_SCALE_FACTOR");
                                  unsetenv("QUORVANE_SCALE_FITTED");
                                  if (chdir((tmp / "working").c_str()) != 0)
                                    throw std::runtime_error("chdir");
                                });
  }

  // The whole output of --print-library: the folder, its source in brackets and a line end. Tests
  // compare the full text, so one extra word on the standard output fails them.
  std::string Line(const std::string& root, LibrarySource source) const {
    return root + " (" + std::string(LibrarySourceName(source)) + ")\n";
  }
};

TEST_F(PrintLibrary, HelpAndVersionNeedNoDisplay) {
  const datatest::ChildRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, StartUsage());
  const datatest::ChildRun version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can only match at the very start, so this checks the beginning and
  // leaves the version itself open.
  EXPECT_EQ(version.out.rfind("quorvane ", 0), 0u) << version.out;
}

// A mistake on the command line is said with the usage, before any display is needed.
TEST_F(PrintLibrary, AnUnknownOptionGetsTheUsage) {
  // Only the first list spells out its type: the inner braces have none of their own, and the loop
  // takes the type from the first.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--bogus"},
                                                    {"--print-library", "-bogus"},
                                                    {"--scale"},
                                                    {"--lang", "en", "--print-library"}}) {
    const datatest::ChildRun run = Run(arguments);
    EXPECT_EQ(run.status, 2) << arguments[0];
    // An error wins over --print-library, though parsing sets both, so a script reading the
    // standard output gets nothing instead of a folder it might trust.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("quorvane: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with(StartUsage())) << run.err;
  }
  // The language option is gone: it is refused as any unknown one is.
  EXPECT_EQ(Run({"--lang", "en"}).err, "quorvane: unknown option \"--lang\"\n" + StartUsage());
  // Qt's own options stay, and so does the scale.
  const std::string installed = tmp / "prefix/share/quorvane/library";
  // -platform must take "offscreen" along with it and --scale its 150; the folder printed is the
  // same as without them.
  const datatest::ChildRun qt =
      Run({"-platform", "offscreen", "--scale", "150", "-reverse", "--print-library"});
  EXPECT_EQ(qt.status, 0) << qt.err;
  EXPECT_EQ(qt.out, Line(installed, LibrarySource::Installed));
}

// The steps build on each other: each adds a place that comes before those already set and leaves
// the earlier ones there, so each answer also shows that the new place wins.
TEST_F(PrintLibrary, NamesTheFolderOfEachPlace) {
  const std::string installed = tmp / "prefix/share/quorvane/library";
  EXPECT_EQ(Run({"--print-library"}).out, Line(installed, LibrarySource::Installed));
  EXPECT_EQ(Run({"--print-library"}, nullptr, tmp / "working").out,
            Line(tmp / "working", LibrarySource::WorkingDirectory));

  // The system's setting, then the user's over it, as Qt merges them.
  Setting("system", tmp / "setting");
  EXPECT_EQ(Run({"--print-library"}).out, Line(tmp / "setting", LibrarySource::Setting));
  const std::string userLibrary = tmp / "моя библиотека";
  MakeFolder(userLibrary);
  MakeFolder(userLibrary + "/SYNC");
  // The system file still names "setting", so this shows the user's file winning and not merely
  // being read.
  Setting("user", userLibrary);
  EXPECT_EQ(Run({"--print-library"}).out, Line(userLibrary, LibrarySource::Setting));

  // Set but empty is unset; set, it comes before the settings.
  EXPECT_EQ(Run({"--print-library"}, "").out, Line(userLibrary, LibrarySource::Setting));
  const std::string environment = tmp / "environment";
  EXPECT_EQ(Run({"--print-library"}, environment.c_str()).out,
            Line(environment, LibrarySource::Environment));
  // The argument, the environment and both settings files are now all present, and the argument
  // wins with nothing on the standard error.
  const datatest::ChildRun argument =
      Run({"--library", tmp / "argument", "--print-library"}, environment.c_str());
  EXPECT_EQ(argument.status, 0);
  EXPECT_EQ(argument.out, Line(tmp / "argument", LibrarySource::CommandLine));
  EXPECT_EQ(argument.err, "");
}

// A bad --scale is said on the standard error and the window still opens, at
// 100 %; a Scale setting that names no step is passed over in silence.
TEST_F(PrintLibrary, BadScaleIsSaidAndTheProgramRuns) {
  // Two numbers outside the steps and one text that is no number must all take the same path: a
  // line on the standard error, then a normal run that ends with status 0.
  for (const char* bad : {"0", "1000", "abc"}) {
    const datatest::ChildRun run = Open({"--scale", bad});
    EXPECT_EQ(run.status, 0) << bad << run.err;
    EXPECT_NE(run.err.find("quorvane: --scale takes 100, 125, 150, 175 or 200 (per cent), not \"" +
                           std::string(bad) + "\"; the window is shown at 100 %"),
              std::string::npos)
        << run.err;
  }
  datatest::WriteBytes(tmp / "user/Quorvane/Quorvane.conf", "[General]\nScale=\x01huge\n");
  const datatest::ChildRun garbage = Open({});
  EXPECT_EQ(garbage.status, 0) << garbage.err;
  // The message about --scale would mislead here, since the user typed no such option.
  EXPECT_EQ(garbage.err.find("--scale"), std::string::npos) << garbage.err;
}

// On a 1280 x 800 screen a size with no room is brought down, once and said
// once, to the largest that fits; the Scale setting as the option.
TEST_F(PrintLibrary, AScaleWithNoRoomIsBroughtDownToOneThatFits) {
  // Qt's offscreen platform reads its screens from the given JSON file, so the size of the screen
  // does not depend on the machine.
  const std::string platform = std::string("offscreen:configfile=") + QUORVANE_SOURCE_DIR +
                               "/tests/ui/projector_screen.json";
  // The program's own lines of the standard error (Qt may add its own).
  auto said = [&](std::vector<std::string> arguments) {
    const datatest::ChildRun run = Open(std::move(arguments), platform.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    std::string own;
    for (size_t at = 0; at < run.err.size();) {
      // A last line without a line end makes find return npos; min brings that back to the length,
      // so the line is still taken and the loop then stops.
      const size_t end = std::min(run.err.find('\n', at), run.err.size());
      // 10 is the length of "quorvane: ". At fewer than ten remaining characters compare uses what
      // is left, which simply does not match.
      if (run.err.compare(at, 10, "quorvane: ") == 0) own += run.err.substr(at, end - at) + "\n";
      at = end + 1;
    }
    return own;
  };
  // The comparison covers all of the program's own lines, so it also proves that the message comes
  // once: 200 goes straight to 150, with no line about 175.
  EXPECT_EQ(said({"--scale", "200"}),
            "quorvane: В размере 200 % окно не помещается на экране 1280 × 800: выбран 150 %.\n");
  // 150 and 125 both fit on this screen, so nothing is said and nothing is changed.
  EXPECT_EQ(said({"--scale", "150"}), "");
  EXPECT_EQ(said({"--scale", "125"}), "");
  datatest::WriteBytes(tmp / "user/Quorvane/Quorvane.conf", "[General]\nScale=175\n");
  EXPECT_EQ(said({}),
            "quorvane: В размере 175 % окно не помещается на экране 1280 × 800: выбран 150 %.\n");
  // The option still comes first, and the setting is kept for a larger screen.
  EXPECT_EQ(said({"--scale", "100"}), "");
  // The smaller size was used for that run only: the file still holds 175, byte for byte.
  EXPECT_EQ(datatest::ReadBytes(tmp / "user/Quorvane/Quorvane.conf"), "[General]\nScale=175\n");
}

// Written without quotes, a comma makes Qt read a list; the folder is still the one meant.
TEST_F(PrintLibrary, ASettingWithACommaNamesTheWholeFolder) {
  // Qt's INI format splits an unquoted value at commas, so this name arrives as two pieces, and
  // the program has to join them again with the comma and the space between them.
  const std::string library = tmp / "библиотека, кабинет 2";
  MakeFolder(library);
  MakeFolder(library + "/ASYNC");
  Setting("system", library);
  EXPECT_EQ(Run({"--print-library"}).out, Line(library, LibrarySource::Setting));
  // In quotes the same value arrives as one text, and both ways of writing it must lead to the
  // same folder.
  Setting("system", "\"" + library + "\"");
  EXPECT_EQ(Run({"--print-library"}).out, Line(library, LibrarySource::Setting));
}

// The status tells the two kinds of failure apart: 1 for a folder that cannot serve, 2 for a
// mistake in the arguments. With 1 the folder is still printed, so the user sees which one was
// meant; with 2 the standard output stays empty.
TEST_F(PrintLibrary, ANamedFolderThatCannotServeFails) {
  const datatest::ChildRun gone = Run({"--print-library", "--library", tmp / "gone"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.out, Line(tmp / "gone", LibrarySource::CommandLine));
  EXPECT_EQ(gone.err, "quorvane: Library folder \"" + (tmp / "gone") +
                          "\" named by --library does not exist\n");

  const datatest::ChildRun empty = Run({"--print-library", "--library", ""});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.out, "");
  // Only the start is compared, because the usage follows the message.
  EXPECT_EQ(empty.err.rfind("quorvane: " + kNotEmpty + "\n", 0), 0u) << empty.err;
}

// A library folder that may not be searched is said to be so, not to lack its groups.
TEST_F(LibraryOrder, AFolderThatMayNotBeSearchedIsAccessDenied) {
  // Without search permission nothing below the folder can be looked up, so its groups can be
  // neither found nor ruled out.
  chmod((tmp / "setting").c_str(), 0);
  // Root is not held by permission bits, so the check runs in a child that gives root up first.
  // The child hands back a text, which the parent compares below.
  const std::string result = datatest::InChild(datatest::DropRootIfAny, [&]() -> std::string {
    // If SYNC can still be seen, the permissions have no effect for this user and the case cannot
    // be tested; the marker tells the parent to skip.
    if (access((tmp / "setting/SYNC").c_str(), F_OK) == 0)
      return std::string(datatest::kNotRestricted);
    LibraryInputs inputs = None();
    inputs.setting = tmp / "setting";
    const Message problem = ResolveLibrary(inputs).problem;
    // The cause is tested before it is read, and the system's own error number must be kept in it,
    // not only the wording.
    if (problem.kind != MessageKind::LibraryUnopenable || !problem.cause ||
        problem.cause->err != EACCES)
      return "wrong kind: " + problem.English();
    return problem.English();
  });
  // Comes before the skip, which leaves the test at once, so the folder is open again on both ways
  // out and its contents can be reached for removal.
  chmod((tmp / "setting").c_str(), 0755);
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_EQ(result,
            "Library folder \"" + (tmp / "setting") +
                "\" named by the setting LibraryFolder cannot be opened: File access denied");
}

// A value Qt cannot read as text names no folder: said, and the next places asked.
TEST_F(PrintLibrary, ASettingThatIsNoTextIsNamed) {
  // Qt reads a value starting with @Variant( as a stored object and not as plain text, and this
  // one does not decode to a folder name.
  Setting("system", "@Variant(garbage)");
  const datatest::ChildRun run = Run({"--print-library"});
  // Status 1 although a library was found and printed: the broken setting counts as a failure even
  // when a later place answers.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, Line(tmp / "prefix/share/quorvane/library", LibrarySource::Installed));
  EXPECT_NE(run.err.find("LibraryFolder holds no folder name"), std::string::npos) << run.err;
}

// The folder comes from anybody's argument: printed, it is no terminal sequence.
TEST_F(PrintLibrary, ControlsInTheFolderArePrintedEscaped) {
  // The name holds the escape character 1B, the bell 07 and, as the two bytes C2 9B, the control
  // character U+009B, which terminals may take as the start of a sequence. No such folder exists
  // in "empty", hence the status 1.
  const datatest::ChildRun run = Run({"--print-library", "--library", "x\x1b]0;T\x07\xC2\x9B"});
  EXPECT_EQ(run.status, 1);
  // The folder appears on both streams, in the printed line and in the error message, so both must
  // be escaped.
  for (const std::string& text : {run.out, run.err}) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
    EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos) << text;
  }
  EXPECT_NE(run.out.find("/x\\x1b]0;T\\x07\\u009B (--library)"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace quorvane
