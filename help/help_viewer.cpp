#include "help/help_viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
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

HelpPlace HelpPlaceForStage(int stage, int inputCount, bool editing) {
  const QString karnaugh = QStringLiteral("karnovfunctvkarno3vfunct3");
  const int threeInputs = inputCount == 3 ? 2 : 0;
  if (editing) return {QStringLiteral("infovinfo2"), 1};
  switch (stage) {
    case 0:
      return {QStringLiteral("common"), 0};
    case 1:  // the full table is on the RS trigger's second page
      return {QStringLiteral("rs1vrs2vrs3vrs4vrs5"), 1};
    case 2:
      return {QStringLiteral("stp"), 0};
    case 3:  // the alphabet of each transition is worked out on the matrix page
    case 4:
      return {QStringLiteral("matrvmatr2"), 0};
    case 5:
      return {QStringLiteral("grafvgraf2"), 0};
    case 6:
      return {karnaugh, threeInputs};
    case 7:
      return {karnaugh, 1 + threeInputs};
    default:  // done, or an example: how to hand it in
      return {QStringLiteral("infovinfo2"), 0};
  }
}

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Окно помощи"));
  // Single border, system menu and minimize, no maximize.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(WorksheetFont());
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
  connect(m_backButton, &QToolButton::clicked, this, &HelpViewer::showPreviousPage);
  connect(m_forwardButton, &QToolButton::clicked, this, &HelpViewer::showNextPage);
  connect(m_exitButton, &QToolButton::clicked, this, &HelpViewer::reject);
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
  // Not modal: the rules stay in sight while the student types.
  show();
  raise();
  activateWindow();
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

void HelpViewer::LoadHelpPage(const QString& pageName) {
  const QString resource = PageResource(pageName);
  const qreal ratio = devicePixelRatioF();
  // The page on view is kept: opening the same topic again copies nothing.
  // Drawn for the screen's pixels, at the size it was designed for in logical ones.
  if (resource.isEmpty() || resource != m_shownResource || ratio != m_shownRatio) {
    const QImage picture = RenderSvg(resource, ratio);
    if (picture.isNull())
      throw Error(Message(MessageKind::ResourceNotFound).With(pageName.toStdString()));
    m_helpPicture = picture;
    // The pages drawn at build time are opaque (a test holds every one to it);
    // one drawn now, at another scale, is looked at.
    m_pictureOpaque = ratio == 1.0 || Opaque(picture);
    m_shownResource = resource;
    m_shownRatio = ratio;
  }
  // A top-level widget keeps its top-left corner when resized.
  setFixedSize(HelpClientSize(m_helpPicture.deviceIndependentSize().toSize()));
  if (isVisible()) repaint();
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

void HelpViewer::showPreviousPage() { TurnToPage(m_helpPageIndex - 1); }

void HelpViewer::showNextPage() { TurnToPage(m_helpPageIndex + 1); }

void HelpViewer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_placed) return;
  // Once moved, QDialog no longer recentres it over the parent, so later
  // showings keep their place.
  CentreOnScreen(this);
  m_placed = true;
}

void HelpViewer::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect page(QPoint(0, kHelpStripHeight), m_helpPicture.deviceIndependentSize().toSize());
  QRegion background = event->region();
  if (m_pictureOpaque) background -= page;
  for (const QRect& part : background) painter.fillRect(part, palette().brush(backgroundRole()));
  painter.drawImage(page.topLeft(), m_helpPicture);
}

}  // namespace quorvane
