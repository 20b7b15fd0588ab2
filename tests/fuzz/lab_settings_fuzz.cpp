// lab.ini on arbitrary text: the parser never crashes; a rewrite keeps every
// byte it was not asked to change, is idempotent, and what it writes reads back
// as the old settings with the changes made.

#include <string>
#include <string_view>

#include "data/lab_settings.h"
#include "fuzz_util.h"

using namespace quorvane;

namespace {

// Two bits a key, from the first bytes: no change, or one of three values its
// kind takes (a key's texts include the empty one, which the reader refuses).
constexpr std::size_t kPickBytes = (2 * kLabKeyCount + 7) / 8;

std::string Pick(LabValueKind kind, int pick) {
  switch (kind) {
    case LabValueKind::Boolean:
      return pick == 1 ? "true" : pick == 2 ? "false" : "TRUE";
    case LabValueKind::Group:
      return pick == 1 ? "SYNC" : pick == 2 ? "ASYNC" : "async";
    case LabValueKind::InputCount:
      return std::to_string(pick);
    case LabValueKind::Text:
      return pick == 1 ? "k" : pick == 2 ? "" : "kafedra-2026";
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kPickBytes) return 0;
  LabSettingChanges changes;
  for (const LabSettingKey& entry : kLabSettingKeys) {
    const std::size_t bit = 2 * std::size_t(entry.key);
    const int pick = (data[bit / 8] >> (bit % 8)) & 3;
    if (pick != 0) changes.Set(entry.key, Pick(entry.kind, pick));
  }
  const std::string_view text(reinterpret_cast<const char*>(data + kPickBytes), size - kPickBytes);
  const LabSettingsReading before = ParseLabSettings(text, "lab.ini");
  // A problem leaves every default, or ([Variants] alone) the variants off.
  FUZZ_CHECK(before.problem.empty() || before.settings == LabSettings{} ||
             before.settings.Variants == VariantSettings{});

  // Asked to change nothing, the text stays byte for byte.
  FUZZ_CHECK(RewriteLabSettings(text, LabSettingChanges{}) == text);

  const std::string once = RewriteLabSettings(text, changes);
  FUZZ_CHECK(RewriteLabSettings(once, changes) == once);

  const LabSettingsReading after = ParseLabSettings(once, "lab.ini");
  if (!after.problem.empty()) return 0;  // such a rewrite is refused, never written
  LabSettings expected = before.problem.empty() ? before.settings : after.settings;
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (changes[entry.key]) FUZZ_CHECK(SetLabValue(expected, entry.key, *changes[entry.key]));
  FUZZ_CHECK(after.settings == expected);
  return 0;
}
