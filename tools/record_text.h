#pragma once
// The trigger record for people: readable text or JSON, in UTF-8, with the
// record's Windows-1251 bytes converted only here at the edge.

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/trigger_record.h"

namespace quorvane {

// A failure of the tool's own (bad arguments, a text the code page cannot hold).
// UTF-8; Text() keeps every byte, a NUL from a record's text included.
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& text) : std::runtime_error(text), m_text(text) {}
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

QString FromCp1251(std::string_view bytes);
// Throws ToolError naming `what` when the text holds a character Windows-1251 has not.
std::string ToCp1251(const QString& text, const QString& what);

// The head and every stage's cells in use.
QString RecordText(const TriggerRecord& record);
QByteArray RecordJson(const TriggerRecord& record);

}  // namespace quorvane
