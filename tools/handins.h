#pragma once
// quorvane-trigger handins: one row per exported worksheet, from the comment
// the program writes into it, read from the markers alone.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

struct HandinRow {
  QString file;     // as given, or folder/name for a folder's entries
  QString trigger;  // empty unless the file has a record
  QString group;
  QString stage;  // the stage reached, or "no record", "not a JPEG", an I/O message
  QString complete;
  QString example;
  QString exported;
  QString student;  // who handed it in, as the record says
  QString studentgroup;
  QString variant;  // the individual variant's number, "" for a library trigger
  // With a library: "matches", "changed", "not in the library"; for a variant
  // "matches", "differs" or "other lab"; ", shared variant" after it when
  // another student handed in the same variant.
  QString library;
  bool read = true;    // false when the file could not be opened or read
  QString variantKey;  // the record's variantkey, for finding shared variants
};

// Every path: a file whatever its name; a folder's .jpg and .jpeg files in any
// letter case (and those of its sub-folders when recursive). Rows sorted by file.
std::vector<HandinRow> ReadHandins(const QStringList& paths, bool recursive,
                                   const std::optional<QString>& library);

// The table for a terminal, and CSV (RFC 4180, CRLF) with a header row. Control
// characters from a file become "?"; a CSV field that a spreadsheet would take
// for a formula gets a leading "'".
QString HandinTable(const std::vector<HandinRow>& rows, bool withLibrary);
QString HandinCsv(const std::vector<HandinRow>& rows, bool withLibrary);

}  // namespace quorvane
