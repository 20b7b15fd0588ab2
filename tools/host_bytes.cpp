/*
 * Turns raw command-line bytes into a QString and back without losing any. On the way in, Walk
 * splits each argument into decoded characters and stray bytes, and a stray 0xCF is stored as the
 * lone unit U+DCCF. On the way out, ArgumentBytes turns such units back into single bytes and
 * writes the text between them as UTF-8.
 */
#include "tools/host_bytes.h"

#include <cstdint>

namespace quorvane {

namespace {

// The length of the well-formed UTF-8 sequence at the start of text (no
// overlong form, no surrogate, nothing past U+10FFFF), 0 when there is none.
std::size_t SequenceLength(std::string_view text, char32_t& code) {
  const auto byte = [&text](std::size_t k) { return std::uint8_t(text[k]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(k) & 0x3F);
  }
  // Indexed by length: the smallest code that needs that many bytes. E0 80 80 decodes to 0, which
  // is below 0x800, so it is refused as overlong.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Walks text, handing each decoded character or each stray byte on.
template <typename Character, typename Stray>
void Walk(std::string_view text, Character character, Stray stray) {
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = SequenceLength(text, code);
    if (length == 0) {
      stray(std::uint8_t(text.front()));
      text.remove_prefix(1);
    } else {
      character(code);
      text.remove_prefix(length);
    }
  }
}

void Append(QString& out, char32_t code) { out += QString::fromUcs4(&code, 1); }

}  // namespace

QStringList ArgumentsKeepingBytes(int argc, char** argv) {
  QStringList arguments;
  for (int k = 0; k < argc; ++k) {
    QString argument;
    Walk(
        argv[k], [&](char32_t code) { Append(argument, code); },
        [&](std::uint8_t byte) { argument += QChar(char16_t(0xDC00 + byte)); });
    arguments << argument;
  }
  return arguments;
}

std::string ArgumentBytes(const QString& argument) {
  std::string bytes;
  QString run;  // the text between stray bytes
  const auto flush = [&] {
    bytes += run.toStdString();
    run.clear();
  };
  for (qsizetype k = 0; k < argument.size(); ++k) {
    const char16_t unit = argument[k].unicode();
    // A low unit after a high one is half of a real character. U+1F480 is D83D DC80, and its
    // second unit must stay in the run instead of becoming byte 0x80.
    const bool paired = k > 0 && QChar::isHighSurrogate(argument[k - 1].unicode());
    if (unit >= 0xDC80 && unit <= 0xDCFF && !paired) {
      flush();
      bytes += char(unit - 0xDC00);
    } else {
      run += argument[k];
    }
  }
  flush();
  return bytes;
}

}  // namespace quorvane
