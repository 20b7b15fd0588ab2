#include "widgets/device_pixels.h"

#include <QPainter>
#include <QWidget>

namespace quorvane {

namespace {

const OneXPainting* g_active = nullptr;

}  // namespace

OneXPainting::OneXPainting(QImage& target, const QWidget* root)
    : m_target(target), m_root(root), m_outer(g_active) {
  g_active = this;
}

OneXPainting::~OneXPainting() { g_active = m_outer; }

const OneXPainting* OneXPainting::Active() { return g_active; }

bool OneXPainting::Covers(const QWidget* widget) const {
  return widget == m_root || m_root->isAncestorOf(widget);
}

QPoint OneXPainting::Offset(const QWidget* widget) const {
  return widget->mapTo(m_root, QPoint(0, 0));
}

qreal PaintingPixelRatio(const QWidget* widget, QPainter& painter) {
  return g_active && g_active->Covers(widget) ? 1.0 : painter.device()->devicePixelRatioF();
}

void PaintAtDevicePixels(QWidget* widget, const std::function<void(QPainter&)>& paint) {
  QPainter painter(widget);
  if (!g_active || !g_active->Covers(widget)) {
    paint(painter);
    return;
  }
  QImage face = g_active->Target().copy(QRect(g_active->Offset(widget), widget->size()));
  face.setDevicePixelRatio(1.0);
  {
    QPainter facePainter(&face);
    facePainter.setFont(widget->font());
    facePainter.setPen(widget->palette().color(widget->foregroundRole()));
    paint(facePainter);
  }
  painter.drawImage(QPoint(0, 0), face);
}

}  // namespace quorvane
