/*
 * Paints a two-pixel frame just inside each judged cell whose verdict is not Right, when the lab's
 * setting asks for it. paintEvent reads the setting and the verdicts from the exercise state, asks
 * the callback where the cell's control lies, and hands four bands to FillBand. Nothing is cached
 * here, so a change of verdicts or of the setting shows only after update() on this layer.
 */
#include "mainwindow/cell_frames.h"

#include <QPainter>
#include <algorithm>

namespace quorvane {

namespace {

// A band of the frame along one side, solid or in dashes starting at its corner.
void FillBand(QPainter& painter, QRect band, bool dashed, const QColor& colour) {
  if (!dashed) {
    painter.fillRect(band, colour);
    return;
  }
  const bool across = band.width() >= band.height();
  const int length = across ? band.width() : band.height();
  for (int at = 0; at < length; at += kCellFrameDash + kCellFrameGap) {
    // On a side of 65 pixels the dashes start every 7 pixels, the last at 63, where min() cuts it
    // to 2 so it stays inside the cell.
    const int dash = std::min(kCellFrameDash, length - at);
    if (across)
      painter.fillRect(band.left() + at, band.top(), dash, band.height(), colour);
    else
      painter.fillRect(band.left(), band.top() + at, band.width(), dash, colour);
  }
}

}  // namespace

CellFrames::CellFrames(const ExerciseState& state, std::function<QRect(const AnswerCell&)> cellRect,
                       QWidget* parent)
    : QWidget(parent), m_state(state), m_cellRect(std::move(cellRect)) {
  setObjectName(QStringLiteral("CellFrames"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // Taken once, so the parent must keep its size. Sharing the parent's origin lets the callback's
  // rectangles be used without conversion.
  setGeometry(parent->rect());
}

void CellFrames::paintEvent(QPaintEvent*) {
  if (!m_state.Settings.ShowWrongCells) return;
  QPainter painter(this);
  for (const CellVerdict& cell : m_state.LastJudgement.cells) {
    if (cell.verdict == Verdict::Right) continue;
    const QRect rect = m_cellRect(cell.cell);
    if (rect.isEmpty()) continue;
    const bool wrong = cell.verdict == Verdict::Wrong;
    const QColor colour(wrong ? kWrongCellFrame : kMisspeltCellFrame);
    // Inside the cell's rectangle: the control's own border is covered, not the sheet.
    const int w = kCellFrameWidth;
    FillBand(painter, QRect(rect.left(), rect.top(), rect.width(), w), !wrong, colour);
    // QRect::bottom() is the last row inside, hence the + 1: rows 57 to 77 give a band on 76 and
    // 77.
    FillBand(painter, QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), !wrong, colour);
    FillBand(painter, QRect(rect.left(), rect.top(), w, rect.height()), !wrong, colour);
    FillBand(painter, QRect(rect.right() - w + 1, rect.top(), w, rect.height()), !wrong, colour);
  }
}

}  // namespace quorvane
