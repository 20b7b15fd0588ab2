#pragma once
// The trigger record for people: readable text or JSON, in UTF-8, with the
// record's Windows-1251 bytes converted only here at the edge.

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

#include "data/trigger_record.h"
#include "tools/tool_common.h"

namespace quorvane {

QString FromCp1251(std::string_view bytes);
// Throws ToolError naming `what` when the text holds a character Windows-1251 has not.
std::string ToCp1251(const QString& text, const QString& what);

// The head and every stage's cells in use.
QString RecordText(const TriggerRecord& record);
QByteArray RecordJson(const TriggerRecord& record);

}  // namespace quorvane
