#include "help/help_viewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/notation.h"
#include "data/error.h"
#include "exercise/stage_model.h"
#include "widgets/error_box.h"
#include "widgets/glyphs.h"

namespace quorvane {

namespace {

constexpr int kNarrowestClientWidth = 329;
constexpr int kDesignedClientHeight = 348;

}  // namespace

QSize HelpClientSize(const QSize& picture) {
  return QSize(std::max(picture.width(), kNarrowestClientWidth),
               picture.height() + kHelpStripHeight);
}

HelpPlace HelpPlaceForStage(const Exercise& exercise, StageId stage, int inputCount, bool editing) {
  if (editing) return {QStringLiteral("infovinfo2"), 1};
  if (stage.IsNone()) return {QStringLiteral("common"), 0};
  if (exercise.HasStage(stage)) {
    const HelpPage page = exercise.StageHelp(stage.Number(), inputCount);
    return {QString::fromUtf8(page.topic), page.page};
  }
  return {QStringLiteral("infovinfo2"), 0};  // done, or an example: how to hand it in
}

// Beside the main window, where it covers none of the worksheet.
HelpViewer::HelpViewer(QWidget* parent) : FormDialog(parent, FormPlacement::BesideParent({8, 0})) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Окно помощи"));
  // Single border, system menu and minimize, no maximize.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Not modal: the rules stay in sight while the student types.
  setModal(false);
  // The keys stay in the cell the student types in; a click gives the help them.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kNarrowestClientWidth, kDesignedClientHeight);
  // The background is laid only where the page does not cover it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  FormCreate();
}

void HelpViewer::FormCreate() {
  m_backButton = MakeSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Назад"),
                                 QStringLiteral(":/glyphs/back.svg"), 24, 8, 89, 22);
  m_forwardButton = MakeSpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Вперед"),
                                    QStringLiteral(":/glyphs/forward.svg"), 120, 8, 89, 22);
  m_exitButton = MakeSpeedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Выход"),
                                 QStringLiteral(":/glyphs/exit.svg"), 216, 8, 89, 22);
  connect(m_backButton, &QToolButton::clicked, this, &HelpViewer::PreviousPage);
  connect(m_forwardButton, &QToolButton::clicked, this, &HelpViewer::NextPage);
  connect(m_exitButton, &QToolButton::clicked, this, &QDialog::reject);
  UpdateHelpButtons();
}

void HelpViewer::OpenHelpTopic(const QString& topic, int page) {
  m_helpPages.clear();
  for (const std::string& piece : SplitVList(topic.toStdString())) {
    m_helpPages.append(QString::fromStdString(piece));
  }
  m_helpPageIndex = std::clamp(page, 0, std::max(0, int(m_helpPages.size()) - 1));
  UpdateHelpButtons();
  // An empty topic names no page and fails here like a missing one.
  LoadHelpPage(m_helpPages.value(m_helpPageIndex));
  // A platform that activates every window it shows gets the keys handed back to
  // the window that had them. Only while the showing settles: sooner than anyone
  // could click in the help, which then takes the keys as usual.
  QWidget* typing = QApplication::activeWindow();
  m_keysTo = typing != this ? typing : nullptr;
  show();
  raise();
  constexpr int kSettlingMs = 200;
  QTimer::singleShot(kSettlingMs, this, [this] { m_keysTo = nullptr; });
}

void HelpViewer::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_keysTo) {
    QPointer<QWidget> typing = m_keysTo;
    m_keysTo = nullptr;
    typing->activateWindow();
  }
  FormDialog::changeEvent(event);
}

QString HelpViewer::PageResource(const QString& pageName) {
  if (m_pageResources.isEmpty()) {
    const QDir pages(QStringLiteral(":/help"));
    for (const QFileInfo& page : pages.entryInfoList(QDir::Files)) {
      m_pageResources.insert(page.completeBaseName().toUpper(), page.filePath());
    }
  }
  return m_pageResources.value(pageName.toUpper());
}

