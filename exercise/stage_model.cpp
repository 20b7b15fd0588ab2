#include "exercise/stage_model.h"

#include <algorithm>
#include <utility>

#include "exercise/dimensions.h"

namespace quorvane {

namespace {

constexpr int kGroupCount = 7;

bool IsGroup(int g) { return g >= 1 && g <= kGroupCount; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters fold: the formula filter admits no others, and a byte of
// another code page (a Cyrillic letter from a file written elsewhere) compares
// exactly rather than by some guess at its case.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// Full length on the entered side, so a text over 255 bytes never matches.
int CountDiffering(const ShortString255& stored, const std::string& entered) {
  return stored.View() == entered ? 0 : 1;
}

}  // namespace

std::string ErrorReportText(int count) {
  return "Ошибки!\r\n Сделано " + std::to_string(count) + " ошибок.";
}

std::vector<std::string> SplitVList(std::string_view text) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    const std::size_t p = text.find('v');
    const std::string_view piece = text.substr(0, p);
    if (!piece.empty()) pieces.emplace_back(piece);
    text.remove_prefix(p == std::string_view::npos ? text.size() : p + 1);
  }
  return pieces;
}

// A piece of entered may answer several stored pieces, so a stored repeat
// accepts any extra term but not the other way round.
bool SameTermSet(std::string_view stored, std::string_view entered) {
  const std::vector<std::string> s = SplitVList(stored);
  const std::vector<std::string> e = SplitVList(entered);
  if (s.size() != e.size()) return false;
  return std::all_of(s.begin(), s.end(), [&e](const std::string& term) {
    return std::any_of(e.begin(), e.end(), [&term](const std::string& candidate) {
      return EqualIgnoringAsciiCase(term, candidate);
    });
  });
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
    // Cleared and stored before saving: a failed save leaves the answers in the
    // record and the worksheet open at stage 7, so the teacher can try again.
    EditingRecord = false;
    StoreAnswers(entered);
    SaveTriggerRecord(m_root, CurrentTrigger);
    SetStage(0);
    return;
  }
  if (Stage >= 1 && Stage <= 6) {
    const int errors = CheckStage(Stage, entered);
    if (errors > 0) {
      ReportErrors(errors);
      return;
    }
    DisableStageGroup(Stage);
    AdvanceToStage(static_cast<std::uint8_t>(Stage + 1));
  } else if (Stage == 7) {
    if (CheckStage(7, entered) > 0) {
      ReportErrors(1);
      return;
    }
    if (m_view) m_view->ShowInformation(kCompletionMessage);
    SetAcceptButton(false);
    DisableStageGroup(7);
    AdvanceToStage(8);
  }
}

int ExerciseState::CheckStage(int k, const EnteredAnswers& entered) const {
  const AnswerSheet& stored = CurrentTrigger.Answers;
  const int n = InputCount();
  int errors = 0;
  switch (k) {
    case 1:
      for (int r = 0; r < FullTableRows(n); ++r)
        errors += CountDiffering(stored.FullTable[r], entered.FullTable[r]);
      break;
    case 2:
      for (int r = 0; r < ReducedTableRows(n); ++r)
        errors += CountDiffering(stored.ReducedTable[r], entered.ReducedTable[r]);
      break;
    case 3:
      for (int t = 0; t < 4; ++t)
        for (int i = 0; i < AlphabetRows(n); ++i)
          errors += CountDiffering(stored.Alphabet[t][i], entered.Alphabet[t][i]);
      break;
    case 4:
      for (int i = 0; i < MatrixColumns(n); ++i)
        for (int t = 0; t < 4; ++t)
          errors += CountDiffering(stored.Matrix[i][t], entered.Matrix[i][t]);
      break;
    case 5:
      for (int a = 0; a < 4; ++a)
        errors += CountDiffering(stored.GraphArcs[a], entered.GraphArcs[a]);
      break;
    case 6:
      for (int c = 0; c < KarnaughColumns(n); ++c)
        for (int r = 0; r < KarnaughRows(n); ++r)
          errors += CountDiffering(stored.Karnaugh[c][r], entered.Karnaugh[c][r]);
      break;
    case 7:
      errors = SameTermSet(stored.Formula.View(), entered.Formula) ? 0 : 1;
      break;
    default:
      break;
  }
  return errors;
}

void ExerciseState::ReportErrors(int count) {
  if (m_view) m_view->ShowInformation(ErrorReportText(count));
}

void ExerciseState::N20Click() {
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

// Assign keeps the bytes after each new text, as stored files expect.
void ExerciseState::StoreAnswers(const EnteredAnswers& entered) {
  AssignAnswers(CurrentTrigger.Answers, entered);
}

void ExerciseState::BeginExercise() { ResumeExercise(1); }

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

void ExerciseState::BeginExample() {
  EditingRecord = false;
  Exercising = false;
  SetStage(10);
  SetAcceptButton(false);
  for (int g = 1; g <= kGroupCount; ++g) DisableStageGroup(g);
}

}  // namespace quorvane
