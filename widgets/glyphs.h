#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class QToolButton;

namespace quorvane {

// One of the program's SVG pictures drawn into a transparent image of its own
// size times scale, with scale as its device pixel ratio (the pre-drawn ones at
// 1 and 2); a null image when the resource is missing or cannot be drawn.
QImage RenderSvg(const QString& resource, qreal scale = 1.0);

// A speed-button glyph: a 32 x 16 picture of two 16 x 16 cells, the normal image
// and the disabled one. resource is a ":/glyphs/NAME.svg" path.
QIcon GlyphIcon(const QString& resource);

// A flat speed button as the worksheet uses them: glyph left of the caption;
// takes the focus with Tab and shows it.
QToolButton* MakeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             const QString& glyphResource, int left, int top, int width,
                             int height);

// Centres the whole window, frame included, on its screen's available area. The
// windows do this at their first showing, when the frame is known, and keep
// their place afterwards.
void CentreOnScreen(QWidget* window);

// The shared window font: DejaVu Sans at pixel size 11 (13-pixel text height).
QFont WorksheetFont();

}  // namespace quorvane
