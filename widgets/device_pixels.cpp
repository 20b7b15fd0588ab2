#include "widgets/device_pixels.h"

#include <QtGui/private/qguiapplication_p.h>

#include <QPainter>
#include <QPixmapCache>
#include <QWidget>

namespace quorvane {

namespace {

const OneXPainting* g_active = nullptr;

// Qt 6.4's styles make every cached frame and arrow at the application's pixel
// ratio (qApp->devicePixelRatio()), whatever device they are drawn on, and no
// public call sets it. The ratio is a cache of the screens' largest one, so it
// is held at 1 while the export draws and recomputed by Qt's own reset after.
// The member is private; an explicit instantiation may name it.
template <qreal* Member>
struct ApplicationRatio {
  friend qreal& HeldApplicationRatio() { return *Member; }
};
qreal& HeldApplicationRatio();
template struct ApplicationRatio<&QGuiApplicationPrivate::m_maxDevicePixelRatio>;

}  // namespace

OneXPainting::OneXPainting(QImage& target, const QWidget* root)
    : m_target(target), m_root(root), m_outer(g_active) {
  g_active = this;
  if (m_outer) return;
  // The cache's names carry no pixel ratio: emptied before and after, so neither
  // picture takes the other's frames.
  QPixmapCache::clear();
  HeldApplicationRatio() = 1.0;
}

OneXPainting::~OneXPainting() {
  g_active = m_outer;
  if (m_outer) return;
  QPixmapCache::clear();
  QGuiApplicationPrivate::resetCachedDevicePixelRatio();
}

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
