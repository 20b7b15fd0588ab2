#pragma once
// The segments of a JPEG file that come before its image data, read without
// decoding: enough to find the comments. It stops at the start of scan and
// reads in blocks of kJpegReadAhead, so a pile of hand-ins is read in a read
// or two a file, little more than their headers.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quorvane {

struct JpegMarkers {
  bool isJpeg = false;                // the start-of-image marker and another marker after it
  bool reachedImage = false;          // the start of scan was found
  std::size_t imageOffset = 0;        // where: the byte after its marker
  std::vector<std::string> comments;  // every whole COM segment's bytes, in file order
};

// Fills buffer with up to size bytes and gives the count; 0 at the end.
using ByteSource = std::function<std::size_t(void* buffer, std::size_t size)>;

// The fewest bytes asked of a source at a time.
inline constexpr std::size_t kJpegReadAhead = 4096;

// Reads segment by segment until the start of scan, the end of image, the end
// of the bytes, a damaged marker or 256 segments, whichever comes first, and
// less than kJpegReadAhead bytes past those segments. A comment cut short by
// the end is not kept.
JpegMarkers ScanJpegMarkers(const ByteSource& read);

// ScanJpegMarkers on a file. Throws Error when it cannot be opened or read.
JpegMarkers ReadJpegMarkers(const std::string& hostPath);

}  // namespace quorvane
