// lab.ini on arbitrary text: the parser never crashes; a rewrite keeps every
// byte it was not asked to change, is idempotent, and what it writes reads back
// as the old settings with the changes made.

#include <string>
#include <string_view>

#include "data/lab_settings.h"
#include "fuzz_util.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the changes: two bits a key, none, true or false.
  LabSettingChanges changes;
  for (std::size_t k = 0; k < kLabSettingCount; ++k) {
    const int pick = (data[0] >> (2 * k)) & 3;
    if (pick == 1) changes[k] = true;
    if (pick == 2) changes[k] = false;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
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
  for (std::size_t k = 0; k < kLabSettingCount; ++k)
    if (changes[k]) expected.*(kLabSettingKeys[k].field) = *changes[k];
  FUZZ_CHECK(after.settings == expected);
  return 0;
}
