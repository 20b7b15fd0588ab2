#include "mainwindow/scale_switcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "data/library_location.h"
#include "exercise/stage_model.h"
#include "mainwindow/progress_keeper.h"
#include "widgets/cp1251.h"
#include "widgets/error_box.h"

namespace quorvane {

namespace {

// Starts this program again, detached, with the scale it is given in arguments.
bool StartAgain(const QStringList& arguments, const QString& resumePath) {
  QProcess process;
  process.setProgram(QCoreApplication::applicationFilePath());
  process.setArguments(arguments);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The new scale comes from --scale; the old factor would be taken over too.
  environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
  if (!resumePath.isEmpty()) environment.insert(QString::fromLatin1(kResumeVariable), resumePath);
  process.setProcessEnvironment(environment);
  return process.startDetached();
}

int NextScaleStep(int current, int direction) {
  const auto* begin = std::begin(kScaleSteps);
  const auto* end = std::end(kScaleSteps);
  if (direction > 0) {
    const auto* next = std::upper_bound(begin, end, current);
    return next == end ? current : *next;
  }
  const auto* next = std::lower_bound(begin, end, current);
  return next == begin ? current : *(next - 1);
}

}  // namespace

ScaleSwitcher::ScaleSwitcher(ExerciseState& state, QWidget& window, ProgressKeeper& progress)
    : m_state(state), m_window(window), m_progress(progress), m_restarter(&StartAgain) {
  m_window.installEventFilter(this);
  WatchScreen();
}

int ScaleSwitcher::Target(Step step) const {
  switch (step) {
    case Step::Larger:
      return NextScaleStep(m_scale, 1);
    case Step::Smaller:
      return NextScaleStep(m_scale, -1);
    case Step::Normal:
      break;
  }
  return 100;
}

QString ScaleSwitcher::Refusal(int percent) const {
  if (percent == m_scale) return QStringLiteral("Окно уже показано в размере %1 %").arg(percent);
  if (m_state.EditingRecord)
    return QStringLiteral(
        "Сначала сохраните триггер или прекратите заполнение: при смене размера программа "
        "запускается заново");
  const QScreen* shown = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
  if (!shown) return {};
  // In this run's logical pixels: the window grows by percent / m_scale.
  const QSize window = m_window.frameGeometry().size().expandedTo(m_window.sizeHint());
  const QSize wanted = window * (double(percent) / m_scale);
  const QSize room = shown->availableGeometry().size();
  if (wanted.width() <= room.width() && wanted.height() <= room.height()) return {};
  const double ratio = m_window.devicePixelRatioF();
  const QSize wantedPixels = wanted * ratio;
  const QSize roomPixels = room * ratio;
  return QStringLiteral("В размере %1 % окно (%2 × %3) не помещается на экране (%4 × %5)")
      .arg(percent)
      .arg(wantedPixels.width())
      .arg(wantedPixels.height())
      .arg(roomPixels.width())
      .arg(roomPixels.height());
}

bool ScaleSwitcher::StartAt(int percent) {
  if (!Refusal(percent).isEmpty()) return false;
  const QString resume = FromCp1251(m_progress.HandOver());
  QSettings().setValue(QStringLiteral("Scale"), percent);
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments().mid(1))
    arguments.push_back(argument.toStdString());
  QStringList restart;
  for (const std::string& argument : WithScaleArgument(arguments, percent))
    restart << QString::fromStdString(argument);
  if (!m_restarter(restart, resume)) {
    m_progress.TakeBack();
    ShowStandardErrorBox(QStringLiteral("Программа не запустилась заново; размер окна прежний"),
                         &m_window);
    return false;
  }
  return true;
}

bool ScaleSwitcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_window) {
    switch (event->type()) {
      case QEvent::ScreenChangeInternal:
        WatchScreen();
        [[fallthrough]];
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
        emit RoomChanged();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

// A panel added or taken away changes the room without moving the window.
void ScaleSwitcher::WatchScreen() {
  QScreen* screen = m_window.screen();
  if (screen == m_watched) return;
  if (m_watched) disconnect(m_watched, nullptr, this, nullptr);
  m_watched = screen;
  if (m_watched)
    connect(m_watched, &QScreen::availableGeometryChanged, this, &ScaleSwitcher::RoomChanged);
}

}  // namespace quorvane
