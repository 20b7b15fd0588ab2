#include "widgets/glyphs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QScreen>
#include <QStaticText>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>
#include <cstring>

#include "widgets/device_pixels.h"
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
    if (hasFocus()) {
      // A flat button shows no bevel at rest, so the focus needs a frame of its own.
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = rect().adjusted(2, 2, -2, -2);
      painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }

    const QPixmap glyph = icon().pixmap(iconSize(), PaintingPixelRatio(this, painter),
                                        isEnabled() ? QIcon::Normal : QIcon::Disabled);
    // The caption is laid out once, not at every paint: a help window's
    // opening paints three of these, and shaping their text was most of it.
    if (m_captionText != text() || m_captionFont != font()) {
      m_captionText = text();
      m_captionFont = font();
      // An Alt key's "&" is not shown; its letter is underlined.
      QString shown;
      m_mnemonicAt = -1;
      for (qsizetype i = 0; i < m_captionText.size(); ++i) {
        if (m_captionText[i] == u'&' && i + 1 < m_captionText.size()) {
          ++i;
          if (m_captionText[i] != u'&' && m_mnemonicAt < 0) m_mnemonicAt = shown.size();
        }
        shown += m_captionText[i];
      }
      const QFontMetrics metrics = fontMetrics();
      m_captionWidth = metrics.horizontalAdvance(shown);
      m_captionHeight = QFontMetricsF(m_captionFont).height();
      if (m_mnemonicAt >= 0)
        m_underline = QRect(metrics.horizontalAdvance(shown.left(m_mnemonicAt)),
                            metrics.ascent() + metrics.underlinePos(),
                            metrics.horizontalAdvance(shown.mid(m_mnemonicAt, 1)),
                            std::max(1, metrics.lineWidth()));
      m_caption = QStaticText(shown);
      m_caption.setTextFormat(Qt::PlainText);
      m_caption.prepare(QTransform(), m_captionFont);
    }
    constexpr int kGap = 4;
    const int contentWidth = iconSize().width() + kGap + m_captionWidth;
    // Pressed buttons show their content one pixel down and right.
    const int shift = isDown() ? 1 : 0;
    const int left = (width() - contentWidth) / 2 + shift;
    painter.drawPixmap(left, (height() - iconSize().height()) / 2 + shift, glyph);
    // Centred upright as the style centres a line of text in the button's height,
    // in the pen the style gives a caption: the palette's text colour for the state.
    painter.setPen(QPen(palette().brush(QPalette::ButtonText), painter.pen().widthF()));
    const QPointF at(left + iconSize().width() + kGap, shift + (height() - m_captionHeight) / 2);
    painter.drawStaticText(at, m_caption);
    if (m_mnemonicAt >= 0 && style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
      painter.fillRect(QRectF(m_underline).translated(at), painter.pen().brush());
  }

 private:
  QString m_captionText;
  QFont m_captionFont;
  int m_captionWidth = 0;
  qreal m_captionHeight = 0;
  QStaticText m_caption;
  qsizetype m_mnemonicAt = -1;  // in the caption shown
  QRect m_underline;            // from the caption's top-left corner
};

}  // namespace

namespace {

// The help pages and the 2x pictures, drawn by the build into a resource file
// of their own: beside the program in the build tree (and its tests' and
// benchmarks' one folder down), in share/quorvane when installed. Without it
// they are drawn from their SVG when shown, to the same pixels.
bool RegisterDrawnPages() {
  static const bool registered = [] {
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString& path : {folder + QStringLiteral("/quorvane-pages.rcc"),
                                folder + QStringLiteral("/../quorvane-pages.rcc"),
                                folder + QStringLiteral("/../share/quorvane/quorvane-pages.rcc")})
      if (QFileInfo(path).isFile() && QResource::registerResource(path)) return true;
    return false;
  }();
  return registered;
}

// A picture as the build drew it at scale 1 or 2, with its pixels read where
// the program file holds them: not copied (the title alone is 0.7 MiB), and
// not even read until drawn. Null when the build has no such picture, or its
// pixels do not start on the four-byte boundary an image needs.
QImage DrawnInPlace(const QString& resource, qreal scale) {
  static const bool registered = RegisterDrawnPictures();
  (void)registered;
  if (scale != 1.0 && scale != 2.0) return QImage();
  const QString path =
      (scale == 2.0 ? QStringLiteral(":/drawn2x/") : QStringLiteral(":/drawn/")) + resource.mid(2);
  QResource drawn(path);
  // Not in the program itself: a help page or a 2x picture, in the file of
  // pages, opened at the first such picture asked for.
  if (!drawn.isValid() && RegisterDrawnPages()) drawn.setFileName(path);
  DrawnPictureHeader header;
  if (!drawn.isValid() || drawn.compressionAlgorithm() != QResource::NoCompression ||
      drawn.size() < qint64(sizeof header))
    return QImage();
  std::memcpy(&header, drawn.data(), sizeof header);
  const qint64 rowBytes = qint64(header.width) * 4;
  const uchar* pixels = drawn.data() + sizeof header;
  if (drawn.size() != qint64(sizeof header) + rowBytes * header.height ||
      reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
    return QImage();
  QImage image(pixels, int(header.width), int(header.height), qsizetype(rowBytes),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  return image;
}

// One 16 x 16 cell of a glyph sheet (times scale). Cut out of a sheet read in
// place, it is a view of the same pixels; a screen at 1x never reads the 2x ones.
QPixmap GlyphCell(const QImage& sheet, bool inPlace, int index, qreal scale) {
  const int cell = qRound(16 * scale);
  QImage image = inPlace ? QImage(sheet.constBits() + std::size_t(index) * cell * 4, cell, cell,
                                  sheet.bytesPerLine(), sheet.format())
                         : sheet.copy(index * cell, 0, cell, cell);
  // Set while the image is its own: on a shared one it would copy the pixels.
  image.setDevicePixelRatio(scale);
  return QPixmap::fromImage(std::move(image), Qt::NoOpaqueDetection);
}

}  // namespace

QImage RenderSvg(const QString& resource, qreal scale) {
  // The pictures and glyphs are drawn at build time by the same routine, at 1x
  // and 2x; the help pages and anything else are drawn here.
  if (QImage drawn = DrawnInPlace(resource, scale); !drawn.isNull()) return drawn;
  return DrawSvg(resource, scale);
}

QIcon GlyphIcon(const QString& resource) {
  QIcon icon;
  // The icon picks the pixels for the painter's device: the 1x cells for the
  // exported picture, the 2x ones on a scaled screen.
  for (const qreal scale : {1.0, 2.0}) {
    QImage sheet = DrawnInPlace(resource, scale);
    const bool inPlace = !sheet.isNull();
    if (!inPlace) sheet = DrawSvg(resource, scale);
    icon.addPixmap(GlyphCell(sheet, inPlace, 0, scale), QIcon::Normal);
    icon.addPixmap(GlyphCell(sheet, inPlace, 1, scale), QIcon::Disabled);
  }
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
  // Reached with Tab and pressed with Space (Enter in a form); a click does not
  // take the focus from the field being typed in.
  button->setFocusPolicy(Qt::TabFocus);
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
  // Said outright: Qt drops hinting by default once it scales, and the export,
  // drawn at 1x whatever the scale, would lose the pixels of 100 %. Light
  // hinting is what Debian's fontconfig gives at 100 %.
  font.setHintingPreference(QFont::PreferVerticalHinting);
  return font;
}

}  // namespace quorvane
