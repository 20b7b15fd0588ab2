#include "data/jpeg_markers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/file_io.h"

namespace quorvane {

namespace {

constexpr int kMaxSegments = 256;
constexpr int kMaxFill = 64;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kComment = 0xFE;

// Markers without a length: TEM and the restart markers.
bool Standalone(std::uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Bytes asked for in reads of at least kJpegReadAhead, so that a file's
// headers usually come in one.
class Reader {
 public:
  explicit Reader(const ByteSource& read) : m_read(read) {}

  bool Exactly(void* buffer, std::size_t size) {
    if (!Have(size)) return false;
    std::memcpy(buffer, m_buffer.data() + m_pos, size);
    m_pos += size;
    return true;
  }

  bool Byte(std::uint8_t& byte) { return Exactly(&byte, 1); }

  bool Skip(std::size_t size) {
    if (!Have(size)) return false;
    m_pos += size;
    return true;
  }

  std::size_t Offset() const { return m_taken - (m_end - m_pos); }

 private:
  // At least size bytes from m_pos in the buffer, reading what is missing.
  bool Have(std::size_t size) {
    if (m_end - m_pos >= size) return true;
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_pos));
    m_end -= m_pos;
    m_pos = 0;
    while (m_end < size) {
      const std::size_t want = std::max(size - m_end, kJpegReadAhead);
      if (m_buffer.size() < m_end + want) m_buffer.resize(m_end + want);
      const std::size_t got = m_read(m_buffer.data() + m_end, want);
      if (got == 0) return false;
      m_end += got;
      m_taken += got;
    }
    return true;
  }

  const ByteSource& m_read;
  std::vector<char> m_buffer;
  std::size_t m_pos = 0;    // the next byte in the buffer
  std::size_t m_end = 0;    // the end of what was read into it
  std::size_t m_taken = 0;  // every byte read
};

}  // namespace

JpegMarkers ScanJpegMarkers(const ByteSource& read) {
  JpegMarkers found;
  Reader in(read);
  std::uint8_t head[3];
  if (!in.Exactly(head, sizeof head) || head[0] != 0xFF || head[1] != kStartOfImage ||
      head[2] != 0xFF)
    return found;
  found.isJpeg = true;
  bool markerStarted = true;  // the 0xFF of the first segment is already read
  for (int segment = 0; segment < kMaxSegments; ++segment) {
    std::uint8_t marker = 0;
    if (!markerStarted) {
      if (!in.Byte(marker) || marker != 0xFF) return found;
    }
    markerStarted = false;
    // 0xFF may pad before the marker's code; a run longer than any encoder
    // writes is no JPEG worth reading on.
    int fill = 0;
    do {
      if (!in.Byte(marker) || ++fill > kMaxFill) return found;
    } while (marker == 0xFF);
    if (marker == kStartOfScan) {
      found.reachedImage = true;
      found.imageOffset = in.Offset();
      return found;
    }
    if (marker == kEndOfImage || marker == 0x00) return found;
    if (Standalone(marker)) continue;
    std::uint8_t length[2];
    if (!in.Exactly(length, sizeof length)) return found;
    const std::size_t size = std::size_t(length[0]) << 8 | length[1];
    if (size < 2) return found;
    if (marker == kComment) {
      std::string text(size - 2, '\0');
      if (!in.Exactly(text.data(), text.size())) return found;
      found.comments.push_back(std::move(text));
    } else if (!in.Skip(size - 2)) {
      return found;
    }
  }
  return found;
}

JpegMarkers ReadJpegMarkers(const std::string& hostPath) {
  FileReader file(hostPath);
  return ScanJpegMarkers(
      [&file](void* buffer, std::size_t size) { return file.Read(buffer, size); });
}

}  // namespace quorvane
