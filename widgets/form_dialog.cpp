#include "widgets/form_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>

#include "widgets/glyphs.h"

namespace quorvane {

namespace {

// The letter after a caption's "&", or a null QChar.
QChar Mnemonic(const QString& text) {
  for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size();
       i = text.indexOf(u'&', i + 2))
    if (text[i + 1] != u'&') return text[i + 1].toUpper();
  return QChar();
}

// Where the caption's Alt key goes: the first letter of a word not taken, else
// any letter not taken; -1 when every one is.
qsizetype FreeLetter(const QString& text, const QSet<QChar>& taken) {
  for (const bool wordStart : {true, false})
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (!c.isLetter() || taken.contains(c.toUpper())) continue;
      if (!wordStart || i == 0 || !text[i - 1].isLetter()) return i;
    }
  return -1;
}

// Every captioned control of the form (a button, a label naming another) an
// Alt key unique within it: the key buttons first, the rest in the order they
// were made; one the form chose itself is kept.
void GiveMnemonics(QWidget* form, std::initializer_list<QAbstractButton*> keyButtons) {
  QList<QWidget*> controls;
  for (QAbstractButton* button : keyButtons)
    if (button) controls.append(button);
  for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (controls.contains(child)) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(child); button && !button->text().isEmpty())
      controls.append(button);
    else if (auto* label = qobject_cast<QLabel*>(child); label && label->buddy())
      controls.append(label);
  }
  auto text = [](QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    return static_cast<QAbstractButton*>(control)->text();
  };
  QSet<QChar> taken;
  for (QWidget* control : controls)
    if (const QChar letter = Mnemonic(text(control)); !letter.isNull()) taken.insert(letter);
  for (QWidget* control : controls) {
    QString caption = text(control);
    if (!Mnemonic(caption).isNull()) continue;
    const qsizetype at = FreeLetter(caption, taken);
    if (at < 0) continue;
    taken.insert(caption[at].toUpper());
    caption.insert(at, u'&');
    if (auto* label = qobject_cast<QLabel*>(control))
      label->setText(caption);
    else
      static_cast<QAbstractButton*>(control)->setText(caption);
  }
}

}  // namespace

FormDialog::FormDialog(QWidget* parent, FormPlacement placement, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_placement(placement) {
  setFont(WorksheetFont());
  setModal(true);
  // Before the window exists a move places its frame, not its client area; it also
  // keeps QDialog from centring the form over its parent.
  if (m_placement.m_kind == FormPlacement::Kind::At) {
    move(m_placement.m_point);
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
  if (!m_mnemonicsGiven && m_mainButton) GiveMnemonics(this, {m_mainButton, m_cancelButton});
  m_mnemonicsGiven = true;
  if (m_placed) return;
  // Once moved, QDialog no longer centres the form over its parent, so later
  // showings keep their place.
  switch (m_placement.m_kind) {
    case FormPlacement::Kind::CentredOnScreen:
      CentreOnScreen(this);
      break;
    case FormPlacement::Kind::CentredOverParent:
      if (QWidget* parent = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(parent->frameGeometry().center());
        move(frame.topLeft());
      }
      break;
    case FormPlacement::Kind::BesideParent:
      if (QWidget* parent = parentWidget())
        move(BesideFrame(parent->frameGeometry(), frameGeometry().size(), m_placement.m_point,
                         AvailableArea(this)));
      else
        CentreOnScreen(this);
      break;
    case FormPlacement::Kind::At:  // placed as it was made
      break;
  }
  // A place worked out for one screen size must not leave lines beyond another's edge.
  KeepOnScreen(this);
  m_placed = true;
}

QRect WithinArea(QRect frame, const QRect& area) {
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
  return frame;
}

QPoint BesideFrame(const QRect& parent, const QSize& frame, QPoint offset, const QRect& area) {
  const int top = parent.top() + offset.y();
  const int right = parent.right() + offset.x();
  const int left = parent.left() - offset.x() - frame.width() + 1;
  int x;
  if (right + frame.width() <= area.right() + 1)
    x = right;
  else if (left >= area.left())
    x = left;
  else if (area.right() - parent.right() >= parent.left() - area.left())
    x = area.right() + 1 - frame.width();  // over the parent's right side
  else
    x = area.left();
  return WithinArea(QRect(QPoint(x, top), frame), area).topLeft();
}

QRect AvailableArea(const QWidget* window) {
  const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : window;
  const QScreen* screen = parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  return screen->availableGeometry();
}

void KeepOnScreen(QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect placed = WithinArea(frame, AvailableArea(window));
  if (placed != frame) window->move(placed.topLeft());
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
  if (!m_mainButton) {
    QDialog::keyPressEvent(event);
    return;
  }
  const int key = event->key();
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    // QDialog presses only push buttons; ours are tool buttons. A check box or a
    // radio button is no button to press: Enter there is the form's, as in an edit.
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    const bool pushButton = focused && !focused->isCheckable() && focused->isEnabled();
    QAbstractButton* button = pushButton ? focused : m_mainButton;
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
