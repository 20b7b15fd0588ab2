#include "mainwindow/active_clock.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr int kTickMs = 1000;
// A machine that slept, or a loop held up, is not work: no tick counts for more.
constexpr qint64 kLongestTickMs = 5000;

}  // namespace

ActiveClock::ActiveClock(ExerciseState& state, std::function<bool()> active, QObject* parent)
    : QObject(parent), m_state(state), m_active(std::move(active)), m_timer(new QTimer(this)) {
  m_timer->setInterval(kTickMs);
  connect(m_timer, &QTimer::timeout, this, [this] { Tick(m_sinceTick.restart()); });
  m_sinceTick.start();
  m_timer->start();
}

void ActiveClock::Tick(qint64 elapsedMs) {
  if (!m_active()) return;
  m_pendingMs += std::clamp<qint64>(elapsedMs, 0, kLongestTickMs);
  const qint64 whole = m_pendingMs / 1000;
  if (whole == 0) return;
  m_state.AddActiveSeconds(std::uint32_t(whole));
  m_pendingMs -= whole * 1000;
}

}  // namespace quorvane
