#pragma once
// Windows-1251 at the edge between the record's bytes and Qt's text.

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// One converter each way per thread: opening one costs ten times a conversion.
// A single-byte code page carries no state from one text to the next.
inline QString FromCp1251(std::string_view bytes) {
  thread_local QStringDecoder decoder("windows-1251");
  return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// nullopt when the text holds a character the code page cannot hold.
inline std::optional<std::string> ToCp1251(const QString& text) {
  thread_local std::optional<QStringEncoder> encoder;
  if (!encoder) encoder.emplace("windows-1251");
  QByteArray bytes = encoder->encode(text);
  if (encoder->hasError()) {
    // The error stays with the converter, and neither resetState nor a move
    // clears it soundly with the ICU converters: the next text gets a new one.
    encoder.reset();
    return std::nullopt;
  }
  return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace quorvane
