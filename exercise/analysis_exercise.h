#pragma once
// The analysis of a trigger: from its full transition table, through the
// reduced table, the input alphabet, the transition matrix, the graph and the
// Karnaugh map, to the output function. Seven stages, one per answer group of
// the worksheet; the key is the trigger's own stored sheet.

#include "exercise/exercise.h"

namespace quorvane {

class AnalysisOfTrigger final : public Exercise {
 public:
  std::string_view Id() const override { return "analysis"; }
  int StageCount() const override { return kSheetStages; }
  const StageInfo& Stage(int k) const override;
  StageCells CellsInUse(int k, const TriggerRecord& trigger) const override;
  EnteredAnswers DeriveKey(const TriggerRecord& trigger) const override;
  StageJudgement JudgeStage(const TriggerRecord& key, int k,
                            const EnteredAnswers& entered) const override;
  std::vector<DiagnosisLine> DiagnoseStage(const TriggerRecord& key, int k,
                                           const EnteredAnswers& entered,
                                           const StageJudgement& judgement,
                                           int limit) const override;
  std::span<const char* const> FieldKeys() const override { return {}; }
  ExerciseFields RecordFields(const TriggerRecord&) const override { return {}; }
};

}  // namespace quorvane
