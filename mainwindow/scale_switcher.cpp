#include "mainwindow/scale_switcher.h"

#include <qpa/qplatformscreen.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <cmath>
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

// What a window manager commonly draws around a window, in device pixels: a
// title bar and a thin border. Reserved before the real frame is known, so the
// start-up and the menu judge a size alike.
constexpr QMargins kCommonFrame(4, 32, 4, 4);

}  // namespace

ScaleSwitcher::ScaleSwitcher(ExerciseState& state, QWidget& window, ProgressKeeper& progress)
    : m_state(state), m_window(window), m_progress(progress), m_restarter(&StartAgain) {
  m_window.installEventFilter(this);
  WatchScreen();
}

int ScaleSwitcher::Target(Step step) const {
  if (step == Step::Normal) return 100;
  std::vector<int> way;  // the steps that way, nearest first
  if (step == Step::Larger)
    std::copy_if(std::begin(kScaleSteps), std::end(kScaleSteps), std::back_inserter(way),
                 [&](int percent) { return percent > m_scale; });
  else
    std::copy_if(std::rbegin(kScaleSteps), std::rend(kScaleSteps), std::back_inserter(way),
                 [&](int percent) { return percent < m_scale; });
  if (way.empty()) return m_scale;
  const auto fitting = std::find_if(way.begin(), way.end(), [&](int p) { return Fits(p); });
  return fitting == way.end() ? way.front() : *fitting;
}

QString ScaleSwitcher::Refusal(int percent) const {
  if (percent == m_scale) return QStringLiteral("Окно уже показано в размере %1 %").arg(percent);
  if (m_state.EditingRecord)
    return QStringLiteral(
        "Сначала сохраните триггер или прекратите заполнение: при смене размера программа "
        "запускается заново");
  if (Fits(percent)) return {};
  const QSize wantedPixels = FramedSizeAt(percent) * m_window.devicePixelRatioF();
  return QStringLiteral("В размере %1 % окно (%2 × %3) не помещается на экране (%4)")
      .arg(percent)
      .arg(wantedPixels.width())
      .arg(wantedPixels.height())
      .arg(RoomText());
}

int ScaleSwitcher::FittingScale(int percent) const {
  for (auto step = std::rbegin(kScaleSteps); step != std::rend(kScaleSteps); ++step)
    if (*step <= percent && Fits(*step)) return *step;
  return kScaleSteps[0];
}

QString ScaleSwitcher::FittedNote(int asked, int fitting) const {
  return QStringLiteral("В размере %1 % окно не помещается на экране %2: выбран %3 %.")
      .arg(asked)
      .arg(RoomText())
      .arg(fitting);
}

QString ScaleSwitcher::RoomText() const {
  const QSize room = RoomPixels();
  return QStringLiteral("%1 × %2").arg(room.width()).arg(room.height());
}

// From the platform: the logical room at 175 % is a fraction of a pixel short.
QSize ScaleSwitcher::RoomPixels() const {
  const QScreen* shown = Shown();
  return shown && shown->handle() ? shown->handle()->availableGeometry().size() : QSize();
}

void ScaleSwitcher::Place() {
  const QScreen* shown = Shown();
  if (!shown) return;
  const QRect room = shown->availableGeometry();
  const QSize framed = FramedSizeAt(m_scale);
  // Centred, but never above or left of the room: the title bar and the menu
  // are what a user needs to reach.
  const int x = room.left() + std::max(0, (room.width() - framed.width()) / 2);
  const int y = room.top() + std::max(0, (room.height() - framed.height()) / 2);
  m_window.move(x, y);  // a window's position is its frame's
}

const QScreen* ScaleSwitcher::Shown() const {
  return m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
}

QMargins ScaleSwitcher::Frame() const {
  const QRect inner = m_window.geometry();
  const QRect outer = m_window.frameGeometry();
  const QMargins actual(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
  // The window manager's frame keeps its device pixels whatever Qt's scale.
  const qreal ratio = m_window.devicePixelRatioF();
  auto logical = [&](int pixels) { return int(std::ceil(pixels / ratio)); };
  return QMargins(std::max(actual.left(), logical(kCommonFrame.left())),
                  std::max(actual.top(), logical(kCommonFrame.top())),
                  std::max(actual.right(), logical(kCommonFrame.right())),
                  std::max(actual.bottom(), logical(kCommonFrame.bottom())));
}

QSize ScaleSwitcher::FramedSizeAt(int percent) const {
  // The window's own pixels grow by percent / m_scale; its frame's do not.
  const QSize window = m_window.size().expandedTo(m_window.sizeHint());
  const QMargins frame = Frame();
  return window * (double(percent) / m_scale) +
         QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

bool ScaleSwitcher::Fits(int percent) const {
  const QSize room = RoomPixels();
  if (room.isEmpty()) return true;
  const QSizeF wanted = QSizeF(FramedSizeAt(percent)) * m_window.devicePixelRatioF();
  return wanted.width() <= room.width() + 0.5 && wanted.height() <= room.height() + 0.5;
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
