#pragma once
// An exercise: the kind of work a student does on one trigger's worksheet. It
// says what its stages are (their names as the help gives them, their help
// pages, the cells each has for a trigger), how its answer key is derived, how
// an entered stage is judged and what the diagnosis says of it, and what it
// adds to the progress file and the hand-in record. The windows and the files
// ask the exercise; nothing else knows how many stages there are. The analysis
// of a trigger is the first; every exercise is listed once, in Exercises().

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/answer_cells.h"
#include "analysis/diagnosis.h"
#include "analysis/judge.h"
#include "data/trigger_record.h"
#include "exercise/stage.h"

namespace quorvane {

// A help page: its topic and the page of it.
struct HelpPage {
  const char* topic = "";
  int page = 0;
};

struct StageInfo {
  const char* name;  // UTF-8, as the help names the stage: "граф переходов"
  HelpPage help;     // F1 at the stage, for one or two inputs
  HelpPage helpOf3;  // for three inputs
};

// Key and value lines an exercise adds to the progress file and the hand-in
// record, in its order; the exercise reads back only keys it wrote.
using ExerciseFields = std::vector<std::pair<std::string, std::string>>;

class Exercise {
 public:
  virtual ~Exercise() = default;

  // The files' exercise= value. The analysis's is written nowhere: a file
  // without the field is the analysis's, as every older file is.
  virtual std::string_view Id() const = 0;
  virtual int StageCount() const = 0;
  // Stage k, 1..StageCount().
  virtual const StageInfo& Stage(int k) const = 0;
  // The cells in use of stage k for the trigger, in the order the stage counts them.
  virtual StageCells CellsInUse(int k, const TriggerRecord& trigger) const = 0;
  // The answer key of every stage, derived from what the trigger's record
  // gives (the analysis: its full table). Throws DerivationError naming the
  // first thing that keeps it from being derived.
  virtual EnteredAnswers DeriveKey(const TriggerRecord& trigger) const = 0;
  // Each cell in use of stage k judged against the stored key.
  virtual StageJudgement JudgeStage(const TriggerRecord& key, int k,
                                    const EnteredAnswers& entered) const = 0;
  // What the box says of a judged stage, at most `limit` lines.
  virtual std::vector<DiagnosisLine> DiagnoseStage(const TriggerRecord& key, int k,
                                                   const EnteredAnswers& entered,
                                                   const StageJudgement& judgement,
                                                   int limit) const = 0;
  // The keys of the fields it keeps in the progress file and writes into the
  // hand-in record beside the common ones, and their values for a trigger, in
  // that order; none for the analysis. A reader takes no other key.
  virtual std::span<const char* const> FieldKeys() const = 0;
  virtual ExerciseFields RecordFields(const TriggerRecord& trigger) const = 0;

  // Whether the stage names a checked stage of this exercise.
  bool HasStage(StageId stage) const { return stage.IsChecked() && stage.Number() <= StageCount(); }
  // The number the files keep for the stage (0, 1..N, N + 1 done, 10 example).
  int FileNumber(StageId stage) const { return StageFileNumber(stage, StageCount()); }
  std::optional<StageId> StageOfNumber(int number) const {
    return StageOfFileNumber(number, StageCount());
  }
  // The help page of a checked stage for a trigger of n inputs.
  HelpPage StageHelp(int k, int n) const {
    const StageInfo& info = Stage(k);
    return n == 3 ? info.helpOf3 : info.help;
  }
};

// The analysis of a trigger: seven stages from the full table to the output function.
const Exercise& AnalysisExercise();

// Every exercise the program offers, the analysis first.
std::span<const Exercise* const> Exercises();

// The exercise a file's exercise= value names ("" is the analysis); nullptr for
// one this program does not know.
const Exercise* ExerciseById(std::string_view id);

}  // namespace quorvane
