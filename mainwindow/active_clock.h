#pragma once
// Counts the time a student spends on the exercise: while the main window or
// its help is the active window, to the stage that is open.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "exercise/stage_model.h"

namespace quorvane {

class ActiveClock : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY(ActiveClock)

 public:
  // active: whether the time passing now counts.
  ActiveClock(ExerciseState& state, std::function<bool()> active, QObject* parent);

  // One tick, elapsedMs since the last; whole seconds go to the state, the rest waits.
  void Tick(qint64 elapsedMs);

 private:
  ExerciseState& m_state;
  std::function<bool()> m_active;
  QTimer* m_timer;
  QElapsedTimer m_sinceTick;
  qint64 m_pendingMs = 0;
};

}  // namespace quorvane
