/*
 * Writes a hand-in record as key=value lines and reads such lines back. Both directions walk one
 * field list through a visitor, so the writer and the reader share its key names and order. The
 * reader walks the list once per line to find the member a key belongs to, and keeps unknown keys
 * apart as extra fields.
 */
#include "data/handin_record.h"

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

template <typename Record, typename Visit>
void ForEachField(Record& r, Visit visit) {
  visit("program", r.program);
  visit("version", r.version);
  visit("exercise", r.exercise);
  visit("trigger", r.trigger);
  visit("group", r.group);
  visit("file", r.file);
  visit("record", r.record);
  visit("stage", r.stage);
  visit("complete", r.complete);
  visit("exported", r.exported);
  visit("attempts", r.attempts);
  visit("errors", r.errors);
  visit("seconds", r.seconds);
  visit("student", r.student);
  visit("studentgroup", r.studentgroup);
  visit("variant", r.variant);
  visit("variantkey", r.variantkey);
}

// Must equal the number of visits above: the reader marks keys in an array of this size by visit
// position, so an uncounted visit would write past its end.
constexpr int kFieldCount = 17;
// More than an exercise adds: a crafted comment of many keys is not kept whole.
constexpr std::size_t kMaxExerciseFields = 16;

// Fields that a worksheet outside an exercise has no value for, left out then.
bool LeftOutWhenEmpty(std::string_view key) {
  return key == "exercise" || key == "attempts" || key == "errors" || key == "seconds";
}

void AppendLine(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append("=");
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and become
  // spaces.
  for (const char c : value) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  out += '\n';
}

}  // namespace

std::string FormatHandinComment(const HandinRecord& record) {
  std::string out;
  ForEachField(record, [&out](std::string_view key, const std::string& value) {
    if (value.empty() && LeftOutWhenEmpty(key)) return;
    AppendLine(out, key, value);
  });
  for (const auto& [key, value] : record.fields) AppendLine(out, key, value);
  return out;
}

std::optional<HandinRecord> ParseHandinComment(std::string_view comment) {
  HandinRecord found;
  // The member's default already names the program, so uncleared it would let any text pass the
  // check at the end.
  found.program.clear();
  bool seen[kFieldCount] = {};
  while (!comment.empty()) {
    const std::size_t end = comment.find('\n');
    std::string_view line = comment.substr(0, end);
    comment.remove_prefix(end == std::string_view::npos ? comment.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    int index = 0;
    bool common = false;
    ForEachField(found, [&](std::string_view name, std::string& value) {
      if (name == key) {
        common = true;
        // The flag decides, not emptiness: "stage=" followed by "stage=3" leaves stage empty.
        if (!seen[index]) value = line.substr(equals + 1);
        seen[index] = true;
      }
      ++index;
    });
    const auto same = [key](const auto& field) { return field.first == key; };
    if (!common && found.fields.size() < kMaxExerciseFields &&
        std::none_of(found.fields.begin(), found.fields.end(), same))
      found.fields.emplace_back(key, line.substr(equals + 1));
  }
  if (found.program != "Quorvane") return std::nullopt;
  return found;
}

}  // namespace quorvane
