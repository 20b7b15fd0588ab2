/*
 * Makes the small pieces the window's buttons and sheet share: two-state icons from SVG resources,
 * flat buttons carrying them, and the worksheet's font. MakeSpeedButton gets its icon from
 * GlyphIcon; the font is independent of both.
 */
#include "mainwindow/glyphs.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QToolButton>

namespace quorvane {

QIcon GlyphIcon(const QString& resource) {
  QSvgRenderer renderer(resource);
  // One sheet holds two 16 x 16 pictures side by side: the left half for the normal button, the
  // right half for the disabled one.
  QImage sheet(32, 16, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  {
    // The block ends the painter before the sheet is copied from.
    QPainter painter(&sheet);
    renderer.render(&painter, QRectF(0, 0, 32, 16));
  }
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(sheet.copy(0, 0, 16, 16)), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(sheet.copy(16, 0, 16, 16)), QIcon::Disabled);
  return icon;
}

QToolButton* MakeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             const QString& glyphResource, int left, int top, int width,
                             int height) {
  auto* button = new QToolButton(parent);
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

QFont WorksheetFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Set in pixels, not points, so the screen's DPI does not change the text's size against a sheet
  // laid out in pixels.
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace quorvane
