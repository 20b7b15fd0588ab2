/*
 * Puts the commands' output through one escaping step and turns command-line paths into files and
 * records. A path goes through Locate, whose result Load needs to read the record; DeriveInto then
 * works on that record in place. Failures are thrown, not printed here, so the caller decides
 * where they are reported.
 */
#include "tools/tool_common.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "analysis/derivation.h"
#include "analysis/input_names.h"
#include "analysis/worksheet_check.h"
#include "data/error.h"
#include "data/terminal_text.h"
#include "data/trigger_library.h"
#include "exercise/exercise.h"
#include "tools/record_text.h"

namespace quorvane {

void Write(const QByteArray& bytes, std::FILE* stream) {
  // PrintError adds its newline before this step, so line ends must survive the escaping or
  // messages would run together.
  const std::string text = EscapeForTerminal(
      std::string_view(bytes.constData(), std::size_t(bytes.size())), /*keepLineEnds=*/true);
  std::fwrite(text.data(), 1, text.size(), stream);
}
void Print(const QString& text) { Write(text.toUtf8(), stdout); }
void PrintEscaped(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void PrintError(const QString& text) {
  Write(("quorvane-trigger: " + text + "\n").toUtf8(), stderr);
}

void ReportWarning(const QString& shown, const SaveResult& saved) {
  if (!saved.warning.empty())
    PrintError("warning: " + shown + ": " + QString::fromStdString(saved.warning.English()));
}

QString HostName(const std::string& stored) {
  return QFile::decodeName(QByteArray::fromStdString(stored)).replace('\\', '/');
}

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::optional<bool> GroupOf(const QString& folderName) {
  if (folderName.compare(QLatin1String(kSyncFolder.data()), Qt::CaseInsensitive) == 0) return true;
  if (folderName.compare(QLatin1String(kAsyncFolder.data()), Qt::CaseInsensitive) == 0)
    return false;
  return std::nullopt;
}

Located Locate(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) throw Error(IoErrorMessage(ENOENT));
  if (info.isDir()) throw ToolError(path.toStdString() + " is a folder, not a trigger file");
  // The absolute folder gives a bare file name its real parent, whose name decides the group.
  const QDir folder = info.absoluteDir();
  Located located;
  located.host = Bytes(info.absoluteFilePath());
  located.synchronous = GroupOf(folder.dirName());
  // This tests whether a group was found, not which one: ASYNC holds false and still gets its
  // prefix. For "/lab/sync/a" the stored path is "sync\a", in the folder's own spelling; outside a
  // group folder it is "a".
  located.stored =
      Bytes(located.synchronous ? folder.dirName() + "\\" + info.fileName() : info.fileName());
  return located;
}

TriggerRecord Load(const QString& path, const Located& located) {
  TriggerRecord record;
  try {
    LoadTriggerFile(located.host, located.stored, record);
  } catch (const Error& error) {
    throw ToolError(path.toStdString() + ": " + error.what());
  }
  return record;
}

void DeriveInto(TriggerRecord& record) {
  // The check comes before the derivation, so a refused table stores no derived values; only its
  // first issue is reported.
  const std::vector<CheckIssue> issues = FullTableIssues(record);
  if (!issues.empty()) throw ToolError(FromCp1251(FormatIssue(issues.front())).toStdString());
  StoreDerived(AnalysisExercise().DeriveKey(record), record);
}

std::string LibraryRoot(const QString& library) {
  const QFileInfo folder(library);
  if (!folder.isDir()) throw ToolError(library.toStdString() + " is no folder");
  // One group folder is enough; the library is refused only when both are absent.
  if (!QFileInfo(library + "/" + QLatin1String(kSyncFolder.data())).isDir() &&
      !QFileInfo(library + "/" + QLatin1String(kAsyncFolder.data())).isDir())
    throw ToolError(library.toStdString() + " has no SYNC or ASYNC folder");
  return Bytes(folder.absoluteFilePath());
}

}  // namespace quorvane
