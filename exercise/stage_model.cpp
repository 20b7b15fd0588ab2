#include "exercise/stage_model.h"

#include <algorithm>
#include <utility>

#include "analysis/dimensions.h"
#include "data/trigger_library.h"

namespace quorvane {

namespace {

constexpr int kGroupCount = 7;
// More than a stage has cells.
constexpr int kAllLines = 64;

bool IsGroup(int g) { return g >= 1 && g <= kGroupCount; }

// 1 ошибка, 2-4 ошибки, 5-20 ошибок, then by the last digit (21 ошибка, 22 ошибки).
std::string ErrorCountLine(int n) {
  const int tens = n % 100, units = n % 10;
  const std::string count = std::to_string(n);
  if (units == 1 && tens != 11) return "Сделана " + count + " ошибка.";
  if (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) return "Сделано " + count + " ошибки.";
  return "Сделано " + count + " ошибок.";
}

// The line follows the count above it: some of them, all of them, or the one.
std::string MisspeltLine(int misspelt, int errors) {
  if (misspelt < errors)
    return "Из них верны по смыслу, но записаны не по правилам ввода: " + std::to_string(misspelt) +
           ".";
  if (misspelt > 1) return "Все они верны по смыслу, но записаны не по правилам ввода.";
  return "Она верна по смыслу, но записана не по правилам ввода.";
}

}  // namespace

std::string ErrorReportText(const ErrorReport& report,
                            const std::vector<std::string>& explanations) {
  std::string text = "Ошибки!\r\n" + ErrorCountLine(report.errors);
  const bool rules = !report.formulaNotMinimal && report.misspelt > 0;
  if (report.formulaNotMinimal)
    text += "\r\nФормула верна, но не минимальна.";
  else if (rules)
    text += "\r\n" + MisspeltLine(report.misspelt, report.errors);
  for (const std::string& line : explanations) text += "\r\n" + CutLine(line);
  if (rules) text += "\r\nПравила — «Помощь» → «О заполнении формы».";
  return text;
}

ExerciseState::ExerciseState(std::string libraryRoot) : m_root(std::move(libraryRoot)) {}

void ExerciseState::ShowStageGroup(int g) {
  if (!IsGroup(g)) return;
  GroupShown[g] = true;
  GroupEnabled[g] = true;
  const int n = InputCount();
  // The drawing places the "t + 1" headers by these; set before the view lays out.
  if (g == 1) FullTableHeaderOffset = 27 * (n + 1);
  if (g == 2) ReducedTableHeaderOffset = 27 * n;
  if (m_view) m_view->ShowGroupControls(g, n);
  if (g == 1) SetAcceptButton(true);
}

void ExerciseState::HideStageGroup(int g) {
  if (!IsGroup(g)) return;
  GroupShown[g] = false;
  if (m_view) m_view->HideGroupControls(g);
  if (g == 1) SetAcceptButton(false);
}

void ExerciseState::SetAcceptButton(bool shown) {
  AcceptButtonShown = shown;
  if (m_view) m_view->SetAcceptButtonVisible(shown);
}

void ExerciseState::DisableStageGroup(int g) {
  if (!IsGroup(g)) return;
  GroupEnabled[g] = false;
  if (m_view) m_view->DisableGroupControls(g);
}

void ExerciseState::EnterStage(std::uint8_t s, int firstShown) {
  LastJudgement = {};
  LastDiagnosis.clear();
  Stage = s;
  TitlePanelShown = s == 0;
  if (m_view) m_view->SetTitlePanelVisible(TitlePanelShown);
  for (int k = firstShown; k <= std::min<int>(s, kGroupCount); ++k) ShowStageGroup(k);
  for (int k = kGroupCount; k > s; --k) HideStageGroup(k);
  if (m_view) m_view->RepaintNow();
}

void ExerciseState::SetStage(std::uint8_t s) { EnterStage(s, 1); }

// The groups below s keep their state: those whose check passed stay disabled.
void ExerciseState::AdvanceToStage(std::uint8_t s) { EnterStage(s, s); }

void ExerciseState::AcceptAnswers(const EnteredAnswers& entered) {
  if (EditingRecord) {
    // The editor closes only once the file is written: a failed save leaves it
    // open at stage 7 with the answers as typed, and Accept saves again.
    StoreAnswers(entered);
    SaveCurrentTrigger();
    EditingRecord = false;
    SetStage(0);
    return;
  }
  if (Stage < 1 || Stage > 7) return;
  const ErrorReport report = JudgeAnswers(Stage, entered, &LastJudgement);
  LastDiagnosis.clear();
  if (Exercising) {
    ++Tally.attempts[Stage - 1];
    Tally.errors[Stage - 1] += std::uint32_t(report.errors);
  }
  if (report.errors > 0) {
    std::vector<std::string> explanations;
    if (Settings.ExplainMistakes) {
      // Every line for the cells' tool tips; the box has room for the first few.
      LastDiagnosis = DiagnoseStage(CurrentTrigger, Stage, entered, LastJudgement, kAllLines);
      for (int k = 0; k < int(LastDiagnosis.size()) && k < kMaxDiagnosisLines; ++k)
        explanations.push_back(LastDiagnosis[std::size_t(k)].text);
    }
    ReportErrors(report, explanations);
    return;
  }
  if (Stage == 7) {
    if (m_view) m_view->ShowInformation(kCompletionMessage);
    SetAcceptButton(false);
  }
  DisableStageGroup(Stage);
  AdvanceToStage(static_cast<std::uint8_t>(Stage + 1));
}

void ExerciseState::SaveCurrentTrigger() {
  SaveResult saved;
  if (EditingNewTrigger) {
    saved = PublishNewTriggerRecord(m_root, CurrentTrigger);
    // It has its file now: saved again, it replaces that file.
    EditingNewTrigger = false;
  } else {
    saved = SaveTriggerRecord(m_root, CurrentTrigger);
  }
  if (!saved.warning.empty() && m_view) m_view->ShowSavedWarning(saved.warning);
}

int ExerciseState::CheckStage(int k, const EnteredAnswers& entered) const {
  return JudgeAnswers(k, entered).errors;
}

// Strict by default: a cell right only in meaning is an error, and the box says
// how many of the errors are such; the lab's setting counts them as right.
ErrorReport ExerciseState::JudgeAnswers(int k, const EnteredAnswers& entered,
                                        StageJudgement* cells) const {
  StageJudgement judgement = JudgeStage(CurrentTrigger, k, entered);
  ErrorReport report;
  report.errors = judgement.Count(Verdict::Wrong);
  if (!Settings.AcceptEquivalentAnswers) {
    report.misspelt = judgement.Count(Verdict::SameMeaning);
    report.errors += report.misspelt;
  }
  report.formulaNotMinimal = judgement.formulaNotMinimal;
  if (cells) *cells = std::move(judgement);
  return report;
}

void ExerciseState::ReportErrors(const ErrorReport& report,
                                 const std::vector<std::string>& explanations) {
  if (m_view) m_view->ShowInformation(ErrorReportText(report, explanations));
}

std::string ExerciseState::CellNote(const AnswerCell& cell) const {
  if (!Settings.ShowWrongCells) return {};
  for (const CellVerdict& judged : LastJudgement.cells) {
    if (judged.cell != cell || judged.verdict == Verdict::Right) continue;
    if (const DiagnosisLine* line = LineAbout(LastDiagnosis, cell)) return CutLine(line->text);
    return judged.verdict == Verdict::Wrong ? "Ошибка"
                                            : "Верно по смыслу, но записано не по правилам ввода";
  }
  return {};
}

void ExerciseState::StopFilling() {
  EditingRecord = false;
  SetStage(0);
}

void ExerciseState::HideAllAnswers() {
  SetAcceptButton(false);
  SetStage(0);
}

// SetStage(7) shows every group for the current count; showing them once more
// beforehand would change nothing.
void ExerciseState::ShowAllForEditing() {
  Exercising = false;
  SetStage(7);
}

void ExerciseState::StoreAnswers(const EnteredAnswers& entered) {
  StoreEnteredAnswers(entered, CurrentTrigger.Answers);
}

void ExerciseState::BeginExercise() {
  Tally = {};
  ResumeExercise(1);
}

void ExerciseState::ResumeExercise(std::uint8_t s) {
  EditingRecord = false;
  Exercising = true;
  SetStage(std::min<std::uint8_t>(s, kGroupCount));
  for (int g = 1; g < s && g <= kGroupCount; ++g) DisableStageGroup(g);
  if (s > kGroupCount) {
    SetAcceptButton(false);
    AdvanceToStage(s);
  }
}

bool ExerciseState::KeepsProgress() const {
  return Exercising && !EditingRecord && Stage >= 1 && Stage <= 8;
}

void ExerciseState::AddActiveSeconds(std::uint32_t seconds) {
  if (KeepsProgress() && Stage <= kGroupCount) Tally.seconds[Stage - 1] += seconds;
}

void ExerciseState::BeginExample() {
  EditingRecord = false;
  Exercising = false;
  SetStage(10);
  SetAcceptButton(false);
  for (int g = 1; g <= kGroupCount; ++g) DisableStageGroup(g);
}

std::string StudentWork::Line() const {
  std::string line;
  auto add = [&line](const std::string& part) {
    if (part.empty()) return;
    if (!line.empty()) line += ", ";
    line += part;
  };
  add(name);
  add(group);
  if (variant > 0) add("\xE2\xE0\xF0\xE8\xE0\xED\xF2 " + std::to_string(variant));  // вариант
  return line;
}

std::string StudentWork::VariantId() const {
  return variant > 0 ? variantKey + ":" + std::to_string(variant) : std::string();
}

}  // namespace quorvane
