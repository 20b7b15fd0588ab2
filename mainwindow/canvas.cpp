#include "mainwindow/canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPoint>
#include <QVector>
#include <algorithm>
#include <cstdlib>

#include "widgets/cp1251.h"

namespace quorvane {

namespace {
QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter, const QRect& dirty)
    : m_painter(painter), m_dirty(dirty), m_metrics(painter.font()) {}

bool PainterCanvas::Outside(const QRect& bounds) const {
  return !m_dirty.isNull() && !m_dirty.intersects(bounds);
}

void PainterCanvas::SetBrushColor(Rgb color) { m_brush = color; }

void PainterCanvas::TextOut(int x, int y, std::string_view text, Rgb color) {
  // A text far from the region to paint is skipped unmeasured; the bound holds
  // the widest glyphs and what they draw beyond their advance.
  constexpr int kInk = 4;
  const int widest = int(text.size()) * m_metrics.maxWidth();
  if (Outside(QRect(x - kInk, y - kInk, widest + 2 * kInk, m_metrics.height() + 2 * kInk))) return;
  const QString s = FromCp1251(text);
  m_painter.fillRect(QRect(x, y, m_metrics.horizontalAdvance(s), m_metrics.height()),
                     ToQColor(m_brush));
  m_painter.setPen(ToQColor(color));
  m_painter.drawText(QPoint(x, y + m_metrics.ascent()), s);
}

int PainterCanvas::TextWidth(std::string_view text) const {
  return m_metrics.horizontalAdvance(FromCp1251(text));
}

void PainterCanvas::Line(int x1, int y1, int x2, int y2) {
  // Every pixel but the last, which is how the worksheet's grids were laid out:
  // a line stops one pixel short of its end point.
  if (Outside(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized())) return;
  // A grid line is a rectangle one logical pixel wide: on a scaled screen as
  // thick as the scale, not dotted by pixels of the device.
  const bool unscaled = m_painter.deviceTransform().type() <= QTransform::TxTranslate;
  if (x1 == x2 || y1 == y2) {
    const QRect run = x1 == x2 ? QRect(x1, std::min(y1, y2 + 1), 1, std::abs(y2 - y1))
                               : QRect(std::min(x1, x2 + 1), y1, std::abs(x2 - x1), 1);
    if (!run.isEmpty()) m_painter.fillRect(run, Qt::black);
    return;
  }
  // Bresenham otherwise.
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
  // Each point a logical pixel: a cosmetic pen would leave gaps on a scaled screen.
  m_painter.setPen(unscaled ? QPen(Qt::black, 0)
                            : QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  m_painter.drawPoints(points.constData(), int(points.size()));
}

}  // namespace quorvane
