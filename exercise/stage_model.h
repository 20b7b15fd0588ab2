#pragma once
// The stage model of an exercise: which answer groups are shown and open,
// checking the answers of a stage, and the Accept command. The window follows
// the model through StageView.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/diagnosis.h"
#include "analysis/judge.h"
#include "data/lab_settings.h"
#include "data/stage_tally.h"
#include "data/trigger_record.h"
#include "exercise/exercise.h"
#include "exercise/stage.h"

namespace quorvane {

// What the model asks of the main window. A group is the cells of one stage of
// the exercise, numbered as its stages are.
class StageView {
 public:
  virtual ~StageView() = default;
  // Lay the group's cells out for inputCount, show and enable those in use, hide the rest.
  virtual void ShowGroupControls(int group, int inputCount) = 0;
  virtual void HideGroupControls(int group) = 0;
  virtual void DisableGroupControls(int group) = 0;
  virtual void SetAcceptButtonVisible(bool visible) = 0;
  virtual void SetTitlePanelVisible(bool visible) = 0;
  virtual void RepaintNow() = 0;
  // Modal box owned by the main window, caption "Информация", OK, no icon.
  // UTF-8 text; returns when closed.
  virtual void ShowInformation(const std::string& text) = 0;
  // The same box for a save that happened but could not be confirmed durable;
  // a window words it in the interface's language.
  virtual void ShowSavedWarning(const Message& warning) { ShowInformation(warning.English()); }
};

inline constexpr const char* kInformationCaption = "Информация";
// The box at the end of the last stage: done, and how to hand it in.
inline constexpr const char* kCompletionMessage =
    "Задание выполнено!\r\nСохраните работу: «Файл» → «Экспортировать результат в файл».";
inline constexpr const char* kEmptyStageMessage =
    "Этап не заполнен: заполните клетки и нажмите «Принять».";

// What the error box of a stage tells.
struct ErrorReport {
  int errors = 0;    // the cells counted wrong
  int misspelt = 0;  // of them, right in meaning but written otherwise
  bool formulaNotMinimal = false;
};

// "Ошибки!", then "Сделано N ошибок." with the Russian plural, then either
// "Формула верна, но не минимальна." or, for misspelt cells, how many of the
// errors they are (some, all, the one) and where the rules are; the
// explanations (the diagnosis's lines, each cut to what the box shows) after
// those lines and before the rules; lines joined by CR LF (UTF-8).
std::string ErrorReportText(const ErrorReport& report,
                            const std::vector<std::string>& explanations = {});

// Whose worksheet it is, while a named student works: the texts as typed
// (Windows-1251 bytes, checked when entered), and the individual variant.
struct StudentWork {
  std::string name;
  std::string group;
  int variant = 0;         // the variant's number, 0 for a library trigger
  std::string variantKey;  // VariantKeyId of the lab's key and kind, with a variant

  // Name, group and "вариант k" joined by ", ", what is empty left out
  // (Windows-1251 bytes); "" when nobody is named.
  std::string Line() const;
  // What keeps a variant's exercise apart from another lab's or number: "" for
  // a library trigger, "<variantKey>:<k>" for a variant.
  std::string VariantId() const;
};

// The state the windows share for the run: the trigger on the worksheet, the
// stage, the modes set by the menu, the flags the answer controls follow.
class ExerciseState {
 public:
  // The analysis unless another exercise is given.
  explicit ExerciseState(std::string libraryRoot, const Exercise& exercise = AnalysisExercise());

  const std::string& LibraryRoot() const { return m_root; }
  void AttachView(StageView* view) { m_view = view; }
  // The exercise on the worksheet.
  const Exercise& CurrentExercise() const { return *m_exercise; }

