#pragma once
// The exported worksheet has the pixels of 100 % whatever the screen's scale.
// Widgets that pick their pixels by the device (pictures, glyphs, the style's
// cached frames) are told while the export draws, since during QWidget::render
// the painter still reports the widget's own pixel ratio.

#include <QImage>
#include <QPoint>
#include <functional>

class QPainter;
class QWidget;

namespace quorvane {

// While one lives, the children of root are being drawn into target at 1x, and
// the style's caches are made at 1x too.
class OneXPainting {
 public:
  OneXPainting(QImage& target, const QWidget* root);
  ~OneXPainting();
  OneXPainting(const OneXPainting&) = delete;
  OneXPainting& operator=(const OneXPainting&) = delete;

  static const OneXPainting* Active();
  QImage& Target() const { return m_target; }
  QPoint Offset(const QWidget* widget) const;
  bool Covers(const QWidget* widget) const;

 private:
  QImage& m_target;
  const QWidget* m_root;
  const OneXPainting* m_outer;
};

// The pixel ratio a widget's paintEvent draws for: 1 during the export, else its
// painter's device's.
qreal PaintingPixelRatio(const QWidget* widget, QPainter& painter);

// Runs paint for widget's paintEvent. During the export it paints on a 1x copy
// of what lies beneath, then puts that in place, so the style draws as at 100 %.
void PaintAtDevicePixels(QWidget* widget, const std::function<void(QPainter&)>& paint);

}  // namespace quorvane
