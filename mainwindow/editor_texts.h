#pragma once
// What the teacher's editor says, in Russian: the core hands its findings back
// as data and the window words them here.

#include <QString>
#include <vector>

#include "analysis/derivation.h"
#include "analysis/diagnosis.h"
#include "analysis/table_fill.h"
#include "analysis/worksheet_check.h"
#include "data/trigger_record.h"

namespace quorvane {

// Longer cells are cut to this many characters and "…", so that no line of a
// box is wider than the box can show.
inline constexpr int kShownCellLength = 40;
// The question before saving lists this many findings, then "… и ещё N".
inline constexpr int kShownFindings = 15;

// One finding of the check in a line: "Матрица, переход 0->0, вход S: «b1», нужно
// «0»"; what is needed is the derivation. trigger gives the input names.
QString FindingText(const CheckIssue& issue, const TriggerRecord& trigger);
// Why "Заполнить по таблице переходов" changed nothing, for the error box.
QString TableFillRefusalText(const TableFill& fill, const TriggerRecord& trigger);
// The question before saving a worksheet the check found something in; the
// diagnosis's lines follow the findings.
QString SaveQuestionText(const std::vector<CheckIssue>& findings, const TriggerRecord& trigger,
                         const std::vector<DiagnosisLine>& explanations = {});

}  // namespace quorvane
