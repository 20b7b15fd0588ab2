#include "mainwindow/handin_comment.h"

#include "data/handin_record.h"
#include "data/trigger_library.h"
#include "widgets/cp1251.h"

namespace quorvane {

namespace {

std::string Utf8(std::string_view cp1251) { return FromCp1251(cp1251).toStdString(); }

// A trigger's group is the folder that holds its file.
std::string GroupOf(std::string_view storedPath) {
  const QString folder = FromCp1251(storedPath.substr(0, storedPath.find('\\')));
  for (std::string_view group : {kSyncFolder, kAsyncFolder})
    if (folder.compare(QLatin1String(group.data()), Qt::CaseInsensitive) == 0)
      return std::string(group);
  return std::string();
}

std::string StageText(const ExerciseState& state) {
  if (state.Stage == 10) return "example";
  if (state.EditingRecord || (state.Stage != 0 && !state.Exercising)) return "editor";
  return std::to_string(state.Stage);
}

}  // namespace

std::string HandinComment(const ExerciseState& state, const QDateTime& now) {
  HandinRecord record;
  record.version = QUORVANE_VERSION;
  // At stage 0 the title panel is on view, whatever trigger was there before.
  if (state.Stage != 0) {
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
  record.complete = state.Stage == 8 && state.Exercising ? "yes" : "no";
  if (state.Exercising && state.Stage >= 1 && state.Stage <= 8) {
    record.attempts = FormatStageNumbers(state.Tally.attempts);
    record.errors = FormatStageNumbers(state.Tally.errors);
    record.seconds = FormatStageNumbers(state.Tally.seconds);
  }
  record.exported = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
  return FormatHandinComment(record);
}

}  // namespace quorvane
