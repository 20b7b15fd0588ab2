#pragma once
// The windows' size, a step of kScaleSteps. Qt 6.4 scales whole programs, and
// only as they start, so a step starts the program again at the new size with
// the exercise handed over; a step the screen has no room for, or one that
// would lose an edited trigger, is refused with the reason. Start-up is held
// to the steps that fit the same way (FittingScale).

#include <QMargins>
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
// Set for the program started again at the size that fits: it keeps that size.
inline constexpr char kFittedVariable[] = "QUORVANE_SCALE_FITTED";

class ScaleSwitcher : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY(ScaleSwitcher)

 public:
  enum class Step { Larger, Smaller, Normal };

  ScaleSwitcher(ExerciseState& state, QWidget& window, ProgressKeeper& progress);

  // The scale the program was started at, in per cent; the steps go from here.
  void SetScale(int percent) { m_scale = percent; }
  int Scale() const { return m_scale; }
  // The size a step goes to: the nearest step that way with room on the
  // screen, else the next one (refused for want of room); the size shown when
  // there is no step that way.
  int Target(Step step) const;
  // Why the window cannot go to `percent`; "" when it can.
  QString Refusal(int percent) const;
  // The largest step up to `percent` whose window has room on the screen; the
  // smallest step when none has.
  int FittingScale(int percent) const;
  // What start-up says when it shows `fitting` for the `asked` size.
  QString FittedNote(int asked, int fitting) const;
  // Moves the window, framed or not yet, to the middle of its screen's room;
  // where it is larger, its top left corner (the title bar, the menu) stays on
  // the screen.
  void Place();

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
  const QScreen* Shown() const;
  // The screen's room as a user states it: device pixels, "1280 × 800".
  QString RoomText() const;
  QSize RoomPixels() const;
  // The frame the window manager draws, in this run's logical pixels: the
  // actual one, but at least a common title bar and border, which before the
  // window is first shown is all that is known.
  QMargins Frame() const;
  bool Fits(int percent) const;
  // The window with its frame at `percent`, in this run's logical pixels.
  QSize FramedSizeAt(int percent) const;

  ExerciseState& m_state;
  QWidget& m_window;
  ProgressKeeper& m_progress;
  int m_scale = 100;
  Restarter m_restarter;
  QPointer<QScreen> m_watched;
};

}  // namespace quorvane
