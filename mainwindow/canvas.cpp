#include "mainwindow/canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QVector>
#include <cstdlib>

#include "widgets/cp1251.h"

namespace quorvane {

namespace {
QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter) : m_painter(painter) {}

void PainterCanvas::SetBrushColor(Rgb color) { m_brush = color; }

void PainterCanvas::TextOut(int x, int y, std::string_view text, Rgb color) {
  const QString s = FromCp1251(text);
  const QFontMetrics metrics(m_painter.font());
  m_painter.fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()),
                     ToQColor(m_brush));
  m_painter.setPen(ToQColor(color));
  m_painter.drawText(QPoint(x, y + metrics.ascent()), s);
}

void PainterCanvas::Line(int x1, int y1, int x2, int y2) {
  // Bresenham over every pixel but the last, which is how the worksheet's grids
  // were laid out: a line stops one pixel short of its end point.
  QVector<QPoint> points;
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  while (x != x2 || y != y2) {
    points.append(QPoint(x, y));
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  m_painter.setPen(QPen(Qt::black, 0));
  m_painter.drawPoints(points.constData(), int(points.size()));
}

}  // namespace quorvane
