#pragma once
// The windows' size, a step of kScaleSteps. Qt 6.4 scales whole programs, and
// only as they start, so a step starts the program again at the new size with
// the exercise handed over; a step the screen has no room for, or one that
// would lose an edited trigger, is refused with the reason.

#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace quorvane {

class ExerciseState;
class ProgressKeeper;

// Set for the program started again at another scale: what names the kept
// exercise it takes up without asking (ProgressKeeper::HandOver).
inline constexpr char kResumeVariable[] = "QUORVANE_RESUME";

class ScaleSwitcher : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY(ScaleSwitcher)

 public:
  enum class Step { Larger, Smaller, Normal };

  ScaleSwitcher(ExerciseState& state, QWidget& window, ProgressKeeper& progress);

  // The scale the program was started at, in per cent; the steps go from here.
  void SetScale(int percent) { m_scale = percent; }
  int Scale() const { return m_scale; }
  // The size a step goes to; the size shown when there is no step that way.
  int Target(Step step) const;
  // Why the window cannot go to `percent`; "" when it can.
  QString Refusal(int percent) const;

  // Starts the program again with these arguments (and kResumeVariable set to
  // resumePath unless empty); false when it could not be started.
  using Restarter = std::function<bool(const QStringList& arguments, const QString& resumePath)>;
  void SetRestarter(Restarter restarter) { m_restarter = std::move(restarter); }
  // The program at `percent` takes over the exercise; false, with nothing
  // changed, when the step is refused or the new program does not start (said
  // in the error box). The window is closed by the caller.
  bool StartAt(int percent);

 signals:
  // The window's screen, its room or the window's size may have changed, and
  // with them the refusals.
  void RoomChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchScreen();

  ExerciseState& m_state;
  QWidget& m_window;
  ProgressKeeper& m_progress;
  int m_scale = 100;
  Restarter m_restarter;
  QPointer<QScreen> m_watched;
};

}  // namespace quorvane
