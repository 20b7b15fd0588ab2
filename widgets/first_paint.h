#pragma once
// For the start-up benchmark only: ends the program once its window has been
// painted for the first time, so a whole run measures start-up to first paint.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quorvane {

inline constexpr char kQuitAfterFirstPaint[] = "QUORVANE_QUIT_AFTER_FIRST_PAINT";

// Does nothing unless the benchmark's environment variable is set.
inline void QuitAfterFirstPaintIfAsked(QWidget* window) {
  if (!qEnvironmentVariableIsSet(kQuitAfterFirstPaint)) return;
  class Watcher : public QObject {
   public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
      // Queued, so the children and the flush to the screen of this paint come first.
      if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      }
      return false;
    }
  };
  window->installEventFilter(new Watcher(window));
}

}  // namespace quorvane
