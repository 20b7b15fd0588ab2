#pragma once
// What an exported worksheet says of itself: a JPEG comment of UTF-8 "key=value"
// lines. A convenience for sorting hand-ins, not a proof: anyone can edit a
// JPEG's comment.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane {

struct HandinRecord {
  std::string program = "Quorvane";
  std::string version;
  // The exercise's id, "" for the analysis (every older hand-in). Another
  // exercise's stage is its own number, with complete=yes when done.
  std::string exercise;
  std::string trigger;   // the trigger's name; empty at stage 0
  std::string group;     // "SYNC" or "ASYNC"
  std::string file;      // the stored path, "SYNC\10000.tgr"
  std::string record;    // RecordHash of the trigger's record as read
  std::string stage;     // "0".."8", "example" or "editor"
  std::string complete;  // "yes" or "no"
  std::string exported;  // local time, ISO 8601
  // Per stage of the exercise, one number each separated by spaces
  // (FormatStageNumbers); empty outside an exercise and in hand-ins made
  // before they were kept.
  std::string attempts;
  std::string errors;
  std::string seconds;
  std::string student;       // the student's name as entered, "" when none was asked
  std::string studentgroup;  // the student's group as entered
  std::string variant;       // the individual variant's number, "" for a library trigger
  std::string variantkey;    // VariantKeyId of the lab's key and kind, with a variant
  // The fields an exercise adds, after the others, in its order.
  std::vector<std::pair<std::string, std::string>> fields;
};

// The comment's text, keys in the order above, an empty exercise left out.
// Control characters in a value become spaces, so every value stays on its line.
std::string FormatHandinComment(const HandinRecord& record);

// Nothing unless a line reads "program=Quorvane". Keys other than the common
// ones go to fields, in their order, for the exercise to read; a missing one
// stays empty; the first of a repeated key counts; at most 16 other keys are kept.
std::optional<HandinRecord> ParseHandinComment(std::string_view comment);

}  // namespace quorvane
