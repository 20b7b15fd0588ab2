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
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

QString FromCp1251(std::string_view bytes);
// Throws ToolError naming `what` when the text holds a character Windows-1251 has not.
std::string ToCp1251(const QString& text, const QString& what);

// The head and every stage's cells in use.
QString RecordText(const TriggerRecord& record);
QByteArray RecordJson(const TriggerRecord& record);

}  // namespace quorvane
