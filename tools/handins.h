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
  // Per stage, seven numbers separated by spaces; empty for an older hand-in.
  QString attempts;
  QString errors;
  QString seconds;
  QString library;   // with a library: "matches", "changed", "not in the library"
  bool read = true;  // false when the file could not be opened or read
};

// Every path: a file whatever its name; a folder's .jpg and .jpeg files in any
// letter case (and those of its sub-folders when recursive). Rows sorted by file.
std::vector<HandinRow> ReadHandins(const QStringList& paths, bool recursive,
                                   const std::optional<QString>& library);

// The table for a terminal (attempts beside the stage reached), and CSV
// (RFC 4180, CRLF) with a header row and attempts, errors and seconds. Control
// characters from a file become "?"; a CSV field that a spreadsheet would take
// for a formula gets a leading "'".
QString HandinTable(const std::vector<HandinRow>& rows, bool withLibrary);
QString HandinCsv(const std::vector<HandinRow>& rows, bool withLibrary);

}  // namespace quorvane
