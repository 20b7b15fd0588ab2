/*
 * Turns the progress of an exercise into a text of key=value lines and back, and keeps it in a
 * file. SerializeProgress and ParseProgress walk the cells and tallies through the same two
 * helpers, so the names written and the names read can't drift apart. Parsing is strict: an
 * unknown key, a repeated key or a malformed value rejects the whole text, and no partly filled
 * progress is returned. Reading reports a failure as an empty optional, while writing can throw.
 */
#include "exercise/progress.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>

#include "analysis/answer_cells.h"
#include "data/error.h"
#include "data/file_io.h"

namespace quorvane {

namespace {

constexpr std::string_view kHeader = "QuorvaneProgress 1";
// Counted in bytes before escaping. The writer cuts student, group and cell texts to this length
// and the reader refuses longer ones.
constexpr std::size_t kMaxCell = 255;
constexpr std::size_t kHashDigits = 64;

// Every cell with the name it has in the file.
template <typename Answers, typename Visit>
void ForEachCell(Answers& answers, Visit visit) {
  // Answers may be const or not: the writer visits cells to read them, the parser to take their
  // addresses.
  ForEachSheetCell(
      [&](const AnswerCell& cell) { visit(ProgressKey(cell), EnteredCell(answers, cell)); });
}

// The visitor gets each tally by reference, so the parser can fill it in place.
template <typename Tally, typename Visit>
void ForEachTally(Tally& tally, Visit visit) {
  visit("attempts", tally.attempts);
  visit("errors", tally.errors);
  visit("seconds", tally.seconds);
}

// A space is not plain and becomes %20. "=" is plain, which is harmless because the parser splits
// a line at its first "=" only.
bool Plain(unsigned char c) { return c > 0x20 && c < 0x7F && c != '%'; }

// Printable ASCII but "%" as it is, every other byte as %XX: one line per value
// whatever the bytes.
std::string Escape(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : value) {
    // Without the cast a byte above 127 could be negative where char is signed, and c >> 4 would
    // index outside kHex. Byte 0xC0 gives "%C0".
    const auto c = static_cast<unsigned char>(ch);
    if (Plain(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the form Escape writes: a plain byte or %XX with capital digits.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c != '%') {
      if (!Plain(c)) return std::nullopt;
      out += text[k];
      continue;
    }
    // Both digits must be there: "%4" at the end of the text is refused.
    if (k + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[k + 1]), low = HexDigit(text[k + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const auto byte = static_cast<unsigned char>(high << 4 | low);
    // "%41" is refused, since Escape writes that byte as a plain "A".
    if (Plain(byte)) return std::nullopt;  // two spellings of one text are one too many
    out += static_cast<char>(byte);
    k += 2;
  }
  return out;
}

// True for an empty text, so callers check the length themselves.
bool IsLowerHex(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool IsHash(std::string_view text) { return text.size() == kHashDigits && IsLowerHex(text); }

// "<16 hex digits>:<1 to 3 digits>"
bool IsVariantId(std::string_view text) {
  const std::size_t colon = text.find(':');
  // The first colon must stand at index 16, and a total of 18 to 20 characters leaves one to three
  // digits after it. With no leading zero the number is 1 to 999.
  if (colon != 16 || text.size() < 18 || text.size() > 20) return false;
  const std::string_view key = text.substr(0, 16), number = text.substr(17);
  return IsLowerHex(key) &&
         std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         number.front() != '0';
}

}  // namespace

// Needs progress.exercise to be set. Empty optional values get no line, as the parser refuses an
// empty student, group, variant or cell.
std::string SerializeProgress(const ExerciseProgress& progress) {
  std::string out(kHeader);
  out += '\n';
  const auto line = [&out](std::string_view key, std::string_view value) {
    out.append(key).append("=").append(Escape(value)).append("\n");
  };
  const Exercise& exercise = *progress.exercise;
  if (&exercise != &AnalysisExercise()) line("exercise", exercise.Id());
  line("file", progress.storedPath);
  line("record", progress.recordHash);
  line("stage", std::to_string(exercise.FileNumber(progress.stage)));
  if (!progress.variant.empty()) line("variant", progress.variant);
  if (!progress.student.empty()) {
    // Cut before the line is escaped, so the cut can't fall inside a %XX.
    line("student", std::string_view(progress.student).substr(0, kMaxCell));
    if (!progress.studentGroup.empty())
      line("studentgroup", std::string_view(progress.studentGroup).substr(0, kMaxCell));
  }
  for (const auto& [key, value] : progress.fields) line(key, value);
  ForEachTally(progress.tally, [&](const char* key, const StageNumbers& numbers) {
    line(key, FormatStageNumbers(numbers, exercise.StageCount()));
  });
  ForEachCell(progress.cells, [&](const std::string& name, const std::string& cell) {
    if (!cell.empty()) line(name, std::string_view(cell).substr(0, kMaxCell));
  });
  return out;
}

std::optional<ExerciseProgress> ParseProgress(std::string_view text) {
  // The final newline shows that the last line is whole, and it guarantees that every find in the
  // loop below succeeds.
  if (text.size() > kMaxProgressSize || text.empty() || text.back() != '\n') return std::nullopt;
  ExerciseProgress progress;
  // The pointers lead into progress.cells, so progress must stay in place while this map is used.
  std::map<std::string, std::string*, std::less<>> cells;
  ForEachCell(progress.cells,
              [&cells](const std::string& name, std::string& cell) { cells[name] = &cell; });
  std::map<std::string, std::string, std::less<>> seen;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      if (line != kHeader) return std::nullopt;
      first = false;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string key(line.substr(0, equals));
    std::optional<std::string> value = Unescape(line.substr(equals + 1));
    // emplace reports false for a key already seen, so a repeated line rejects the text.
    if (!value || !seen.emplace(key, *value).second) return std::nullopt;
  }
  // Settled before the rest, because the field keys and the stage count depend on the exercise. An
  // empty value is refused here, although ExerciseById would take it for the analysis.
  if (const auto named = seen.find("exercise"); named != seen.end()) {
    progress.exercise = ExerciseById(named->second);
    if (!progress.exercise || named->second.empty()) return std::nullopt;
    seen.erase(named);
  }
  const Exercise& exercise = *progress.exercise;
  // Fields are collected in the order of FieldKeys, whatever their order in the text. Each key
  // handled is erased from seen, so that the loop over the leftovers doesn't take it for a cell.
  for (const char* key : exercise.FieldKeys()) {
    if (const auto found = seen.find(key); found != seen.end()) {
      progress.fields.emplace_back(key, std::move(found->second));
      seen.erase(found);
    }
  }
  // The visitor can't return from ParseProgress itself, so it leaves a flag. A tally without a
  // line keeps its initial value.
  bool tallyFits = true;
  ForEachTally(progress.tally, [&](const char* key, StageNumbers& numbers) {
    const auto found = seen.find(key);
    if (found == seen.end()) return;
    const std::optional<StageNumbers> parsed =
        ParseStageNumbers(found->second, exercise.StageCount());
    if (parsed)
      numbers = *parsed;
    else
      tallyFits = false;
    seen.erase(found);
  });
  if (!tallyFits) return std::nullopt;
  // What is left must be one of the common keys, checked further down, or the name of a cell with
  // 1 to 255 bytes.
  for (auto& [key, value] : seen) {
    if (key == "file" || key == "record" || key == "stage" || key == "variant" ||
        key == "student" || key == "studentgroup")
      continue;
    const auto cell = cells.find(key);
    if (cell == cells.end() || value.empty() || value.size() > kMaxCell) return std::nullopt;
    *cell->second = std::move(value);
  }
  const auto file = seen.find("file"), record = seen.find("record"), stage = seen.find("stage");
  if (file == seen.end() || record == seen.end() || stage == seen.end()) return std::nullopt;
  if (GroupOfStoredPath(file->second).empty() || file->second.size() > kMaxCell ||
      !IsHash(record->second))
    return std::nullopt;
  const std::string& s = stage->second;
  if (s.size() != 1 || s[0] < '0' || s[0] > '9') return std::nullopt;
  const std::optional<StageId> reached = exercise.StageOfNumber(s[0] - '0');
  // Only a stage being worked on or the finished state can be kept: for the seven stages of the
  // analysis, 1 to 7, or 8 for done.
  if (!reached || !(reached->IsChecked() || reached->IsDone())) return std::nullopt;
  if (const auto variant = seen.find("variant"); variant != seen.end()) {
    if (!IsVariantId(variant->second)) return std::nullopt;
    progress.variant = variant->second;
  }
  // Whose it is: a name, and a group only with one; never an empty value.
  for (const auto& [key, field] : {std::pair{"student", &progress.student},
                                   std::pair{"studentgroup", &progress.studentGroup}}) {
    const auto found = seen.find(key);
    if (found == seen.end()) continue;
    if (found->second.empty() || found->second.size() > kMaxCell) return std::nullopt;
    *field = found->second;
  }
  // The writer puts a group only after a name, so a group alone is no text of its making.
  if (progress.student.empty() && !progress.studentGroup.empty()) return std::nullopt;
  progress.storedPath = file->second;
  progress.recordHash = record->second;
  progress.stage = *reached;
  return progress;
}

std::optional<ExerciseProgress> ReadProgressFile(const std::string& hostPath) {
  // One byte more than allowed, so an oversized file is noticed by ParseProgress without being
  // read to its end.
  std::string text(kMaxProgressSize + 1, '\0');
  try {
    FileReader file(hostPath, Links::Refuse);
    text.resize(file.Read(text.data(), text.size()));
  } catch (const Error&) {
    // The caller can't tell an unreadable file from a malformed one; both give an empty optional.
    return std::nullopt;
  }
  return ParseProgress(text);
}

SaveResult WriteProgressFile(const std::string& hostPath, const ExerciseProgress& progress) {
  // A rename over a folder would fail with nothing but "access denied".
  struct stat st;
  // lstat looks at the path itself, so a link to a folder doesn't count as a folder here and goes
  // on to the write, which is told to refuse links.
  if (lstat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw Error(Message(MessageKind::ProgressFolder).At(hostPath));
  return WriteFileAtomically(hostPath, SerializeProgress(progress), 0, Links::Refuse);
}

}  // namespace quorvane
