// new: a trigger made from its full table under a group folder's next free number.

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "analysis/dimensions.h"
#include "analysis/input_names.h"
#include "analysis/worksheet_check.h"
#include "data/error.h"
#include "data/trigger_library.h"
#include "tools/commands/commands.h"
#include "tools/record_text.h"
#include "tools/tool_common.h"

namespace quorvane {

namespace {

// "S, R" gives S and R without the space. Empty text gives one empty item, not none, so the
// callers get at least one.
QStringList SplitList(const QString& text) {
  QStringList items = text.split(',');
  for (QString& item : items) item = item.trimmed();
  return items;
}

class New : public Command {
 public:
  New()
      : Command("new", "FOLDER --name N --inputs S,R --full 0,1,...",
                "a new trigger under the next free number",
                "Makes a new trigger under the next free number of a group folder (SYNC or "
                "ASYNC), every stage derived from the full table.") {
    for (const QCommandLineOption& option : {m_triggerName, m_inputs, m_full}) AddOption(option);
    AddArgument("FOLDER", "The group folder, e.g. library/SYNC.");
  }

 private:
  // Builds the record in memory, derives and checks it, and publishes it at the very end, so a
  // refusal on the way leaves no new file behind.
  int Execute(const QCommandLineParser& parser, const QStringList& arguments) const override {
    // The parser has no notion of a required option, so their presence is checked by hand.
    for (const QCommandLineOption& required : {m_triggerName, m_inputs, m_full})
      if (!parser.isSet(required))
        throw ToolError("--" + required.names().front().toStdString() + " is missing");

    const QFileInfo folder(arguments.front());
    if (!folder.isDir()) throw Error(IoErrorMessage(ENOENT));
    const std::optional<bool> group = GroupOf(folder.fileName());
    if (!group) throw ToolError("the folder must be a library's SYNC or ASYNC folder");
    // The folder's parent, that is the library: for library/SYNC the root is library, and SYNC is
    // passed on separately.
    QDir root = folder.absoluteDir();

    TriggerRecord record{};
    const std::string triggerName = ToCp1251(parser.value(m_triggerName), "the name");
    // Measured after the conversion to CP1251, so the limit is in bytes and a Cyrillic letter
    // counts as one.
    if (triggerName.empty() || triggerName.size() > 255)
      throw ToolError("the name must have 1 to 255 characters");
    record.Name.Assign(triggerName);
    record.IsSynchronous = *group ? 1 : 0;

    const QStringList inputNames = SplitList(parser.value(m_inputs));
    // Needs no lower limit, since SplitList returns at least one item. It also keeps the index
    // into InputNames below 3.
    if (inputNames.size() > 3) throw ToolError("a trigger has one to three inputs");
    record.InputCount = std::uint8_t(inputNames.size());
    std::vector<std::string> names;
    for (const QString& input : inputNames) names.push_back(ToCp1251(input, "the input name"));
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::vector<std::string> others = names;
      // Takes the name itself out, so that it is not compared with itself: for S,R,C and i = 1 the
      // others are S and C.
      others.erase(others.begin() + long(i));
      const std::string problem = InputNameProblem(names[i], others);
      if (!problem.empty())
        throw ToolError("input \"" + inputNames[int(i)].toStdString() +
                        "\" cannot be typed into the graph and formula fields: " + problem);
      record.InputNames[i].Assign(names[i]);
    }

    // Upper case first, so a forbidden state may be typed as x or X.
    const QStringList cells = SplitList(parser.value(m_full).toUpper());
    const int rows = FullTableRows(record.InputCount);
    // The rows run over the inputs and Q(t), so one input needs 4 cells, two need 8 and three need
    // 16. With the counts equal, the loop below cannot run past the end of cells.
    if (cells.size() != rows)
      throw ToolError("--full needs " + std::to_string(rows) + " cells for " +
                      std::to_string(record.InputCount) + " inputs, not " +
                      std::to_string(cells.size()));
    for (int r = 0; r < rows; ++r) record.Answers.FullTable[r].Assign(cells[r].toStdString());
    // Comes after the full table is filled, because the other stages are made from it, and before
    // the check, which looks at them.
    DeriveInto(record);

    const std::string allocated =
        NextFreeTriggerPath(Bytes(root.absolutePath()), Bytes(folder.fileName()));
    if (allocated.empty()) throw ToolError("the folder has no free trigger number left");
    record.FilePath.Assign(allocated);
    // Runs before the record is published: an error stops the command with nothing written, while
    // a warning goes to standard error and the work goes on.
    for (const CheckIssue& issue : CheckWorksheet(record, {group})) {
      // Only the name can draw a remark here: every stage was just derived.
      if (issue.severity == CheckIssue::Severity::Error)
        throw ToolError("the derived worksheet fails its own check: " +
                        FromCp1251(FormatIssue(issue)).toStdString());
      Write((FromCp1251(FormatIssue(issue)) + "\n").toUtf8(), stderr);
    }
    // Another teacher may take the number meanwhile: then the next one is taken.
    const SaveResult saved = PublishNewTriggerRecord(Bytes(root.absolutePath()), record);
    // Read from the record only after publishing, because the number may have changed from the one
    // allocated above.
    const QString made =
        QDir::cleanPath(folder.filePath() + "/.." + "/" + HostName(record.FilePath.Str()));
    Print(made + ": \"" + parser.value(m_triggerName) + "\" made\n");
    ReportWarning(made, saved);
    return 0;
  }

  const QCommandLineOption m_triggerName{"name", "The trigger's name (about 4 characters fit).",
                                         "NAME"};
  const QCommandLineOption m_inputs{"inputs", "One to three input names, comma-separated.", "S,R"};
  const QCommandLineOption m_full{"full",
                                  "Q(t+1) of every full-table row, top to bottom (inputs, then "
                                  "Q(t), counting in binary): 0, 1 or X for forbidden.",
                                  "0,1,..."};
};

}  // namespace

std::unique_ptr<Command> NewCommand() { return std::make_unique<New>(); }

}  // namespace quorvane
