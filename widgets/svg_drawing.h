#pragma once
// How an SVG picture becomes pixels, shared by the program and the build step
// that draws the pictures ahead (widgets/prerender).

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace quorvane {

// The picture in a transparent image of its own size times scale, with that
// device pixel ratio, so it takes its own size in logical pixels; a null image
// when it is missing or cannot be drawn. source is a file or resource path.
inline QImage DrawSvg(const QString& source, qreal scale = 1.0) {
  QSvgRenderer renderer;
  if (!renderer.load(source) || renderer.defaultSize().isEmpty()) return QImage();
  const QSize size = renderer.defaultSize();
  QImage image(qRound(size.width() * scale), qRound(size.height() * scale),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  image.setDevicePixelRatio(scale);
  return image;
}

// The stored form of a drawn picture: width and height as two 32-bit words in
// host order, then the rows of premultiplied ARGB32 pixels.
struct DrawnPictureHeader {
  quint32 width;
  quint32 height;
};

}  // namespace quorvane
