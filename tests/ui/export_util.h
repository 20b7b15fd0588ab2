#pragma once
// The export's save dialog answered from the tests: "Экспортировать результат
// в файл" run with a name typed into SaveDialog1.

#include <QString>
#include <QStringList>
#include <functional>

#include "main_util.h"

class QFileDialog;

namespace testutil {

// "Экспортировать результат в файл", answering SaveDialog1 with `typed`; returns
// the error box's text. Any other box (an overwrite question, say) is closed and
// its text put in *other; the name the dialog offered goes to *offered.
QString Export(Program& p, const QString& typed, QString* offered = nullptr,
               QString* other = nullptr);
// The names the file dialog's list shows, sorted.
QStringList Listed(QFileDialog* dialog);
// Opens SaveDialog1 and runs steps on it; the dialog is closed afterwards
// whatever they did, so a failed step cannot leave it waiting.
void InFileDialog(Program& p, const std::function<void(QFileDialog*)>& steps);

}  // namespace testutil
