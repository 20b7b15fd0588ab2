#include "data/library_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/error.h"

namespace quorvane {

namespace {

constexpr std::string_view kLibraryOption = "--library";
constexpr std::string_view kLangOption = "--lang";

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

// Why a named folder cannot serve as the library, or nothing.
Message NamedFolderProblem(const std::string& root, LibrarySource source) {
  const auto problem = [&](MessageKind kind) {
    return Message(kind).At(root).Naming(std::string(LibrarySourceName(source)));
  };
  struct stat st;
  if (stat(root.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return problem(MessageKind::LibraryMissing);
    return problem(MessageKind::LibraryUnopenable).Because(IoError(err));
  }
  if (!S_ISDIR(st.st_mode)) return problem(MessageKind::LibraryNotAFolder);
  if (HoldsGroups(root)) return {};
  if (const int err = GroupsUnreachable(root))
    return problem(MessageKind::LibraryUnopenable).Because(IoError(err));
  return problem(MessageKind::LibraryWithoutGroups);
  return {};
}

}  // namespace

StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
  StartOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An option with a value, "--NAME VALUE" or "--NAME=VALUE"; nullopt when
    // this is another one, or when the value is missing (options.error says so).
    const auto valueOf = [&](std::string_view name,
                             std::string_view what) -> std::optional<std::string> {
      if (!argument.starts_with(name)) return std::nullopt;
      const std::string_view rest = std::string_view(argument).substr(name.size());
      std::string value;
      if (rest.empty()) {
        if (i + 1 == arguments.size()) {
          options.error = std::string(name) + " needs " + std::string(what);
          return std::nullopt;
        }
        value = arguments[++i];
      } else if (rest.front() == '=') {
        value = rest.substr(1);
      } else {
        return std::nullopt;
      }
      if (!value.empty()) return value;
      options.error = std::string(name) + " needs " + std::string(what) + ", not an empty text";
      return std::nullopt;
    };
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--print-library") {
      options.printLibrary = true;
    } else if (std::optional<std::string> folder = valueOf(kLibraryOption, "a folder")) {
      options.library = folder;
    } else if (std::optional<std::string> lang = valueOf(kLangOption, "en or ru")) {
      if (*lang != "en" && *lang != "ru")
        options.error = "--lang takes en or ru, not \"" + *lang + "\"";
      options.lang = lang;
    }
    if (!options.error.empty()) return options;
  }
  return options;
}

std::string StartUsage() {
  return "Usage: quorvane [--library DIR] [--lang en|ru] [--print-library] [--version] [--help]\n"
         "The lab course's worksheet on flip-flops (triggers).\n"
         "\n"
         "Options:\n"
         "  --library DIR    use the trigger library in DIR (the folders SYNC and ASYNC)\n"
         "  --lang en|ru     the interface's messages in English or Russian (the default,\n"
         "                   unless the first language of LANGUAGE is English)\n"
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
  const Message& problem = inputs.settingProblem;
  const std::string working = Absolute(inputs.workingDirectory, "/");
  if (HoldsGroups(working)) return {working, LibrarySource::WorkingDirectory, problem};
  const std::string installed =
      Absolute(inputs.executableDirectory + "/../share/quorvane/library", "/");
  if (!inputs.executableDirectory.empty() && HoldsGroups(installed))
    return {installed, LibrarySource::Installed, problem};
  return {working, LibrarySource::Fallback, problem};
}

Message MissingLibraryMessage(const std::string& root) {
  if (IsFolder(root)) return {};
  return Message(MessageKind::LibraryGone).At(root);
}

}  // namespace quorvane
