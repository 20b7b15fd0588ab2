#pragma once
// A student's exercise kept between runs: which trigger (its stored path and the
// hash of its record as read), whose it is, the stage reached and every entered cell. The
// windows decide where and when it is written; this is its plain text form,
// and a parser that refuses anything it did not write.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/atomic_file.h"
#include "data/stage_tally.h"
#include "data/trigger_record.h"
#include "exercise/exercise.h"
#include "exercise/stage.h"

namespace quorvane {

struct ExerciseProgress {
  // The file names it with exercise= unless it is the analysis.
  const Exercise* exercise = &AnalysisExercise();
  std::string storedPath;  // "SYNC\10000.tgr", the record's bytes
  std::string recordHash;  // RecordHash of the record when the exercise began
  std::string variant;     // StudentWork::VariantId of a variant's exercise, else ""
  // The student named for it, Windows-1251 bytes as typed; both "" when nobody was.
  std::string student;
  std::string studentGroup;
  StageId stage = StageId::Checked(1);  // a checked stage or done
  EnteredAnswers cells;                 // each at most 255 bytes
  StageTally tally;                     // zeros for a file kept before the tally was
  ExerciseFields fields;                // what the exercise keeps of its own (its FieldKeys)
};

// The largest text SerializeProgress makes, with room to spare; a reader need
// never take more.
inline constexpr std::size_t kMaxProgressSize = 64 * 1024;

// Cells longer than 255 bytes are cut: no stored answer is longer, so the rest
// could never count, and the file stays small. So are a student's name and group,
// which the dialog keeps to 255. Nobody is written unless the student has a name.
std::string SerializeProgress(const ExerciseProgress& progress);

// Nothing for an empty, damaged or foreign text: a wrong first line, an unknown
// or repeated key, an exercise this program does not know, a bad escape, a
// stage that is no checked stage of the exercise nor done (1..8 for the analysis), a hash that is
// not 64 hex digits, a path that is no stored path (GROUP\NAME), a cell over 255 bytes a variant
// that is no "<16 hex digits>:<number>", a tally that is not one number per stage of the
// exercise, a student's name or group that is empty or over 255 bytes, or a group without a
// name. A file without a tally has zeros; one without a student is nobody's.
std::optional<ExerciseProgress> ParseProgress(std::string_view text);

// A progress file at hostPath, read without following a link and only when it
// is a regular file; nothing for anything that cannot be read or parsed.
std::optional<ExerciseProgress> ReadProgressFile(const std::string& hostPath);

// Saves the progress atomically at hostPath. A link there is replaced by the
// file, never followed; a folder there is refused by name. Throws Error.
SaveResult WriteProgressFile(const std::string& hostPath, const ExerciseProgress& progress);

}  // namespace quorvane
