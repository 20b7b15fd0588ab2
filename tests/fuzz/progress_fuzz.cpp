// The kept exercise's parser on arbitrary text: never a crash, and whatever it
// takes is within the limits and writes back to a text it takes the same way.

#include <string>
#include <string_view>

#include "data/trigger_record.h"
#include "exercise/progress.h"
#include "fuzz_util.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto progress = ParseProgress(text);
  if (!progress) return 0;
  const int stage = progress->exercise->FileNumber(progress->stage);
  FUZZ_CHECK(stage >= 1 && stage <= 8);
  FUZZ_CHECK(progress->recordHash.size() == 64);
  FUZZ_CHECK(!GroupOfStoredPath(progress->storedPath).empty());
  // Whose it is: a group only with a name, neither over what a record holds.
  FUZZ_CHECK(progress->student.size() <= 255 && progress->studentGroup.size() <= 255);
  FUZZ_CHECK(!progress->student.empty() || progress->studentGroup.empty());
  const std::string written = SerializeProgress(*progress);
  FUZZ_CHECK(written.size() <= kMaxProgressSize);
  const auto again = ParseProgress(written);
  FUZZ_CHECK(again);
  FUZZ_CHECK(SerializeProgress(*again) == written);
  FUZZ_CHECK(again->student == progress->student && again->studentGroup == progress->studentGroup);
  return 0;
}
