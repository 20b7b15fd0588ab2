#pragma once
// quorvane-trigger variants: the teacher's answer key of a lab's individual
// variants, their task cards for a handout, and the variants as trigger files.

#include <QString>
#include <string>

#include "analysis/variants.h"

namespace quorvane {

// "SYNC, 3 inputs: 20 distinct variants", and when count reaches past the
// pool, what repeats.
QString VariantHeading(const VariantSet& set, int from, int count);
// Number, name, inputs, the full table as --full takes it, the formula: one
// row per variant from..from+count-1, aligned for a terminal.
QString VariantTable(const VariantSet& set, int from, int count);
// The same as CSV (RFC 4180, CRLF) with a header row.
QString VariantCsv(const VariantSet& set, int from, int count);
// A task card per variant, without answers.
QString VariantCards(const VariantSet& set, int from, int count);
// Writes each as folder/GROUP/k.tgr, never replacing a file; one line per
// variant saying what happened. Throws ToolError when the folder cannot be made.
QString WriteVariants(const VariantSet& set, int from, int count, const std::string& folder,
                      bool& allWritten);

}  // namespace quorvane
