/*
 * Gives dialogs the worksheet's font, modality and their own Enter and Escape keys, which click
 * the buttons set by SetKeyButtons.
 */
#include "widgets/form_dialog.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include "widgets/glyphs.h"

namespace quorvane {

FormDialog::FormDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setFont(WorksheetFont());
  setModal(true);
}

void FormDialog::SetKeyButtons(QAbstractButton* defaultButton, QAbstractButton* cancelButton) {
  m_defaultButton = defaultButton;
  m_cancelButton = cancelButton;
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // The keypad's Enter carries KeypadModifier, so that one is ignored; Shift+Enter is not plain
  // and goes to QDialog.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    // QDialog presses only push buttons; ours are tool buttons.
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    // An enabled focused button wins over the default one.
    QAbstractButton* button = focused && focused->isEnabled() ? focused : m_defaultButton;
    if (button && button->isEnabled() && button->isVisible()) button->click();
    event->accept();
    return;
  }
  if (plain && key == Qt::Key_Escape) {
    // Without an enabled cancel button, Escape still closes the dialog through reject().
    if (m_cancelButton && m_cancelButton->isEnabled())
      m_cancelButton->click();
    else
      reject();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quorvane
