#include "data/library_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/error.h"

namespace quorvane {

namespace {

constexpr std::string_view kLibraryOption = "--library";

// The path as a message shows it: a very long one keeps its two ends, cut on
// whole UTF-8 characters, so the box stays on the screen.
std::string ShownPath(const std::string& path) {
  constexpr std::size_t kKeep = 80;
  if (path.size() <= 2 * kKeep + 3) return "\"" + path + "\"";
  auto isContinuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(path[i]) & 0xC0) == 0x80;
  };
  std::size_t headEnd = kKeep;
  while (headEnd > 0 && isContinuation(headEnd)) --headEnd;
  std::size_t tailStart = path.size() - kKeep;
  while (tailStart < path.size() && isContinuation(tailStart)) ++tailStart;
  return "\"" + path.substr(0, headEnd) + "..." + path.substr(tailStart) + "\"";
}

std::string Absolute(const std::string& path, const std::string& workingDirectory) {
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(workingDirectory) / p;
  std::string text = p.lexically_normal().string();
  // "dir/" normalises to "dir/"; the root is kept without its trailing slash.
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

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
    if (stat((root + group).c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR) return errno;
  }
  return 0;
}

// Why a named folder cannot serve as the library, or "".
std::string NamedFolderProblem(const std::string& root, LibrarySource source) {
  const std::string head =
      "Library folder " + ShownPath(root) + " named by " + std::string(LibrarySourceName(source));
  struct stat st;
  if (stat(root.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return head + " does not exist";
    return head + " cannot be opened: " + IoErrorMessage(err);
  }
  if (!S_ISDIR(st.st_mode)) return head + " is not a folder";
  if (HoldsGroups(root)) return {};
  if (const int err = GroupsUnreachable(root))
    return head + " cannot be opened: " + IoErrorMessage(err);
  return head + " holds neither SYNC nor ASYNC";
  return {};
}

}  // namespace

StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--print-library") {
      options.printLibrary = true;
    } else if (argument == kLibraryOption || argument.starts_with("--library=")) {
      std::string value;
      if (argument == kLibraryOption) {
        if (i + 1 == arguments.size()) {
          options.error = "--library needs a folder";
          return options;
        }
        value = arguments[++i];
      } else {
        value = argument.substr(kLibraryOption.size() + 1);
      }
      if (value.empty()) {
        options.error = "--library needs a folder, not an empty text";
        return options;
      }
      options.library = value;
    }
  }
  return options;
}

std::string StartUsage() {
  return "Usage: quorvane [--library DIR] [--print-library] [--version] [--help]\n"
         "The lab course's worksheet on flip-flops (triggers).\n"
         "\n"
         "Options:\n"
         "  --library DIR    use the trigger library in DIR (the folders SYNC and ASYNC)\n"
         "  --print-library  print the library folder in use and what named it, then exit\n"
         "  --version        print the version and exit\n"
         "  --help           print this text and exit\n"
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
    return location;
  }
  // A setting that names no folder leaves nothing to run on: the next places
  // are asked, and the setting is said.
  const std::string& problem = inputs.settingProblem;
  const std::string working = Absolute(inputs.workingDirectory, "/");
  if (HoldsGroups(working)) return {working, LibrarySource::WorkingDirectory, problem};
  const std::string installed =
      Absolute(inputs.executableDirectory + "/../share/quorvane/library", "/");
  if (!inputs.executableDirectory.empty() && HoldsGroups(installed))
    return {installed, LibrarySource::Installed, problem};
  return {working, LibrarySource::Fallback, problem};
}

std::string MissingLibraryMessage(const std::string& root) {
  if (IsFolder(root)) return {};
  return "Library folder " + ShownPath(root) + " does not exist";
}

}  // namespace quorvane
