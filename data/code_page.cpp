/*
 * Converts text between Windows-1251 bytes and UTF-16 or UTF-8. The two single-character functions
 * hold the mapping, and the string functions walk their input through one of them, so a change to
 * kHigh reaches both directions. Bytes 0x80 to 0xBF go through the table, while ASCII and the run
 * from 0xC0 are computed.
 */
#include "data/code_page.h"

#include <algorithm>

namespace quorvane {

namespace {

// 0x80 to 0xBF; 0xC0 to 0xFF are А to я in order.
constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

}  // namespace

char16_t Cp1251Char(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return char16_t(0x0410 + (byte - 0xC0));
  return kHigh[byte - 0x80];
}

// Undoes Cp1251Char for every byte, since kHigh holds no value twice and none from the two
// computed ranges. Even the byte 0x98 comes back, as its entry is 0x0098.
std::optional<unsigned char> Cp1251Byte(char16_t unit) {
  if (unit < 0x80) return static_cast<unsigned char>(unit);
  if (unit >= 0x0410 && unit <= 0x044F) return static_cast<unsigned char>(0xC0 + (unit - 0x0410));
  const auto found = std::find(std::begin(kHigh), std::end(kHigh), unit);
  if (found == std::end(kHigh)) return std::nullopt;
  return static_cast<unsigned char>(0x80 + (found - std::begin(kHigh)));
}

std::optional<std::string> Utf16ToCp1251(std::u16string_view text) {
  std::string bytes(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::optional<unsigned char> byte = Cp1251Byte(text[i]);
    // One unit without a byte fails the whole text, so no caller gets a partly converted string.
    if (!byte) return std::nullopt;
    bytes[i] = char(*byte);
  }
  return bytes;
}

std::u16string Cp1251ToUtf16(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    text[i] = Cp1251Char(static_cast<unsigned char>(bytes[i]));
  return text;
}

std::string Cp1251AsUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const char16_t u = Cp1251Char(static_cast<unsigned char>(ch));
    if (u < 0x80) {
      text += char(u);
    } else if (u < 0x800) {
      // Two bytes carry 11 bits: byte 0xC6 is 0x0416 and becomes 0xD0 0x96.
      text += char(0xC0 | (u >> 6));
      text += char(0x80 | (u & 0x3F));
    } else {
      text += char(0xE0 | (u >> 12));
      text += char(0x80 | ((u >> 6) & 0x3F));
      text += char(0x80 | (u & 0x3F));
    }
  }
  return text;
}

}  // namespace quorvane
