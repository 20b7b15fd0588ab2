// Build step: draws an SVG picture as the program would and stores its pixels,
// so the program copies them instead of drawing at start-up.
//
//   prerender_svg IN.svg OUT [SCALE]
//
// SCALE 2 draws the picture for screens of twice the pixels.

#include <QFile>
#include <QGuiApplication>

#include "widgets/svg_drawing.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3 && argc != 4) return 2;
  const qreal scale = argc == 4 ? QByteArray(argv[3]).toDouble() : 1.0;
  if (scale <= 0) return 2;
  const QImage image = quorvane::DrawSvg(QString::fromLocal8Bit(argv[1]), scale);
  if (image.isNull()) return 1;
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly)) return 1;
  const quorvane::DrawnPictureHeader header{quint32(image.width()), quint32(image.height())};
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  for (int y = 0; y < image.height(); ++y)
    out.write(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
  return out.flush() ? 0 : 1;
}
