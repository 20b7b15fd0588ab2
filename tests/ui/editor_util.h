#pragma once
// The teacher's steps through the real windows, shared by the authoring and the
// editor tests: menu commands, the add-trigger dialog, the chooser, typing the
// worksheet, Accept.

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "main_util.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMessageBox;

namespace testutil {

QAction* Action(Program& p, const char* name);
// "Добавить триггер" with the name, group and input names typed in.
void AddTrigger(Program& p, const QString& name, bool synchronous, const QStringList& inputs);
// Opens the chooser with a menu command on a group and picks the row at `row`.
void Choose(Program& p, const char* command, bool synchronous, int row);
// The row of the first trigger named name in the group's list after an opening.
int RowOf(Program& p, bool synchronous, const QString& name);
void PickByKey(QComboBox* box, const std::string& value);
void TypeInto(QLineEdit* edit, const std::string& value);
// Every cell of the worksheet, typed as a teacher would.
void FillWorksheet(quorvane::MainWindow& w, const TriggerWorksheet& t);
// Clicks Accept; the information or error box's text, "" when none came. The
// question before saving is answered with Yes (save) or No and its text put in
// *question; with no question pointer, a question is an unexpected message.
// inspect sees the question box before it is answered.
QString Accept(Program& p, QString* question = nullptr, bool save = true,
               const std::function<void(QMessageBox*)>& inspect = {});

}  // namespace testutil
