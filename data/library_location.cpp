#include "data/library_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "data/error.h"

namespace quorvane {

namespace {

constexpr std::string_view kLibraryOption = "--library";

// Works on the text alone, so symbolic links are not followed and path need not exist. "../lib/"
// under "/home/lab" becomes "/home/lab/../lib/", then "/home/lib/", and ends as "/home/lib". A
// relative path comes out absolute only when workingDirectory is absolute.
std::string Absolute(const std::string& path, const std::string& workingDirectory) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(workingDirectory) / p;
  std::string text = p.lexically_normal().string();
  // "dir/" normalises to "dir/"; the root is kept without its trailing slash.
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// stat follows symbolic links, so a link to a folder counts. Every failure reads as false, a
// refused search included, which is why GroupsUnreachable looks at errno separately.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HoldsGroups(const std::string& root) {
  return IsFolder(root + "/SYNC") || IsFolder(root + "/ASYNC");
}

// Why neither group folder could be looked at, when it was more than their
// absence (a library folder that may not be searched); 0 otherwise.
int GroupsUnreachable(const std::string& root) {
  for (const char* group : {"/SYNC", "/ASYNC"}) {
    struct stat st;
    // A name that exists but is no folder passes here without an error, so the caller reports
    // absent groups rather than an access failure.
    if (stat((root + group).c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR) return errno;
  }
  return 0;
}

// Why a named folder cannot serve as the library, or nothing.
Message NamedFolderProblem(const std::string& root, LibrarySource source) {
  const auto problem = [&](MessageKind kind) {
    return Message(kind).At(root).Naming(std::string(LibrarySourceName(source)));
  };
  struct stat st;
  if (stat(root.c_str(), &st) != 0) {
    // Copied first, because building the message may make calls that overwrite errno.
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return problem(MessageKind::LibraryMissing);
    return problem(MessageKind::LibraryUnopenable).Because(IoError(err));
  }
  if (!S_ISDIR(st.st_mode)) return problem(MessageKind::LibraryNotAFolder);
  if (HoldsGroups(root)) return {};
  // With a root that exists but denies searching, stat on the root succeeds while stat on
  // root/SYNC fails with EACCES. Without this step that would be reported as a library lacking its
  // groups.
  if (const int err = GroupsUnreachable(root))
    return problem(MessageKind::LibraryUnopenable).Because(IoError(err));
  return problem(MessageKind::LibraryWithoutGroups);
  return {};
}

}  // namespace

namespace {

// An option of the program: its name, whether a value follows, and what it sets
// (the error text when the value will not do, "" when it does).
struct OwnOption {
  std::string_view name;
  bool takesValue;
  std::string (*apply)(StartOptions& options, const std::string& value);
};

const OwnOption kOwnOptions[] = {
    {"--help", false,
     [](StartOptions& o, const std::string&) { return o.help = true, std::string(); }},
    {"-h", false, [](StartOptions& o, const std::string&) { return o.help = true, std::string(); }},
    {"--version", false,
     [](StartOptions& o, const std::string&) { return o.version = true, std::string(); }},
    {"--print-library", false,
     [](StartOptions& o, const std::string&) { return o.printLibrary = true, std::string(); }},
    {kLibraryOption, true,
     [](StartOptions& o, const std::string& value) {
       if (value.empty()) return std::string("--library needs a folder, not an empty text");
       o.library = value;
       return std::string();
     }},
    {"--scale", true,
     [](StartOptions& o, const std::string& value) {
       o.scale = ParseScalePercent(value);
       // Too large or small a window is no reason not to start: it opens at 100 %.
       if (!o.scale)
         o.warning = "--scale takes 100, 125, 150, 175 or 200 (per cent), not \"" + value +
                     "\"; the window is shown at 100 %";
       return std::string();
     }},
};

// Qt's own command-line options, as QGuiApplication and QApplication take
// them: with one dash or two, "=VALUE" or the next word for those with a value.
constexpr std::string_view kQtOptionsWithValue[] = {"platform",
                                                    "platformpluginpath",
                                                    "platformtheme",
                                                    "plugin",
                                                    "qwindowgeometry",
                                                    "qwindowicon",
                                                    "qwindowtitle",
                                                    "display",
                                                    "geometry",
                                                    "style",
                                                    "stylesheet",
                                                    "session",
                                                    "name",
                                                    "title",
                                                    "visual",
                                                    "qmljsdebugger",
                                                    "ncols",
                                                    "cmap",
                                                    "im",
                                                    "inputstyle"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The words a Qt option takes (1 or 2), or 0 when the argument is none.
std::size_t QtOptionWords(std::string_view argument) {
  if (!argument.starts_with('-')) return 0;
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  const std::size_t equals = argument.find('=');
  // Without '=', equals is npos and name is the whole argument. "-platform=xcb" gives the name
  // platform and 1 word; "-platform xcb" gives 2, the second being the value.
  const std::string_view name = argument.substr(0, equals);
  // Compared with the whole argument, not with name, so "-reverse=1" is no flag and ends as an
  // unknown option.
  for (std::string_view flag : kQtFlags)
    if (argument == flag) return 1;
  for (std::string_view option : kQtOptionsWithValue)
    if (name == option) return equals == std::string_view::npos ? 2 : 1;
  return 0;
}

}  // namespace

// Fields set before a mistake stay filled: "--help --bogus" returns both help and an error, so the
// caller has to decide which counts.
StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::string name = argument.substr(0, argument.find('='));
    const auto own = std::find_if(std::begin(kOwnOptions), std::end(kOwnOptions),
                                  [&](const OwnOption& o) { return o.name == name; });
    if (own != std::end(kOwnOptions)) {
      // "--scale=125" has the name "--scale", 7 of its 11 characters, so it is joined and its
      // value starts at index 8. Without '=' both sizes are equal.
      const bool joined = name.size() < argument.size();
      if (joined && !own->takesValue) {
        options.error = name + " takes no value";
        return options;
      }
      std::string value;
      if (joined) {
        value = argument.substr(name.size() + 1);
      } else if (own->takesValue) {
        if (i + 1 == arguments.size()) {
          options.error =
              name == kLibraryOption ? "--library needs a folder" : name + " needs a value";
          return options;
        }
        value = arguments[++i];
      }
      options.error = own->apply(options, value);
      if (!options.error.empty()) return options;
    } else if (const std::size_t words = QtOptionWords(argument)) {
      // The loop adds one itself, so two words skip the value, which is then not mistaken for an
      // option. A value missing at the end moves i past the last argument and ends the loop
      // without an error here.
      i += words - 1;
    } else if (argument.starts_with('-') && argument != "-") {
      options.error = "unknown option \"" + argument + "\"";
      return options;
    }
    if (!options.error.empty()) return options;
  }
  return options;
}

