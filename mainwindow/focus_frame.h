#pragma once
// Where typing goes, as a projector shows it: a frame two device pixels wide,
// in a colour the sheet has nowhere else, around the answer cell that has the
// keyboard. A layer over the cells and their verdict frames; the worksheet's
// picture leaves it out.

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace quorvane {

inline constexpr QRgb kFocusFrameColour = qRgb(0, 96, 255);
// In device pixels, whatever the scale.
inline constexpr int kFocusFrameDevicePixels = 2;

class FocusFrame : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY(FocusFrame)

 public:
  // Follows the keyboard among the edits and drop-downs laid on client.
  explicit FocusFrame(QWidget* client);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QWidget* focused);

  QPointer<QWidget> m_cell;
};

}  // namespace quorvane
