#pragma once
// Windows-1251 at the edge between the record's bytes and Qt's text.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "data/code_page.h"

namespace quorvane {

inline QString FromCp1251(std::string_view bytes) {
  return QString::fromStdU16String(Cp1251ToUtf16(bytes));
}

// nullopt when the text holds a character the code page cannot hold.
inline std::optional<std::string> ToCp1251(const QString& text) {
  std::string bytes(std::size_t(text.size()), '\0');
  for (qsizetype i = 0; i < text.size(); ++i) {
    const std::optional<unsigned char> byte = Cp1251Byte(text[i].unicode());
    if (!byte) return std::nullopt;
    bytes[std::size_t(i)] = char(*byte);
  }
  return bytes;
}

}  // namespace quorvane
