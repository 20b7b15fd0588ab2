#include "widgets/form_dialog.h"

#include <QKeyEvent>

#include "widgets/glyphs.h"

namespace quorvane {

FormDialog::FormDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setFont(WorksheetFont());
  setModal(true);
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
  // QDialog would take Escape for a cancel key.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quorvane
