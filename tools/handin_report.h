#pragma once
// quorvane-trigger handins --report: one page for the teacher, self-contained
// (inline CSS and SVG, no script, nothing fetched), readable printed on A4: a
// row per hand-in, and two charts drawn here, attempts per stage and how many
// reached each stage.

#include <QString>
#include <QStringList>
#include <vector>

#include "tools/handins.h"

namespace quorvane {

// made: when the report was made, as printed in its heading.
QString HandinReportHtml(const std::vector<HandinRow>& rows, bool withLibrary, const QString& made);

// Text for HTML: &, <, >, " and ' as entities.
QString HtmlEscaped(const QString& text);

}  // namespace quorvane
