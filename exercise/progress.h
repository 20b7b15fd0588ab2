#pragma once
// A student's exercise kept between runs: which trigger (its stored path and the
// hash of its record as read), the stage reached and every entered cell. The
// windows decide where and when it is written; this is its plain text form,
// and a parser that refuses anything it did not write.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/atomic_file.h"
#include "data/stage_tally.h"
#include "data/trigger_record.h"

namespace quorvane {

struct ExerciseProgress {
  std::string storedPath;  // "SYNC\10000.tgr", the record's bytes
  std::string recordHash;  // RecordHash of the record when the exercise began
  std::string variant;     // StudentWork::VariantId of a variant's exercise, else ""
  std::uint8_t stage = 1;  // 1..8
  EnteredAnswers cells;    // each at most 255 bytes
  StageTally tally;        // zeros for a file kept before the tally was
};

// The largest text SerializeProgress makes, with room to spare; a reader need
// never take more.
inline constexpr std::size_t kMaxProgressSize = 64 * 1024;

// Cells longer than 255 bytes are cut: no stored answer is longer, so the rest
// could never count, and the file stays small.
std::string SerializeProgress(const ExerciseProgress& progress);

// Nothing for an empty, damaged or foreign text: a wrong first line, an unknown
// or repeated key, a bad escape, a stage outside 1..8, a hash that is not 64
// hex digits, a path that is no stored path (GROUP\NAME), a cell over 255 bytes
// a variant that is no "<16 hex digits>:<number>", or a tally that is not seven
// numbers. A file without a tally has zeros.
std::optional<ExerciseProgress> ParseProgress(std::string_view text);

// A progress file at hostPath, read without following a link and only when it
// is a regular file; nothing for anything that cannot be read or parsed.
std::optional<ExerciseProgress> ReadProgressFile(const std::string& hostPath);

// Saves the progress atomically at hostPath. A link there is replaced by the
// file, never followed; a folder there is refused by name. Throws Error.
SaveResult WriteProgressFile(const std::string& hostPath, const ExerciseProgress& progress);

}  // namespace quorvane
