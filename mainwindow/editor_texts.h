#pragma once
// What the teacher's editor says, in Russian: the core hands its findings back
// as data and the window words them here.

#include <QString>

#include "data/trigger_record.h"
#include "exercise/table_fill.h"

namespace quorvane {

// Why "Заполнить по таблице переходов" changed nothing, for the error box.
QString TableFillRefusalText(const TableFill& fill, const TriggerRecord& trigger);

}  // namespace quorvane
