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
  return Utf16ToCp1251(std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())));
}

}  // namespace quorvane
