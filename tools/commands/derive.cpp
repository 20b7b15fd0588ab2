// derive: every stage of a trigger file filled from its full table.

#include "tools/commands/commands.h"
#include "tools/record_text.h"
#include "tools/tool_common.h"

namespace quorvane {

namespace {

class Derive : public Command {
 public:
  Derive()
      : Command("derive", "FILE", "fill every stage from the full table and save (--dry-run)",
                "Fills every stage of a trigger file from its full table and saves it "
                "(atomically).") {
    // Members are initialised before the constructor's body runs but after the base class, so the
    // option can be added here and not in the call to Command.
    AddOption(m_dryRun);
    AddArgument("FILE", "The trigger file (.tgr).");
  }

 private:
  int Execute(const QCommandLineParser& parser, const QStringList& arguments) const override {
    // The declared default of exactly one argument is checked in Run, so front() has something to
    // return.
    const QString path = arguments.front();
    const Located located = Locate(path);
    TriggerRecord record = Load(path, located);
    DeriveInto(record);
    // Leaves before the save, so a dry run does not touch the file.
    if (parser.isSet(m_dryRun)) {
      Print(RecordText(record));
      return 0;
    }
    const SaveResult saved = SaveTriggerFile(located.host, record);
    Print(path + ": every stage derived and saved\n");
    // The save has succeeded by now; a failure would have left by an exception.
    ReportWarning(path, saved);
    return 0;
  }

  const QCommandLineOption m_dryRun{"dry-run", "Print the derived record instead of saving it."};
};

}  // namespace

std::unique_ptr<Command> DeriveCommand() { return std::make_unique<Derive>(); }

}  // namespace quorvane
