// show: a trigger file as text or JSON.

#include "tools/commands/commands.h"
#include "tools/record_text.h"
#include "tools/tool_common.h"

namespace quorvane {

namespace {

// Loads the whole record first and then picks one of two renderings of it, so a file that fails to
// load prints nothing.
class Show : public Command {
 public:
  Show()
      : Command("show", "FILE", "the record as text (--json for JSON)",
                "Shows a trigger file: its head and every stage's cells in use.") {
    AddOption(m_json);
    AddArgument("FILE", "The trigger file (.tgr).");
  }

 private:
  int Execute(const QCommandLineParser& parser, const QStringList& arguments) const override {
    const QString path = arguments.front();
    const TriggerRecord record = Load(path, Locate(path));
    if (parser.isSet(m_json))
      Write(RecordJson(record), stdout);
    else
      Print(RecordText(record));
    return 0;
  }

  // Built before the constructor's body runs, so AddOption gets a finished option. Execute asks
  // the parser with the same object, which keeps the name in one place.
  const QCommandLineOption m_json{"json", "Print JSON instead of text."};
};

}  // namespace

std::unique_ptr<Command> ShowCommand() { return std::make_unique<Show>(); }

}  // namespace quorvane
