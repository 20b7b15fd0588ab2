#include "exercise/analysis_exercise.h"

#include "analysis/derivation.h"

namespace quorvane {

namespace {

constexpr const char* kKarnaughTopic = "karnovfunctvkarno3vfunct3";

// The pages F1 opens: the alphabet of each transition is worked out on the
// matrix page, the full table on the RS trigger's second page; three inputs
// have the Karnaugh pages of their own after the others'.
const StageInfo kStages[kSheetStages] = {
    {"полная таблица переходов", {"rs1vrs2vrs3vrs4vrs5", 1}, {"rs1vrs2vrs3vrs4vrs5", 1}},
    {"сокращённая таблица переходов", {"stp", 0}, {"stp", 0}},
    {"входной алфавит", {"matrvmatr2", 0}, {"matrvmatr2", 0}},
    {"матрица переходов", {"matrvmatr2", 0}, {"matrvmatr2", 0}},
    {"граф переходов", {"grafvgraf2", 0}, {"grafvgraf2", 0}},
    {"карта Карно", {kKarnaughTopic, 0}, {kKarnaughTopic, 2}},
    {"функция выхода", {kKarnaughTopic, 1}, {kKarnaughTopic, 3}},
};

}  // namespace

const StageInfo& AnalysisOfTrigger::Stage(int k) const {
  return kStages[k >= 1 && k <= kSheetStages ? k - 1 : 0];
}

StageCells AnalysisOfTrigger::CellsInUse(int k, const TriggerRecord& trigger) const {
  return quorvane::CellsInUse(k, trigger.InputCount);
}

EnteredAnswers AnalysisOfTrigger::DeriveKey(const TriggerRecord& trigger) const {
  return DeriveWorksheet(ReadFullTable(trigger), InputNamesOf(trigger));
}

StageJudgement AnalysisOfTrigger::JudgeStage(const TriggerRecord& key, int k,
                                             const EnteredAnswers& entered) const {
  return quorvane::JudgeStage(key, k, entered);
}

std::vector<DiagnosisLine> AnalysisOfTrigger::DiagnoseStage(const TriggerRecord& key, int k,
                                                            const EnteredAnswers& entered,
                                                            const StageJudgement& judgement,
                                                            int limit) const {
  return quorvane::DiagnoseStage(key, k, entered, judgement, limit);
}

}  // namespace quorvane
