// handins: the exported worksheets of a pile, one row each, from the record the
// program writes into a JPEG's comment.

#include "tools/handins.h"

#include <sys/stat.h>

#include <QDateTime>
#include <optional>
#include <string>
#include <vector>

#include "data/atomic_file.h"
#include "data/terminal_text.h"
#include "tools/commands/commands.h"
#include "tools/handin_report.h"
#include "tools/host_bytes.h"
#include "tools/tool_common.h"

namespace quorvane {

namespace {

class Handins : public Command {
 public:
  Handins()
      : Command("handins", "PATH...",
                "one row per exported worksheet (--csv, --recursive,\n"
                "--library DIR, --report FILE.html)",
                "Lists exported worksheets: one row per file with the trigger, group, stage "
                "reached, whether it is complete or an example, when it was exported (in "
                "local time), and the student, group and individual variant named in it, from "
                "the comment the program writes into the JPEG. A folder "
                "gives every file that begins as a JPEG does, whatever its name; a last line "
                "counts the files, the complete ones, the examples, those with no record and "
                "the other files (on standard error with --csv). Only the markers before the "
                "image data are read. The record is a convenience for sorting, not a proof: "
                "anyone can edit a JPEG's comment. Exits with 0 when every file was read, 2 "
                "otherwise.") {
    // Adds copies of the members to the parser's list. Execute later passes the same members to
    // isSet and value, which find an option by its name, so the names are written in one place.
    for (const QCommandLineOption& option : {m_recursive, m_csv, m_library, m_report})
      AddOption(option);
    AddArgument("PATH", "Exported files (whatever their names) or folders (every file in them).",
                "PATH...");
    Takes(1, -1);
  }

 private:
  // Settles the library folder first, then reads the whole pile, and only then writes, in one of
  // three forms: an HTML report, CSV or a table.
  int Execute(const QCommandLineParser& parser, const QStringList& arguments) const override {
    std::optional<std::string> libraryDir;
    if (parser.isSet(m_library)) {
      // Stays empty without --library, which is how ReadHandins and the output learn that there is
      // nothing to compare with.
      libraryDir = ArgumentBytes(parser.value(m_library));
      struct stat info {};
      // A wrong folder is refused before any hand-in is read. stat follows symbolic links, so a
      // link to a folder will do.
      if (stat(libraryDir->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw ToolError(EscapeForTerminal(*libraryDir) + " is not a folder");
    }
    std::vector<std::string> paths;
    for (const QString& path : arguments) paths.push_back(ArgumentBytes(path));
    const HandinPile pile = ReadHandins(paths, parser.isSet(m_recursive), libraryDir);
    const bool withLibrary = libraryDir.has_value();
    // Tested before --csv, so when both are given the report is written and no CSV is printed.
    if (parser.isSet(m_report)) {
      const std::string file = ArgumentBytes(parser.value(m_report));
      const QString made =
          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
      // A named variable, because the write below gets a view into these bytes and they must
      // outlive the call.
      const QByteArray page = HandinReportHtml(pile.rows, withLibrary, made).toUtf8();
      const SaveResult saved =
          WriteFileAtomically(file, std::string_view(page.constData(), size_t(page.size())), 0644);
      // A file name may hold control characters; they are escaped before the name reaches the
      // terminal, while the write above used the raw bytes.
      const QString shown = QString::fromStdString(EscapeForTerminal(file));
      Print(shown + ": report of " + QString::number(pile.rows.size()) + " hand-ins written\n");
      ReportWarning(shown, saved);
      PrintError(HandinSummary(pile));
    } else if (parser.isSet(m_csv)) {
      HandinCsv(pile, withLibrary, PrintEscaped);
      // The summary goes to standard error, so redirected output holds nothing but the CSV.
      PrintError(HandinSummary(pile));
    } else {
      HandinTable(pile, withLibrary, PrintEscaped);
    }
    // Decided last: files that could not be read do not hold back the rows or the report of the
    // others, they only change the exit status.
    return pile.unreadable ? kExitFailure : 0;
  }

  const QCommandLineOption m_recursive{"recursive", "Also read the folders' sub-folders."};
  const QCommandLineOption m_csv{"csv", "Print CSV instead of a table."};
  const QCommandLineOption m_library{
      "library",
      "Also say whether each trigger's record still matches this library; a variant is made "
      "again from the library's lab.ini: matches, differs (edited, or another number) or "
      "other lab, and \"shared variant\" when two students handed in one.",
      "DIR"};
  const QCommandLineOption m_report{
      "report",
      "Also write one self-contained HTML page for the teacher (a table per hand-in, "
      "attempts per stage and how many reached each stage, for printing on A4).",
      "FILE.html"};
};

}  // namespace

std::unique_ptr<Command> HandinsCommand() { return std::make_unique<Handins>(); }

}  // namespace quorvane
