/*
 * Lays a label over the free right end of a menu bar: Show measures the room afresh, fits the text
 * to it and starts a single-shot timer whose timeout hides and empties the label.
 */
#include "mainwindow/status_message.h"

#include <QAction>
#include <QMenuBar>

namespace quorvane {

namespace {

constexpr int kMargin = 6;

}  // namespace

StatusMessage::StatusMessage(QMenuBar* bar) : QLabel(bar), m_bar(bar) {
  setObjectName(QStringLiteral("StatusMessage"));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    hide();
    clear();
    setToolTip(QString());
  });
  hide();
}

QRect StatusMessage::Room() const {
  int left = 0;
  // QRect::right() is the last pixel inside, hence + 1: a menu ending at pixel 119 gives 120, and
  // 126 with the margin.
  for (QAction* action : m_bar->actions())
    if (action->isVisible()) left = qMax(left, m_bar->actionGeometry(action).right() + 1);
  left += kMargin;
  return QRect(left, 0, qMax(0, m_bar->width() - kMargin - left), m_bar->height());
}

void StatusMessage::Show(const QString& text, int milliseconds) {
  const QRect room = Room();
  setGeometry(room);
  setText(fontMetrics().elidedText(text, Qt::ElideMiddle, room.width()));
  setToolTip(text);
  show();
  raise();
  // Starting a running timer restarts it, so a second message gets its full time.
  m_timer.start(milliseconds);
}

}  // namespace quorvane
