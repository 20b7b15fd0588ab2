#pragma once
// What a screen reader hears of the worksheet: each answer control is named by
// its place ("ПТП, S = 0, R = 1, Q(t) = 0", "Граф, дуга 0→1", ...), its value is
// its text, and a framed cell's description says why it is framed.

#include <QString>
#include <QStringList>

#include "analysis/judge.h"

namespace quorvane {

// The place of a cell for a trigger of n inputs named inputNames (an empty name
// reads "вход K"). A cell the n-input sheet does not use is named as on the
// smallest sheet that uses it.
QString AnswerCellName(const AnswerCell& cell, int n, const QStringList& inputNames);

// The description of a cell the lab's frames mark with this verdict; "" for Right.
QString VerdictDescription(Verdict verdict);

// Makes the drop-down answer boxes speak as the edits do: named by their
// place, valued by their text. Qt's own combo-box interface on Linux names a
// non-editable box by its current text and ignores its accessible name. Once
// per run; further calls do nothing.
void InstallAnswerBoxAccessibility();

}  // namespace quorvane
