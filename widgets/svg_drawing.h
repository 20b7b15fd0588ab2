#pragma once
// How an SVG picture becomes pixels, shared by the program and the build step
// that draws the pictures ahead (widgets/prerender).

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace quorvane {

// The picture unscaled in a transparent image of its own size; a null image
// when it is missing or cannot be drawn. source is a file or resource path.
inline QImage DrawSvg(const QString& source) {
  QSvgRenderer renderer;
  if (!renderer.load(source) || renderer.defaultSize().isEmpty()) return QImage();
  QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// The stored form of a drawn picture: width and height as two 32-bit words in
// host order, then the rows of premultiplied ARGB32 pixels.
struct DrawnPictureHeader {
  quint32 width;
  quint32 height;
};

}  // namespace quorvane
