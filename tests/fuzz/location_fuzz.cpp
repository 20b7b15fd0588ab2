// Where the library lives, from arbitrary command lines, environment and
// setting texts: never a crash, the root absolute, a problem short enough for
// a box, and all of it printed without a byte a terminal would obey.

#include <string>
#include <string_view>
#include <vector>

#include "data/library_location.h"
#include "data/terminal_text.h"
#include "fuzz_util.h"

using namespace quorvane;

namespace {

// Nothing below U+0020 but the line ends ("\n", "\r\n"), no DEL, no C1, no bidi override or
// isolate, and UTF-8 throughout.
bool SafeToPrint(std::string_view text) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
    if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
    if (c < 0x80) continue;
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (c < 0xC2 || c > 0xF4 || k + length > text.size()) return false;
    for (std::size_t j = 1; j < length; ++j)
      if ((static_cast<unsigned char>(text[k + j]) & 0xC0) != 0x80) return false;
    const std::string_view sequence = text.substr(k, length);
    if (c == 0xC2 && static_cast<unsigned char>(text[k + 1]) < 0xA0) return false;
    if (sequence >= "\xE2\x80\xAA" && sequence <= "\xE2\x80\xAE") return false;
    if (sequence >= "\xE2\x81\xA6" && sequence <= "\xE2\x81\xA9") return false;
    k += length - 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // NUL-separated: the command line's arguments, then after an empty one the
  // environment variable, the setting and the executable's folder.
  std::vector<std::string> parts(1);
  for (std::size_t k = 0; k < size; ++k) {
    if (data[k] == 0)
      parts.emplace_back();
    else
      parts.back() += char(data[k]);
  }
  std::vector<std::string> arguments;
  std::size_t at = 0;
  for (; at < parts.size() && !parts[at].empty(); ++at) arguments.push_back(parts[at]);
  const StartOptions options = ParseStartOptions(arguments);
  FUZZ_CHECK(!options.library || !options.library->empty());
  FUZZ_CHECK(SafeToPrint(EscapeForTerminal(options.error)));

  LibraryInputs inputs;
  inputs.argument = options.library;
  auto next = [&]() -> std::optional<std::string> {
    return ++at < parts.size() ? std::optional<std::string>(parts[at]) : std::nullopt;
  };
  inputs.environment = next();
  inputs.setting = next();
  inputs.workingDirectory = fuzz::FreshLibrary();
  inputs.executableDirectory = next().value_or("");
  const LibraryLocation location = ResolveLibrary(inputs);
  FUZZ_CHECK(!location.root.empty() && location.root.front() == '/');
  const std::string problem = location.problem.English();
  FUZZ_CHECK(problem.size() < 400);
  FUZZ_CHECK(SafeToPrint(EscapeForTerminal(location.root)));
  FUZZ_CHECK(EscapeForTerminal(location.root).find('\n') == std::string::npos);
  FUZZ_CHECK(SafeToPrint(EscapeForTerminal(problem + "\n", true)));
  return 0;
}
