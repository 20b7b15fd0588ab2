#pragma once
// The frames the lab's ShowWrongCells puts around the cells of the last Accept
// that found errors: solid red on a wrong cell, dashed amber on one right in
// meaning but written otherwise, told apart by form as well as colour. A layer
// over the answer controls, drawn after them, so the exported picture shows the
// frames too.

#include <QColor>
#include <QWidget>
#include <functional>

#include "exercise/stage_model.h"

namespace quorvane {

inline constexpr QRgb kWrongCellFrame = qRgb(255, 0, 0);
inline constexpr QRgb kMisspeltCellFrame = qRgb(255, 191, 0);
inline constexpr int kCellFrameWidth = 2;
// The misspelt cell's frame: dashes of this length with gaps between, from each corner.
inline constexpr int kCellFrameDash = 4;
inline constexpr int kCellFrameGap = 3;

class CellFrames : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY(CellFrames)

 public:
  // cellRect: the rectangle of a cell's control in this layer's parent, or an
  // empty one for a cell without a control in sight.
  CellFrames(const ExerciseState& state, std::function<QRect(const AnswerCell&)> cellRect,
             QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ExerciseState& m_state;
  std::function<QRect(const AnswerCell&)> m_cellRect;
};

}  // namespace quorvane
