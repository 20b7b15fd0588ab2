#include "mainwindow/picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "widgets/device_pixels.h"
#include "widgets/glyphs.h"

namespace quorvane {

namespace {

// A picture that paints its 2x pixels where the painter's device has more
// pixels than logical ones, and the 1x pixels (the label's own) everywhere else,
// so the exported picture is the same at every scale.
class Picture : public QLabel {
 public:
  Picture(QWidget* parent, QString resource) : QLabel(parent), m_resource(std::move(resource)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter painter(this);
      const qreal ratio = PaintingPixelRatio(this, painter);
      // As the label draws its pixmap, greyed when disabled; the label itself
      // would resample the 1x one for the screen's ratio.
      auto draw = [&](QPixmap pix) {
        if (!isEnabled()) {
          QStyleOption option;
          option.initFrom(this);
          pix = style()->generatedIconPixmap(QIcon::Disabled, pix, &option);
        }
        style()->drawItemPixmap(&painter, contentsRect(), int(alignment()), pix);
      };
      // Drawn at the first paint that needs it: at 100 % none does.
      if (ratio > 1.0 && !m_twiceDrawn) {
        m_twice = RenderSvg(m_resource, 2.0);
        m_twiceDrawn = true;
      }
      if (ratio > 1.0 && !m_twice.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(QPixmap::fromImage(m_twice, Qt::NoOpaqueDetection));
        return;
      }
      if (painter.device()->devicePixelRatioF() != ratio) {
        draw(pixmap());
        return;
      }
    }
    QLabel::paintEvent(event);
  }

 private:
  QString m_resource;
  QImage m_twice;
  bool m_twiceDrawn = false;
};

}  // namespace

QLabel* MakePicture(QWidget* parent, const QString& name, const QString& resource, QRect frame,
                    const QString& accessibleName) {
  auto* label = new Picture(parent, resource);
  label->setObjectName(name);
  label->setAccessibleName(accessibleName);
  label->setGeometry(frame);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // As drawn, with their alpha: looking for a picture with none would read every pixel.
  label->setPixmap(QPixmap::fromImage(RenderSvg(resource), Qt::NoOpaqueDetection));
  return label;
}

}  // namespace quorvane