namespace {

bool Opaque(const QImage& image) {
  if (!image.hasAlphaChannel()) return true;
  if (image.format() != QImage::Format_ARGB32_Premultiplied) return false;
  // Every pixel's alpha and-ed together, a loop the compiler runs many pixels at a time.
  QRgb all = 0xFFFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) all &= line[x];
  }
  return qAlpha(all) == 255;
}

}  // namespace

QSize HelpViewer::PageRoom() const {
  // Before its first showing the help's frame is not known; the main window's is alike.
  const QWidget* framed = isVisible() || !parentWidget() ? this : parentWidget()->window();
  const QSize frame = framed->frameGeometry().size() - framed->size();
  return AvailableArea(this).size() - frame - QSize(0, kHelpStripHeight);
}

void HelpViewer::LoadHelpPage(const QString& pageName) {
  const QString resource = PageResource(pageName);
  const qreal ratio = devicePixelRatioF();
  const QSize room = PageRoom();
  // The page on view is kept: opening the same topic again copies nothing.
  // Drawn for the screen's pixels, at the size it was designed for in logical
  // ones, or smaller, from the same picture, where the screen has less room.
  const QSize shown = m_helpPicture.deviceIndependentSize().toSize();
  const bool roomChanged = m_shownFitted ? room != m_shownRoom : shown.boundedTo(room) != shown;
  if (resource.isEmpty() || resource != m_shownResource || ratio != m_shownRatio || roomChanged) {
    QImage picture = RenderSvg(resource, ratio);
    if (picture.isNull())
      throw Error(Message(MessageKind::ResourceNotFound).With(pageName.toStdString()));
    // The pages drawn at build time are opaque (a test holds every one to it);
    // one drawn now, at another scale, is looked at.
    bool opaque = ratio == 1.0;
    bool fittedDrawn = false;
    const QSizeF natural = picture.deviceIndependentSize();
    const qreal fit =
        std::min({1.0, room.width() / natural.width(), room.height() / natural.height()});
    if (fit < 1.0 && fit > 0.0) {
      // Floored, so the drawn page is never a pixel over the room.
      const qreal scale = std::min(std::floor(natural.width() * fit * ratio) / natural.width(),
                                   std::floor(natural.height() * fit * ratio) / natural.height());
      QImage fitted = RenderSvg(resource, scale);
      if (!fitted.isNull()) {
        fitted.setDevicePixelRatio(ratio);
        picture = std::move(fitted);
        opaque = false;
        fittedDrawn = true;
      }
    }
    m_helpPicture = picture;
    m_pictureOpaque = opaque || Opaque(m_helpPicture);
    m_shownResource = resource;
    m_shownRatio = ratio;
    m_shownRoom = room;
    m_shownFitted = fittedDrawn;
  }
  // A top-level widget keeps its top-left corner when resized; a larger page
  // moves it back onto the screen.
  setFixedSize(HelpClientSize(m_helpPicture.deviceIndependentSize().toSize()));
  if (isVisible()) {
    KeepOnScreen(this);
    repaint();
  }
}

void HelpViewer::UpdateHelpButtons() {
  m_backButton->setEnabled(m_helpPageIndex != 0);
  m_forwardButton->setEnabled(m_helpPageIndex != m_helpPages.size() - 1);
}

void HelpViewer::TurnToPage(int index) {
  if (index < 0 || index >= m_helpPages.size()) return;
  // The index moves only once the page is loaded, so a missing page leaves the
  // window as it was and the buttons still match the page on view.
  if (!RunCommand(this, [&] { LoadHelpPage(m_helpPages.at(index)); })) return;
  m_helpPageIndex = index;
  UpdateHelpButtons();
}

void HelpViewer::PreviousPage() { TurnToPage(m_helpPageIndex - 1); }

void HelpViewer::NextPage() { TurnToPage(m_helpPageIndex + 1); }

void HelpViewer::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect page(QPoint(0, kHelpStripHeight), m_helpPicture.deviceIndependentSize().toSize());
  QRegion background = event->region();
  if (m_pictureOpaque) background -= page;
  for (const QRect& part : background) painter.fillRect(part, palette().brush(backgroundRole()));
  painter.drawImage(page.topLeft(), m_helpPicture);
}

}  // namespace quorvane
