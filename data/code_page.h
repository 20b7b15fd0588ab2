#pragma once
// Windows-1251, the records' code page, by a table of its own: the converters
// of the platform's library cost a megabyte of memory and a tenth of a
// library's check to open.

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The UTF-16 unit a byte stands for (every byte stands for one).
char16_t Cp1251Char(unsigned char byte);

// The byte for a UTF-16 unit; nullopt when the code page has no such character
// (a surrogate included).
std::optional<unsigned char> Cp1251Byte(char16_t unit);

// UTF-16 as the code page's bytes; nullopt when a unit has no byte.
std::optional<std::string> Utf16ToCp1251(std::u16string_view text);

// The bytes as UTF-16 and as UTF-8.
std::u16string Cp1251ToUtf16(std::string_view bytes);
std::string Cp1251AsUtf8(std::string_view bytes);

}  // namespace quorvane
