// check: trigger files, group folders or libraries against their full tables.

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <map>

#include "analysis/worksheet_check.h"
#include "data/error.h"
#include "data/trigger_library.h"
#include "tools/commands/commands.h"
#include "tools/record_text.h"
#include "tools/tool_common.h"

namespace quorvane {

namespace {

// One tally is passed by reference through the whole run, over all the paths given. A file that
// cannot be read counts under unreadable and not under files, so the two add up to what was tried.
struct CheckTally {
  int files = 0;
  int errors = 0;
  int warnings = 0;
  int unreadable = 0;
};

// The lines of one trigger's inconsistencies and warnings; the file's name is
// worded only for a trigger that has any.
template <typename Shown>
QString CheckRecord(const TriggerRecord& record, std::optional<bool> group, const Shown& shown,
                    CheckTally& tally) {
  // Counted before the check, so a trigger without findings is in the total too.
  ++tally.files;
  const std::vector<CheckIssue> issues = CheckWorksheet(record, {group});
  if (issues.empty()) return QString();
  const QString name = shown();
  QString lines;
  for (const CheckIssue& issue : issues) {
    (issue.severity == CheckIssue::Severity::Error ? tally.errors : tally.warnings)++;
    lines += name + ": " + FromCp1251(FormatIssue(issue)) + "\n";
  }
  return lines;
}

void ReportUnreadable(const QString& shown, const std::string& message, CheckTally& tally) {
  ++tally.unreadable;
  PrintError(shown + ": " + QString::fromStdString(message));
}

// Every trigger of a group folder, as the program's listing finds them; the
// listing reads each file once and the check works on what it read.
void CheckGroup(const QString& root, const QString& shownRoot, const QString& folder,
                CheckTally& tally) {
  auto shown = [&](std::string_view stored) {
    // For the argument lib/SYNC the shown root is lib/SYNC/.. and cleanPath folds
    // lib/SYNC/../SYNC/x into lib/SYNC/x. The output thus keeps the form of the path the user
    // typed, relative or absolute.
    return QDir::cleanPath(shownRoot + "/" + HostName(std::string(stored)));
  };
  const std::optional<bool> group = GroupOf(folder);
  // Findings wait here until the listing is done, because they are printed in the order of
  // listing.paths, not in the order the files are read. std::less<> allows a lookup without
  // building a new key.
  std::map<std::string, QString, std::less<>> reports;  // only the triggers with findings
  const TriggerListing listing = ListTriggers(
      Bytes(root), Bytes(folder), [&](std::string_view stored, const TriggerRecord& record) {
        QString lines = CheckRecord(
            record, group, [&] { return shown(stored); }, tally);
        if (!lines.isEmpty()) reports.emplace(std::string(stored), std::move(lines));
      });
  // Failures go out first, then the findings; a trigger without findings has no entry in reports
  // and prints nothing.
  for (const ListingFailure& failure : listing.failures)
    ReportUnreadable(shown(failure.path), failure.message.English(), tally);
  for (const std::string& stored : listing.paths)
    if (const auto found = reports.find(stored); found != reports.end()) Print(found->second);
}

// Sorts a path into one of four cases: missing, a single file, a library, or a group folder. A
// path that fails is tallied and the run goes on with the next one.
void CheckPath(const QString& path, CheckTally& tally) {
  const QFileInfo info(path);
  if (!info.exists()) {
    ReportUnreadable(path, IoErrorMessage(ENOENT), tally);
    return;
  }
  if (!info.isDir()) {
    const Located located = Locate(path);
    TriggerRecord record;
    try {
      LoadTriggerFile(located.host, located.stored, record);
    } catch (const Error& error) {
      ReportUnreadable(path, error.what(), tally);
      return;
    }
    // The text is empty when the trigger agrees with its table, so nothing is printed for it. The
    // group comes from where the file lies, as Locate found it.
    Print(CheckRecord(
        record, located.synchronous, [&] { return path; }, tally));
    return;
  }
  const QDir dir(info.absoluteFilePath());
  QStringList groups;
  for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (GroupOf(entry)) groups << entry;
  // One group folder inside is enough to make it a library, and just those found are checked.
  if (!groups.isEmpty()) {  // a library: both group folders
    for (const QString& group : groups) CheckGroup(dir.absolutePath(), path, group, tally);
  } else {
    // Without group folders inside, the folder itself is taken as the group: its parent becomes
    // the root and its own name the folder to list.
    QDir parent = dir;
    parent.cdUp();
    CheckGroup(parent.absolutePath(), path + "/..", dir.dirName(), tally);
  }
}

class Check : public Command {
 public:
  Check()
      : Command("check", "FILE|FOLDER...", "every inconsistency; exit 1 when there is any",
                "Checks trigger files against their full tables. A folder is a library (with "
                "SYNC and ASYNC) or one group folder. Prints every inconsistency; exits with 1 "
                "when there is any, 2 when a file cannot be read, 0 when all agree.") {
    AddArgument("PATH", "Trigger files or folders.", "PATH...");
    Takes(1, -1);
  }

 private:
  int Execute(const QCommandLineParser&, const QStringList& arguments) const override {
    CheckTally tally;
    for (const QString& path : arguments) CheckPath(path, tally);
    // The last place stays empty when every file was read, and otherwise becomes, for two files,
    // ", 2 unreadable".
    Print(QStringLiteral("%1 %2 checked: %3 inconsistencies, %4 warnings%5\n")
              .arg(tally.files)
              .arg(tally.files == 1 ? "trigger" : "triggers")
              .arg(tally.errors)
              .arg(tally.warnings)
              .arg(tally.unreadable ? QStringLiteral(", %1 unreadable").arg(tally.unreadable)
                                    : QString()));
    // An unreadable file outranks inconsistencies, so a run with both exits as a failure. Warnings
    // alone still give 0.
    if (tally.unreadable) return kExitFailure;
    return tally.errors ? kExitInconsistent : 0;
  }
};

}  // namespace

std::unique_ptr<Command> CheckCommand() { return std::make_unique<Check>(); }

}  // namespace quorvane