std::optional<int> ParseScalePercent(std::string_view text) {
  // Compares text, not numbers: "0125" and "125%" are refused, and there is no conversion that
  // could overflow.
  for (const int step : kScaleSteps)
    if (text == std::to_string(step)) return step;
  return std::nullopt;
}

// {"--scale", "125", "--lang", "ru"} with 150 gives {"--lang", "ru", "--scale", "150"}. Taking out
// the old occurrences keeps the list from growing with each restart.
std::vector<std::string> WithScaleArgument(const std::vector<std::string>& arguments, int percent) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--scale") {
      ++i;  // and its value
      continue;
    }
    if (arguments[i].starts_with("--scale=")) continue;
    kept.push_back(arguments[i]);
  }
  kept.push_back("--scale");
  kept.push_back(std::to_string(percent));
  return kept;
}

int ChooseScale(std::optional<int> option, const std::optional<std::string>& setting) {
  if (option) return *option;
  // The menu writes only steps; anything else in the setting is passed over.
  if (setting)
    if (const std::optional<int> percent = ParseScalePercent(*setting)) return *percent;
  return 100;
}

std::string StartUsage() {
  return "Usage: quorvane [--library DIR] [--scale PERCENT] [--print-library] [--version]\n"
         "                [--help]\n"
         "The lab course's worksheet on flip-flops (triggers).\n"
         "\n"
         "Options:\n"
         "  --library DIR     use the trigger library in DIR (the folders SYNC and ASYNC)\n"
         "  --scale PERCENT   draw the windows larger: 100 to 200 in steps of 25\n"
         "  --print-library   print the library folder in use and what named it, then exit\n"
         "  --version         print the version and exit\n"
         "  --help            print this text and exit\n"
         "Qt's own options (-platform NAME, -style NAME, ...) are taken as well.\n"
         "\n"
         "The library is the first of: --library; the environment variable\n"
         "QUORVANE_LIBRARY; the setting LibraryFolder (~/.config/Quorvane/Quorvane.conf\n"
         "over /etc/xdg/Quorvane/Quorvane.conf); the working directory when it holds\n"
         "SYNC or ASYNC; ../share/quorvane/library beside the program.\n";
}

std::string_view LibrarySourceName(LibrarySource source) {
  switch (source) {
    case LibrarySource::CommandLine:
      return "--library";
    case LibrarySource::Environment:
      return "QUORVANE_LIBRARY";
    case LibrarySource::Setting:
      return "the setting LibraryFolder";
    case LibrarySource::WorkingDirectory:
      return "the working directory";
    case LibrarySource::Installed:
      return "the installed library";
    case LibrarySource::Fallback:
      break;
  }
  return "no library found";
}

LibraryLocation ResolveLibrary(const LibraryInputs& inputs) {
  const std::pair<const std::optional<std::string>*, LibrarySource> named[] = {
      {&inputs.argument, LibrarySource::CommandLine},
      {&inputs.environment, LibrarySource::Environment},
      {&inputs.setting, LibrarySource::Setting},
  };
  for (const auto& [value, source] : named) {
    if (!*value || (*value)->empty()) continue;
    LibraryLocation location;
    location.root = Absolute(**value, inputs.workingDirectory);
    location.source = source;
    location.problem = NamedFolderProblem(location.root, source);
    // Returned even with a problem set, so a mistyped --library is reported rather than quietly
    // replaced by another library.
    return location;
  }
  // A setting that names no folder leaves nothing to run on: the next places
  // are asked, and the setting is said.
  const Message& problem = inputs.settingProblem;
  const std::string working = Absolute(inputs.workingDirectory, "/");
  if (HoldsGroups(working)) return {working, LibrarySource::WorkingDirectory, problem};
  // "/usr/bin" leads to "/usr/share/quorvane/library".
  const std::string installed =
      Absolute(inputs.executableDirectory + "/../share/quorvane/library", "/");
  // An empty executableDirectory would have made installed "/share/quorvane/library", a place
  // unrelated to the program, hence the test.
  if (!inputs.executableDirectory.empty() && HoldsGroups(installed))
    return {installed, LibrarySource::Installed, problem};
  return {working, LibrarySource::Fallback, problem};
}

// Asks less than NamedFolderProblem: the groups are not looked for, and any stat failure counts as
// missing.
Message MissingLibraryMessage(const std::string& root) {
  if (IsFolder(root)) return {};
  return Message(MessageKind::LibraryGone).At(root);
}

}  // namespace quorvane
