// The trigger record loader and the group listing on arbitrary file contents
// and names: never a crash, and what loads saves back byte for byte.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "data/error.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "fuzz_util.h"

using namespace quorvane;

namespace {

// A name the folder can hold: no "/" or NUL, not "." or "..".
std::string EntryName(std::string name) {
  std::erase(name, '/');
  std::erase(name, '\0');
  if (name.empty() || name == "." || name == "..") name = "x";
  return name;
}

void LoadAndSaveBack(const std::string& root, const std::string& stored, const std::string& bytes) {
  TriggerRecord record{};
  try {
    LoadTriggerRecord(root, stored, record);
  } catch (const Error&) {
    return;
  }
  FUZZ_CHECK(bytes.size() >= kTriggerRecordSize);
  FUZZ_CHECK(record.InputCount >= 1 && record.InputCount <= 3);
  FUZZ_CHECK(record.FilePath.View() == stored);
  // Every byte but the path's is the file's; the save writes the record whole.
  TriggerRecord expected{};
  std::memcpy(&expected, bytes.data(), kTriggerRecordSize);
  std::memcpy(&expected.FilePath, &record.FilePath, sizeof record.FilePath);
  FUZZ_CHECK(std::memcmp(&expected, &record, sizeof record) == 0);
  try {
    SaveTriggerRecord(root, record);
  } catch (const Error&) {
    return;
  }
  TriggerRecord again{};
  LoadTriggerRecord(root, stored, again);
  FUZZ_CHECK(std::memcmp(&again, &record, sizeof record) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string& root = fuzz::FreshLibrary();
  // The record file, often brought to the record's size, beside a few more
  // entries with names of their own and the record's first bytes.
  const std::uint8_t flags = input.ConsumeIntegral<std::uint8_t>();
  std::vector<std::string> names;
  for (int k = 0; k < (flags >> 1 & 3); ++k)
    names.push_back(EntryName(input.ConsumeRandomLengthString(40)));
  std::string bytes = input.ConsumeRemainingBytesAsString();
  if (flags & 1) bytes.resize(kTriggerRecordSize, '\0');

  fuzz::WriteFile(root + "/SYNC/10000.tgr", bytes);
  for (const std::string& name : names)
    fuzz::WriteFile(root + "/SYNC/" + name, std::string_view(bytes).substr(0, 300));
  LoadAndSaveBack(root, "SYNC\\10000.tgr", bytes);

  for (const char* group : {"SYNC", "ASYNC"}) {
    const TriggerListing listing = ListTriggers(root, group);
    FUZZ_CHECK(listing.names.size() == listing.paths.size());
    for (std::size_t k = 0; k < listing.paths.size(); ++k) {
      TriggerRecord record{};
      LoadTriggerRecord(root, listing.paths[k], record);
      FUZZ_CHECK(record.Name.View() == listing.names[k]);
    }
  }
  const std::string next = NextFreeTriggerPath(root, "SYNC");
  FUZZ_CHECK(next.empty() || next.starts_with("SYNC\\"));
  return 0;
}
