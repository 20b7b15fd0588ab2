#pragma once
// A short message the window shows for a few seconds, in the free part of the
// menu bar right of the menus. The window has no status bar: one would add its
// height to the fixed window, which the scale steps measure and the pictures
// compare, and laying it over the client area would hide the worksheet.

#include <QLabel>
#include <QTimer>

class QMenuBar;

namespace quorvane {

class StatusMessage : public QLabel {
  Q_OBJECT
  Q_DISABLE_COPY(StatusMessage)

 public:
  static constexpr int kShownMilliseconds = 5000;

  explicit StatusMessage(QMenuBar* bar);

  // Shows text, cut in the middle where the room is short (whole in the tool
  // tip), and hides it after the time given.
  void Show(const QString& text, int milliseconds = kShownMilliseconds);

 private:
  // The room right of the last menu.
  QRect Room() const;

  QMenuBar* m_bar;
  QTimer m_timer;
};

}  // namespace quorvane
