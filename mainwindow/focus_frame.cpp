/*
 * Draws a frame around the line edit or drop-down, laid directly on the client, that has the
 * keyboard. The application's focus signal picks the cell, an event filter on it reports moves,
 * hiding and showing, and painting reads the cell's geometry afresh, so no rectangle is stored.
 */
#include "mainwindow/focus_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace quorvane {

FocusFrame::FocusFrame(QWidget* client) : QWidget(client) {
  setObjectName(QStringLiteral("FocusFrame"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // Covering the client from its origin lets a cell's geometry be painted without mapping
  // coordinates.
  setGeometry(client->rect());
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusFrame::Follow(QWidget* focused) {
  // Unhooked before m_cell changes, so one cell is watched at a time; a deleted cell reads as
  // null.
  if (m_cell) m_cell->removeEventFilter(this);
  const bool cell = focused && focused->parentWidget() == parentWidget() &&
                    (qobject_cast<QLineEdit*>(focused) || qobject_cast<QComboBox*>(focused));
  m_cell = cell ? focused : nullptr;
  if (!m_cell) {
    hide();
    return;
  }
  // A cell moved or hidden while it keeps the keyboard takes the frame along.
  m_cell->installEventFilter(this);
  raise();
  show();
  update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_cell) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) update();
    if (event->type() == QEvent::Hide) hide();
    if (event->type() == QEvent::Show) show();
  }
  // False lets the cell handle the event itself.
  return false;
}

void FocusFrame::paintEvent(QPaintEvent*) {
  if (!m_cell || m_cell->isHidden()) return;
  QPainter painter(this);
  // At a pixel ratio of 1.5 this is 2 / 1.5 = 1.33 logical units.
  const qreal w = kFocusFrameDevicePixels / devicePixelRatioF();
  // Just outside the cell, so its text and its verdict frame stay in sight.
  const QRectF rect = QRectF(m_cell->geometry()).adjusted(-w, -w, w, w);
  const QColor colour(kFocusFrameColour);
  painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), w), colour);
  painter.fillRect(QRectF(rect.left(), rect.bottom() - w, rect.width(), w), colour);
  painter.fillRect(QRectF(rect.left(), rect.top(), w, rect.height()), colour);
  painter.fillRect(QRectF(rect.right() - w, rect.top(), w, rect.height()), colour);
}

}  // namespace quorvane
