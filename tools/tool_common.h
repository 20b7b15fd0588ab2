#pragma once
// What the workbench's commands share: writing to the terminal, the tool's own
// errors and exit statuses, and the files and folders a command line names.

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/atomic_file.h"
#include "data/trigger_record.h"

namespace quorvane {

// Some findings (an inconsistency, a refused change); a failure (a file that
// cannot be read, a bad argument).
inline constexpr int kExitInconsistent = 1;
inline constexpr int kExitFailure = 2;

// A failure of the tool's own (bad arguments, a text the code page cannot hold).
// UTF-8; Text() keeps every byte, a NUL from a record's text included.
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& text) : std::runtime_error(text), m_text(text) {}
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

// Written with their length: a record's text may hold a NUL byte, which must
// not cut the line short. Nothing reaches the terminal as a control sequence,
// whether it came from an argument, a file or a record.
void Write(const QByteArray& bytes, std::FILE* stream);
void Print(const QString& text);
// Text already escaped for a terminal, as the hand-ins' lines are.
void PrintEscaped(std::string_view text);
// A line on standard error after the tool's name.
void PrintError(const QString& text);
// A save that happened but whose durability is not confirmed: exit 0 all the same.
void ReportWarning(const QString& shown, const SaveResult& saved);

// A stored path as the host's file name, every byte of it.
QString HostName(const std::string& stored);
std::string Bytes(const QString& path);
// The group a folder name stands for (true for SYNC), compared without regard to case.
std::optional<bool> GroupOf(const QString& folderName);

// A trigger file given on the command line: read and saved back at its host
// path as given, never at a path built from a record. A file in a group folder
// gets the stored path "SYNC\name", so that its FilePath and its group come out
// as the program sees them.
struct Located {
  std::string host;
  std::string stored;
  std::optional<bool> synchronous;
};
Located Locate(const QString& path);
// Throws ToolError naming the path when the file cannot be read.
TriggerRecord Load(const QString& path, const Located& located);

// Fills every stage from the full table; a refused table throws ToolError.
void DeriveInto(TriggerRecord& record);

// The library folder of a command's first argument, as the program takes it.
std::string LibraryRoot(const QString& library);

}  // namespace quorvane