  TriggerRecord CurrentTrigger{};
  // RecordHash of the CurrentTrigger as the chooser read it; "" for a new one.
  std::string CurrentRecordHash;
  // The lab's settings of the library, read at start-up.
  LabSettings Settings{};
  // The student named for the exercise on the worksheet, if any.
  StudentWork Student;
  // Each cell's verdict at the last Accept that found errors (kind b kept as
  // SameMeaning whatever the setting), until the stage changes.
  StageJudgement LastJudgement{};
  // The exercise's Accepts, errors and active seconds per stage; taken up with it.
  StageTally Tally{};
  // Every line the diagnosis found at that Accept, when the lab explains mistakes.
  std::vector<DiagnosisLine> LastDiagnosis;
  StageId Stage;
  bool EditingRecord = false;
  // True from the chooser's exercise until an example or the editor takes the worksheet.
  bool Exercising = false;
  // The trigger being edited has no file yet (the add-trigger dialog): it is
  // published under a free number instead of replacing a file.
  bool EditingNewTrigger = false;
  std::uint8_t ChooserMode = 0;   // 0 exercise, 1 edit, 2 delete, 3 example
  std::int32_t PasswordMode = 0;  // 0 enter, other: change

  // By stage number, from 1.
  bool GroupShown[kMaxStages + 1] = {};
  bool GroupEnabled[kMaxStages + 1] = {};
  bool AcceptButtonShown = false;
  bool TitlePanelShown = true;
  int FullTableHeaderOffset = 0;     // 27*(n+1), set when group 1 is shown
  int ReducedTableHeaderOffset = 0;  // 27*n, set when group 2 is shown

  int InputCount() const { return CurrentTrigger.InputCount; }

  void ShowStageGroup(int g);
  void HideStageGroup(int g);
  void DisableStageGroup(int g);
  void SetStage(StageId s);
  void AdvanceToStage(StageId s);
  // The Accept command. Throws Error when saving an edited trigger fails; the
  // answers are then stored but EditingRecord stays on, so Accept saves again.
  // A stage with no cell in use filled is not judged: the box says so, and the
  // tally and the last judgement stay as they were.
  void AcceptAnswers(const EnteredAnswers& entered);
  // The error count of stage k: cells not right, or with AcceptEquivalentAnswers
  // only the wrong ones; at most 1 for the formula.
  int CheckStage(int k, const EnteredAnswers& entered) const;
  // The count and what the box says about it, with each cell's verdict.
  ErrorReport JudgeAnswers(int k, const EnteredAnswers& entered,
                           StageJudgement* cells = nullptr) const;
  void ReportErrors(const ErrorReport& report, const std::vector<std::string>& explanations = {});
  // The tool tip of a framed cell with ShowWrongCells: the line about it, else
  // what its frame means; "" for a cell not framed.
  std::string CellNote(const AnswerCell& cell) const;
  // "Прекратить заполнение".
  void StopFilling();
  // Hides every answer control and the Accept button: the title page.
  void HideAllAnswers();
  // Shows every group for the current input count, at the last stage.
  void ShowAllForEditing();
  // Every cell of the CurrentTrigger's sheet takes the entered text, cut to 255 bytes.
  void StoreAnswers(const EnteredAnswers& entered);

  // The chooser's steps after a trigger was loaded.
  void BeginExercise();  // EditingRecord off, the first stage
  void BeginExample();   // EditingRecord off, an example, Accept hidden, all groups disabled
  // An exercise taken up again at stage s (checked or done): the groups below s
  // closed, as passing their checks left them; done, every group closed and Accept hidden.
  void ResumeExercise(StageId s);
  // Whether the worksheet is an exercise worth keeping: a checked stage or done, not the editor.
  bool KeepsProgress() const;
  // Time the student spent on the window: counted to the stage open, if any.
  void AddActiveSeconds(std::uint32_t seconds);

 private:
  // The common steps of SetStage and AdvanceToStage: groups firstShown..s are shown.
  void EnterStage(StageId s, int firstShown);
  // The groups shown at s: up to s, every one when done or an example.
  int LastGroupShown(StageId s) const;
  void SetAcceptButton(bool shown);
  bool IsGroup(int g) const;
  // Publishes a new CurrentTrigger or replaces the edited one's file; a warning
  // of a save that happened is shown. Throws Error when nothing was saved.
  void SaveCurrentTrigger();

  std::string m_root;
  const Exercise* m_exercise;
  StageView* m_view = nullptr;
};

}  // namespace quorvane
