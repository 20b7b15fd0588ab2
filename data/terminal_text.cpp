/*
 * Rewrites text so that control characters, direction marks and malformed bytes show as visible
 * escapes. EscapeForTerminal takes one character at a time from Sequence, asks Escaped about its
 * code point, and copies or escapes it whole. Text of printable ASCII alone returns early, without
 * decoding.
 */
#include "data/terminal_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace quorvane {

namespace {

void Hex(std::string& out, const char* format, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

// The length of the well-formed UTF-8 sequence at text[at] and its code point;
// 0 when the bytes there are none.
std::size_t Sequence(std::string_view text, std::size_t at, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  std::uint32_t min;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Has to come before the loop, which would otherwise read past the end of a cut-off sequence.
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(k) & 0x3F);
  }
  // Refuses overlong forms too: E0 80 AF decodes to 0x2F, below the 0x800 that three bytes must
  // reach.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool Escaped(std::uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E ||
         code == 0x200F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string EscapeForTerminal(std::string_view text, bool keepLineEnds) {
  // Most of what is printed is plain printable ASCII, which passes as it is.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // A "\r" with no "\n" after it is not kept: alone it sends the cursor back, and later text
    // could overwrite the line.
    if (keepLineEnds && (text[at] == '\n' || text.substr(at, 2) == "\r\n")) {
      const std::size_t length = text[at] == '\n' ? 1 : 2;
      out += text.substr(at, length);
      at += length;
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = Sequence(text, at, code);
    if (length == 0) {
      // Only one byte is consumed, so a well-formed character right after a broken lead byte is
      // still recognised.
      Hex(out, "\\x%02x", static_cast<unsigned char>(text[at]));
      ++at;
    } else if (!Escaped(code)) {
      out += text.substr(at, length);
      at += length;
    } else if (code < 0x80) {
      Hex(out, "\\x%02x", code);
      ++at;
    } else {
      Hex(out, "\\u%04X", code);
      at += length;
    }
  }
  return out;
}

}  // namespace quorvane
