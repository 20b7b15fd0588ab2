#pragma once
// Windows-1251 at the edge between the record's bytes and Qt's text.

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

inline QString FromCp1251(std::string_view bytes) {
  QStringDecoder decoder("windows-1251");
  return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// nullopt when the text holds a character the code page cannot hold.
inline std::optional<std::string> ToCp1251(const QString& text) {
  QStringEncoder encoder("windows-1251");
  QByteArray bytes = encoder.encode(text);
  if (encoder.hasError()) return std::nullopt;
  return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace quorvane
