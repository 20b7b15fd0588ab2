#pragma once
// quorvane-trigger handins: one row per exported worksheet, from the comment
// the program writes into it, read from the markers alone.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// Longer texts from a hand-in's comment are cut to this many bytes and "…":
// a sane record is far shorter, and a pile of doctored ones stays small.
inline constexpr std::size_t kMaxHandinField = 1024;

struct HandinRow {
  std::string file;  // the host path's bytes: as given, or folder/name for a folder's entries
  // UTF-8, each at most kMaxHandinField bytes and "…"; empty unless the file has a record.
  std::string trigger;
  std::string group;
  std::string stage;  // the stage reached, or "no record", "not a JPEG", an I/O message
  std::string complete;
  std::string example;
  std::string exported;  // as the comment has it
  // Per stage, seven numbers separated by spaces; empty for an older hand-in.
  std::string attempts;
  std::string errors;
  std::string seconds;
  std::string student;  // who handed it in, as the record says
  std::string studentgroup;
  std::string variant;  // the individual variant's number, "" for a library trigger
  // With a library: "matches", "changed", "not in the library"; for a variant
  // "matches", "differs" or "other lab"; ", shared variant" after it when
  // another student handed in the same variant.
  std::string library;
  bool read = true;        // false when the file could not be opened or read
  std::string variantKey;  // the record's variantkey, for finding shared variants
};

struct HandinPile {
  std::vector<HandinRow> rows;  // sorted by the file's bytes
  int files = 0;                // every file looked at, rows or not
  int otherFiles = 0;           // files that do not begin as a JPEG does
  int unreadable = 0;
};

// Every path, as bytes: a file whatever its name; every regular file of a
// folder (and of its sub-folders when recursive), a row for each that begins
// with a JPEG's start marker and a count of the others. A folder or file that
// cannot be read, or is no regular file, gets a row saying why.
HandinPile ReadHandins(const std::vector<std::string>& paths, bool recursive,
                       const std::optional<std::string>& library);

// The export time as the reader's local time with its offset: "2026-12-22
// 08:00:00 +03:00" for the table, ISO 8601 for CSV; a text that is no ISO
// time with an offset stays as it is.
std::string LocalExportTime(const std::string& exported, bool iso);

// "9 files: 3 complete, 1 example, 2 no record, 3 other files" (and the
// unreadable ones), so that nothing is left out without a word.
QString HandinSummary(const HandinPile& pile);

// The table for a terminal (stage 8 reads "done", attempts beside the export
// time), ending with the summary, and CSV (RFC 4180, CRLF) with a header row and
// attempts, errors and seconds; each line handed to `line` in
// turn. Every field is escaped for a terminal (controls, and a name's bytes
// that are no UTF-8, as "\xNN"); a CSV field that a spreadsheet would take for
// a formula gets a leading "'".
using LineSink = std::function<void(std::string_view line)>;  // UTF-8
void HandinTable(const HandinPile& pile, bool withLibrary, const LineSink& line);
void HandinCsv(const HandinPile& pile, bool withLibrary, const LineSink& line);

}  // namespace quorvane
