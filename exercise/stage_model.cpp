#include "exercise/stage_model.h"

#include <algorithm>
#include <utility>

#include "analysis/dimensions.h"
#include "data/trigger_library.h"

namespace quorvane {

namespace {

// More than a stage has cells.
constexpr int kAllLines = 64;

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

// Only the cells in use count: a leftover text in a cell the stage hides is not an answer.
bool NothingEntered(const StageCells& cells, const EnteredAnswers& entered) {
  return std::all_of(cells.begin(), cells.end(),
                     [&](const AnswerCell& cell) { return EnteredText(entered, cell).empty(); });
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

ExerciseState::ExerciseState(std::string libraryRoot, const Exercise& exercise)
    : m_root(std::move(libraryRoot)), m_exercise(&exercise) {}

bool ExerciseState::IsGroup(int g) const { return g >= 1 && g <= m_exercise->StageCount(); }

int ExerciseState::LastGroupShown(StageId s) const {
  return s.IsChecked() ? std::min(s.Number(), m_exercise->StageCount())
         : s.IsNone()  ? 0
                       : m_exercise->StageCount();
}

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

void ExerciseState::EnterStage(StageId s, int firstShown) {
  LastJudgement = {};
  LastDiagnosis.clear();
  Stage = s;
  TitlePanelShown = s.IsNone();
  if (m_view) m_view->SetTitlePanelVisible(TitlePanelShown);
  const int last = LastGroupShown(s);
  for (int k = firstShown; k <= last; ++k) ShowStageGroup(k);
  for (int k = m_exercise->StageCount(); k > last; --k) HideStageGroup(k);
  if (m_view) m_view->RepaintNow();
}

void ExerciseState::SetStage(StageId s) { EnterStage(s, 1); }

// The groups below s keep their state: those whose check passed stay disabled.
// Done or an example shows no group it did not show before.
void ExerciseState::AdvanceToStage(StageId s) {
  EnterStage(s, s.IsChecked() ? s.Number() : m_exercise->StageCount() + 1);
}

void ExerciseState::AcceptAnswers(const EnteredAnswers& entered) {
  if (EditingRecord) {
    // The editor closes only once the file is written: a failed save leaves it
    // open at the last stage with the answers as typed, and Accept saves again.
    StoreAnswers(entered);
    SaveCurrentTrigger();
    EditingRecord = false;
    SetStage(StageId());
    return;
  }
  if (!m_exercise->HasStage(Stage)) return;
  const int k = Stage.Number();
  // An Enter before anything is typed is no attempt: nothing is judged or counted.
  if (NothingEntered(m_exercise->CellsInUse(k, CurrentTrigger), entered)) {
    if (m_view) m_view->ShowInformation(kEmptyStageMessage);
    return;
  }
  const ErrorReport report = JudgeAnswers(k, entered, &LastJudgement);
  LastDiagnosis.clear();
  if (Exercising) {
    ++Tally.attempts[std::size_t(k - 1)];
    Tally.errors[std::size_t(k - 1)] += std::uint32_t(report.errors);
  }
  if (report.errors > 0) {
    std::vector<std::string> explanations;
    if (Settings.ExplainMistakes) {
      // Every line for the cells' tool tips; the box has room for the first few.
      LastDiagnosis =
          m_exercise->DiagnoseStage(CurrentTrigger, k, entered, LastJudgement, kAllLines);
      for (int k = 0; k < int(LastDiagnosis.size()) && k < kMaxDiagnosisLines; ++k)
        explanations.push_back(LastDiagnosis[std::size_t(k)].text);
    }
    ReportErrors(report, explanations);
    return;
  }
  const StageId next = Stage.Next(m_exercise->StageCount());
  if (next.IsDone()) {
    if (m_view) m_view->ShowInformation(kCompletionMessage);
    SetAcceptButton(false);
  }
  DisableStageGroup(k);
  AdvanceToStage(next);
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
  StageJudgement judgement = m_exercise->JudgeStage(CurrentTrigger, k, entered);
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
  SetStage(StageId());
}

void ExerciseState::HideAllAnswers() {
  SetAcceptButton(false);
  SetStage(StageId());
}

// The last stage shows every group for the current count; showing them once
// more beforehand would change nothing.
void ExerciseState::ShowAllForEditing() {
  Exercising = false;
  SetStage(StageId::Checked(m_exercise->StageCount()));
}

void ExerciseState::StoreAnswers(const EnteredAnswers& entered) {
  StoreEnteredAnswers(entered, CurrentTrigger.Answers);
}

void ExerciseState::BeginExercise() {
  Tally = {};
  ResumeExercise(StageId::Checked(1));
}

// Done is shown as the last stage was, every group then closed.
void ExerciseState::ResumeExercise(StageId s) {
  EditingRecord = false;
  Exercising = true;
  const int stages = m_exercise->StageCount();
  SetStage(s.IsDone() ? StageId::Checked(stages) : s);
  const int closed = s.IsDone() ? stages : s.Number() - 1;
  for (int g = 1; g <= closed; ++g) DisableStageGroup(g);
  if (s.IsDone()) {
    SetAcceptButton(false);
    AdvanceToStage(s);
  }
}

bool ExerciseState::KeepsProgress() const {
  return Exercising && !EditingRecord && (m_exercise->HasStage(Stage) || Stage.IsDone());
}

void ExerciseState::AddActiveSeconds(std::uint32_t seconds) {
  if (KeepsProgress() && Stage.IsChecked())
    Tally.seconds[std::size_t(Stage.Number() - 1)] += seconds;
}

void ExerciseState::BeginExample() {
  EditingRecord = false;
  Exercising = false;
  SetStage(StageId::Example());
  SetAcceptButton(false);
  for (int g = 1; g <= m_exercise->StageCount(); ++g) DisableStageGroup(g);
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
