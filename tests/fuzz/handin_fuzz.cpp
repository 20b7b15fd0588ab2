// The marker reader and the hand-in comment on arbitrary bytes, as a pile of
// hand-ins may hold them: never a crash, hardly a byte of the scan read, and a
// comment written back reads the same.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "data/handin_record.h"
#include "data/jpeg_markers.h"
#include "fuzz_util.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t taken = 0;
  const JpegMarkers found = ScanJpegMarkers([&](void* buffer, std::size_t want) {
    const std::size_t n = std::min(want, bytes.size() - taken);
    std::memcpy(buffer, bytes.data() + taken, n);
    taken += n;
    return n;
  });
  FUZZ_CHECK(taken <= bytes.size());
  if (found.reachedImage) {
    FUZZ_CHECK(found.imageOffset >= 2 && found.imageOffset <= taken);
    FUZZ_CHECK(bytes.substr(found.imageOffset - 2, 2) == "\xFF\xDA");
    FUZZ_CHECK(taken < found.imageOffset + kJpegReadAhead);
  }
  if (!found.isJpeg) FUZZ_CHECK(found.comments.empty());
  for (const std::string& comment : found.comments) {
    FUZZ_CHECK(comment.size() <= 65533);
    FUZZ_CHECK(bytes.find(comment) != std::string_view::npos);
  }

  // The bytes as a comment themselves: what parses, formats to a text that
  // parses to the same format again.
  if (const auto record = ParseHandinComment(bytes)) {
    const std::string text = FormatHandinComment(*record);
    const auto again = ParseHandinComment(text);
    FUZZ_CHECK(again);
    FUZZ_CHECK(FormatHandinComment(*again) == text);
  }
  return 0;
}
