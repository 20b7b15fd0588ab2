#pragma once
// The three drawing operations the worksheet needs. The window paints through a
// QPainter canvas; tests record the calls.

#include <QFontMetrics>
#include <QRect>
#include <cstdint>
#include <string>
#include <string_view>

class QPainter;

namespace quorvane {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kSilver{192, 192, 192};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlack{0, 0, 0};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void SetBrushColor(Rgb color) = 0;
  // Text (Windows-1251 bytes) with its top-left corner at (x, y), in color, on an
  // opaque background in the brush colour.
  virtual void TextOut(int x, int y, std::string_view text, Rgb color) = 0;
  // A 1-pixel black line covering the start pixel and stopping one pixel short of the end.
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // How wide TextOut draws the text, in pixels.
  virtual int TextWidth(std::string_view text) const = 0;
};

class PainterCanvas : public Canvas {
 public:
  // Only what may reach dirty is drawn; a null rectangle draws everything. The
  // painter is expected to clip to it, as a paint event's painter does.
  explicit PainterCanvas(QPainter& painter, const QRect& dirty = QRect());
  void SetBrushColor(Rgb color) override;
  void TextOut(int x, int y, std::string_view text, Rgb color) override;
  void Line(int x1, int y1, int x2, int y2) override;
  int TextWidth(std::string_view text) const override;

 private:
  bool Outside(const QRect& bounds) const;

  QPainter& m_painter;
  QRect m_dirty;
  QFontMetrics m_metrics;
  Rgb m_brush = {255, 255, 255};
};

}  // namespace quorvane
