/*
 * Gathers what the state says of the worksheet into one record and has it formatted as text. The
 * trigger, the student and the tallies are filled in under separate conditions, and a field whose
 * condition fails keeps its default. Names and paths are turned from CP1251 into UTF-8 on the way.
 */
#include "mainwindow/handin_comment.h"

#include "data/handin_record.h"
#include "data/trigger_library.h"
#include "widgets/cp1251.h"

namespace quorvane {

namespace {

std::string Utf8(std::string_view cp1251) { return FromCp1251(cp1251).toStdString(); }

// A trigger's group is the folder that holds its file.
std::string GroupOf(std::string_view storedPath) {
  // Without a backslash, find gives npos and substr takes the whole path, which is then compared
  // as a folder name.
  const QString folder = FromCp1251(storedPath.substr(0, storedPath.find('\\')));
  for (std::string_view group : {kSyncFolder, kAsyncFolder})
    if (folder.compare(QLatin1String(group.data()), Qt::CaseInsensitive) == 0)
      return std::string(group);
  return std::string();
}

std::string StageText(const ExerciseState& state) {
  if (state.Stage.IsExample()) return "example";
  // A stage entered outside an exercise counts as the editor's; the title page goes on to its file
  // number.
  if (state.EditingRecord || (!state.Stage.IsNone() && !state.Exercising)) return "editor";
  return std::to_string(state.CurrentExercise().FileNumber(state.Stage));
}

}  // namespace

std::string HandinComment(const ExerciseState& state, const QDateTime& now) {
  HandinRecord record;
  record.version = QUORVANE_VERSION;
  const Exercise& exercise = state.CurrentExercise();
  // Compared by address: the analysis exercise itself goes unnamed in the record.
  if (&exercise != &AnalysisExercise()) record.exercise = exercise.Id();
  // On the title page the title panel is on view, whatever trigger was there before.
  if (!state.Stage.IsNone()) {
    const TriggerRecord& trigger = state.CurrentTrigger;
    record.trigger = Utf8(trigger.Name.View());
    record.group = GroupOf(trigger.FilePath.View());
    record.file = Utf8(trigger.FilePath.View());
    record.record = state.CurrentRecordHash;
    // Whose it is, while the exercise is the student's (not an example or the editor).
    if (state.Exercising) {
      record.student = Utf8(state.Student.name);
      record.studentgroup = Utf8(state.Student.group);
      if (state.Student.variant > 0) {
        record.variant = std::to_string(state.Student.variant);
        record.variantkey = state.Student.variantKey;
      }
    }
  }
  record.stage = StageText(state);
  record.complete = state.Stage.IsDone() && state.Exercising ? "yes" : "no";
  // A done sheet still reports its tallies, though done need not be a stage of the exercise.
  if (state.Exercising && (exercise.HasStage(state.Stage) || state.Stage.IsDone())) {
    const int stages = exercise.StageCount();
    record.attempts = FormatStageNumbers(state.Tally.attempts, stages);
    record.errors = FormatStageNumbers(state.Tally.errors, stages);
    record.seconds = FormatStageNumbers(state.Tally.seconds, stages);
    for (auto& field : exercise.RecordFields(state.CurrentTrigger))
      record.fields.push_back(std::move(field));
  }
  // With a fixed offset ISODate writes it out, as in +03:00; a plain local time would carry none.
  record.exported = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
  return FormatHandinComment(record);
}

}  // namespace quorvane
