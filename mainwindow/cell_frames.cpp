#include "mainwindow/cell_frames.h"

#include <QPainter>

namespace quorvane {

CellFrames::CellFrames(const ExerciseState& state, std::function<QRect(const AnswerCell&)> cellRect,
                       QWidget* parent)
    : QWidget(parent), m_state(state), m_cellRect(std::move(cellRect)) {
  setObjectName(QStringLiteral("CellFrames"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(parent->rect());
}

void CellFrames::paintEvent(QPaintEvent*) {
  if (!m_state.Settings.ShowWrongCells) return;
  QPainter painter(this);
  for (const CellVerdict& cell : m_state.LastJudgement.cells) {
    if (cell.verdict == Verdict::Right) continue;
    const QRect rect = m_cellRect(cell.cell);
    if (rect.isEmpty()) continue;
    const QColor colour(cell.verdict == Verdict::Wrong ? kWrongCellFrame : kMisspeltCellFrame);
    // Inside the cell's rectangle: the control's own border is covered, not the sheet.
    const int w = kCellFrameWidth;
    painter.fillRect(rect.left(), rect.top(), rect.width(), w, colour);
    painter.fillRect(rect.left(), rect.bottom() - w + 1, rect.width(), w, colour);
    painter.fillRect(rect.left(), rect.top(), w, rect.height(), colour);
    painter.fillRect(rect.right() - w + 1, rect.top(), w, rect.height(), colour);
  }
}

}  // namespace quorvane
