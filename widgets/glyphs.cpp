#include "widgets/glyphs.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <cstring>

#include "widgets/svg_drawing.h"

// The build's drawn pictures live in this static library: registered by hand.
static bool RegisterDrawnPictures() {
  Q_INIT_RESOURCE(drawn);
  return true;
}

namespace quorvane {

namespace {

// A flat button that rises under the mouse, with its glyph and caption centred
// together, as the worksheet's speed buttons are drawn.
class SpeedButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  // Opaque: pressing and releasing repaint the button alone, not the sheet
  // under it, whose background the button lays down itself. The style's
  // polish clears the attribute, so it is set after it.
  bool event(QEvent* event) override {
    const bool done = QToolButton::event(event);
    if (event->type() == QEvent::Polish) setAttribute(Qt::WA_OpaquePaintEvent);
    return done;
  }

  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    const QWidget* under = parentWidget();
    painter.fillRect(rect(), under->palette().brush(under->backgroundRole()));
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QPixmap glyph = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    constexpr int kGap = 4;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int contentWidth = iconSize().width() + kGap + textWidth;
    // Pressed buttons show their content one pixel down and right.
    const int shift = isDown() ? 1 : 0;
    const int left = (width() - contentWidth) / 2 + shift;
    painter.drawPixmap(left, (height() - iconSize().height()) / 2 + shift, glyph);
    const QRect textRect(left + iconSize().width() + kGap, shift, textWidth + 1, height());
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
  }
};

}  // namespace

QImage RenderSvg(const QString& resource) {
  // The pictures and glyphs are drawn at build time by the same routine; the
  // help pages and anything else are drawn here.
  static const bool registered = RegisterDrawnPictures();
  (void)registered;
  const QResource drawn(QStringLiteral(":/drawn/") + resource.mid(2));
  DrawnPictureHeader header;
  if (!drawn.isValid() || drawn.compressionAlgorithm() != QResource::NoCompression ||
      drawn.size() < qint64(sizeof header))
    return DrawSvg(resource);
  std::memcpy(&header, drawn.data(), sizeof header);
  const qint64 rowBytes = qint64(header.width) * 4;
  if (drawn.size() != qint64(sizeof header) + rowBytes * header.height) return DrawSvg(resource);
  QImage image(int(header.width), int(header.height), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(image.scanLine(y), drawn.data() + sizeof header + y * rowBytes, size_t(rowBytes));
  return image;
}

QIcon GlyphIcon(const QString& resource) {
  const QImage sheet = RenderSvg(resource);
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(sheet.copy(0, 0, 16, 16)), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(sheet.copy(16, 0, 16, 16)), QIcon::Disabled);
  return icon;
}

QToolButton* MakeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             const QString& glyphResource, int left, int top, int width,
                             int height) {
  auto* button = new SpeedButton(parent);
  button->setObjectName(objectName);
  button->setText(caption);
  button->setIcon(GlyphIcon(glyphResource));
  button->setIconSize(QSize(16, 16));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  // Speed buttons never take the focus: only a click acts.
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(left, top, width, height);
  return button;
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

QFont WorksheetFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace quorvane
