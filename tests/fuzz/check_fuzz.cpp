// The worksheet check and the derivation on any record: never a crash, and a
// worksheet derived from a full table passes its own check when its input
// names can be typed.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analysis/derivation.h"
#include "analysis/worksheet_check.h"
#include "fuzz_util.h"

using namespace quorvane;

namespace {

// Eight terms of four letters, each letter with its "n": 8 * (4 * 6 + 4) + 7 < 255.
constexpr std::size_t kNameBytesThatFit = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::uint8_t flags = input.ConsumeIntegral<std::uint8_t>();
  std::string bytes = input.ConsumeRemainingBytesAsString();
  bytes.resize(kTriggerRecordSize, '\0');
  TriggerRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  // Mostly the input counts a loaded record has; sometimes whatever the bytes say.
  if (!(flags & 1)) record.InputCount = std::uint8_t(1 + record.InputCount % 3);
  CheckOptions options;
  if (flags & 2) options.synchronousFolder = (flags & 4) != 0;

  (void)CheckWorksheet(record, options);
  if (!FullTableIssues(record).empty()) return 0;
  const TransitionTable table = ReadFullTable(record);
  const std::vector<std::string> names = InputNamesOf(record);
  StoreDerived(DeriveWorksheet(table, names), record);
  // Longer names can make a formula of more than the 255 bytes a cell holds.
  for (const std::string& name : names)
    if (name.size() > kNameBytesThatFit) return 0;
  // Names that cannot be typed make their cells errors too, and are reported in the head.
  const std::vector<CheckIssue> issues = CheckWorksheet(record);
  const auto isError = [](const CheckIssue& issue) {
    return issue.severity == CheckIssue::Severity::Error;
  };
  if (std::any_of(issues.begin(), issues.end(),
                  [&](const CheckIssue& issue) { return isError(issue) && issue.cell.stage == 0; }))
    return 0;
  for (const CheckIssue& issue : issues) {
    if (isError(issue)) {
      const std::string text = FormatIssue(issue) + "\n";
      std::fwrite(text.data(), 1, text.size(), stderr);
    }
    FUZZ_CHECK(!isError(issue));
  }
  return 0;
}
