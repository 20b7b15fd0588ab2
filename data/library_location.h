#pragma once
// Where the library lives: the program's start-up options and the order in
// which the places that may name the library root are asked. Plain values in,
// plain values out, so every case is testable without a display.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/error.h"

namespace quorvane {

// What the command line asks of the program. Arguments that are not ours
// (Qt's own -platform, -style, ...) are left for the application object.
struct StartOptions {
  bool help = false;
  bool version = false;
  bool printLibrary = false;
  std::optional<std::string> library;  // --library DIR or --library=DIR
  std::optional<int> scale;            // --scale PERCENT: 100 to 200 in steps of 25
  std::string error;                   // a usage mistake; "" when none
  std::string warning;                 // a mistake the program runs on; "" when none
};

// The program's own options, each "--name VALUE" or "--name=VALUE" where it
// takes one, and Qt's (-platform NAME, -style NAME, -reverse, ... with one dash
// or two), which are left for the application object. Any other option is a
// usage mistake; words that are no option are left to Qt as before.
StartOptions ParseStartOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string StartUsage();

// The sizes the windows are shown at, in per cent of their designed pixels.
inline constexpr int kScaleSteps[] = {100, 125, 150, 175, 200};

// One of kScaleSteps written as its number, else nothing.
std::optional<int> ParseScalePercent(std::string_view text);

// The arguments for starting the program again at percent: every --scale given
// is taken out and "--scale PERCENT" put at the end; the rest is kept in order.
std::vector<std::string> WithScaleArgument(const std::vector<std::string>& arguments, int percent);

// --scale over the setting Scale; a setting that names no step counts as unset: 100 %.
int ChooseScale(std::optional<int> option, const std::optional<std::string>& setting);

enum class LibrarySource {
  CommandLine,       // --library
  Environment,       // QUORVANE_LIBRARY
  Setting,           // LibraryFolder, the user's over the system's
  WorkingDirectory,  // holds SYNC or ASYNC
  Installed,         // ../share/quorvane/library beside the executable
  Fallback,          // none of them: the working directory, listing nothing
};

// How the source is named in messages ({term}) and by --print-library.
std::string_view LibrarySourceName(LibrarySource source);

// The places asked, in order. An empty text counts as unset.
struct LibraryInputs {
  std::optional<std::string> argument;
  std::optional<std::string> environment;
  std::optional<std::string> setting;
  std::string workingDirectory;
  std::string executableDirectory;
  // Why the setting, though there, names no folder (a value that is no text);
  // empty when it does or is not there. Such a setting is passed over and said.
  Message settingProblem = {};
};

struct LibraryLocation {
  std::string root;  // absolute
  LibrarySource source = LibrarySource::Fallback;
  // Why a folder named by the first three sources cannot serve; empty when it can.
  // The program shows it and runs on that folder, listing what it finds there.
  Message problem;
};

// The first place that names or holds a library wins.
LibraryLocation ResolveLibrary(const LibraryInputs& inputs);

// Empty when root is a folder; otherwise the message that it is missing.
Message MissingLibraryMessage(const std::string& root);

}  // namespace quorvane
