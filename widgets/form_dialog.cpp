#include "widgets/form_dialog.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QToolButton>

#include "widgets/glyphs.h"

namespace quorvane {

FormDialog::FormDialog(QWidget* parent, FormPlacement placement, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_placement(placement) {
  setFont(WorksheetFont());
  setModal(true);
  // Before the window exists a move places its frame, not its client area; it also
  // keeps QDialog from centring the form over its parent.
  if (m_placement.m_kind == FormPlacement::Kind::At) {
    move(m_placement.m_point);
    m_placed = true;
  }
}

QAbstractButton* FormDialog::CreateKeyButtons(const FormButton& main,
                                              const std::optional<FormButton>& cancel) {
  auto make = [this](const char* name, const FormButton& button) {
    const QRect& frame = button.geometry;
    return MakeSpeedButton(this, QString::fromLatin1(name), button.caption, button.glyph,
                           frame.left(), frame.top(), frame.width(), frame.height());
  };
  m_mainButton = make("SpeedButton1", main);
  if (cancel) {
    m_cancelButton = make("SpeedButton2", *cancel);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
  }
  return m_mainButton;
}

void FormDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_placed) return;
  // Once moved, QDialog no longer centres the form over its parent, so later
  // showings keep their place.
  switch (m_placement.m_kind) {
    case FormPlacement::Kind::CentredOnScreen:
      CentreOnScreen(this);
      break;
    case FormPlacement::Kind::BesideParent:
      if (QWidget* parent = parentWidget())
        move(parent->frameGeometry().topRight() + m_placement.m_point);
      break;
    case FormPlacement::Kind::At:  // placed as it was made
      break;
  }
  m_placed = true;
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
  if (!m_mainButton) {
    QDialog::keyPressEvent(event);
    return;
  }
  const int key = event->key();
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    // QDialog presses only push buttons; ours are tool buttons.
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    QAbstractButton* button = focused && focused->isEnabled() ? focused : m_mainButton;
    if (button->isEnabled() && button->isVisible()) button->click();
    event->accept();
    return;
  }
  if (plain && key == Qt::Key_Escape) {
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
