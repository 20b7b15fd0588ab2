// variants: the individual variants of a lab, the teacher's answer key.

#include "analysis/variants.h"

#include <QDir>
#include <QFileInfo>
#include <string>

#include "data/lab_settings.h"
#include "tools/commands/commands.h"
#include "tools/host_bytes.h"
#include "tools/tool_common.h"
#include "tools/variants_tool.h"

namespace quorvane {

namespace {

// The highest number the student's dialog takes.
constexpr int kMaxVariantNumber = 999;

// Returns the fallback as it stands when the option is absent; the range applies only to a value
// the user typed. "0", "1000" and "abc" are all refused, and so is a number too large for int,
// since toInt reports it as no number.
int PositiveOption(const QCommandLineParser& parser, const QCommandLineOption& option,
                   int fallback) {
  if (!parser.isSet(option)) return fallback;
  bool number = false;
  const int value = parser.value(option).toInt(&number);
  if (!number || value < 1 || value > kMaxVariantNumber)
    throw ToolError("--" + option.names().front().toStdString() + " must be a number from 1 to " +
                    std::to_string(kMaxVariantNumber) + ", not \"" +
                    parser.value(option).toStdString() + "\"");
  return value;
}

class Variants : public Command {
 public:
  Variants()
      : Command("variants", "LIBRARY",
                "the lab's individual variants: the answer key\n"
                "(--from K, --count N, --csv, --cards, --write DIR)",
                "The individual variants of a lab, from its lab.ini ([" +
                    QString::fromLatin1(SectionName(LabSection::Variants)) +
                    "]): the kind and how many distinct variants it has, then per variant its "
                    "number, name, inputs, full table (as new --full takes it) and formula: the "
                    "teacher's answer key. Keep it, and the key, away from the students.") {
    for (const QCommandLineOption& option : {m_from, m_count, m_csv, m_cards, m_write})
      AddOption(option);
    AddArgument("LIBRARY", "The lab's library folder (holding lab.ini).");
  }

 private:
  int Execute(const QCommandLineParser& parser, const QStringList& arguments) const override {
    const QString library = arguments.front();
    const std::string root = LibraryRoot(library);
    const QString shown = QDir::cleanPath(library + "/" + QLatin1String(kLabSettingsFile));
    const LabSettingsReading reading = ReadLabSettings(root);
    // Variants switched off by a bad setting have their own exit status, so this case is taken out
    // before the general one, which throws.
    if (reading.problem.kind == MessageKind::VariantsOff) {
      PrintError(QString::fromStdString(reading.problem.English()));
      return kExitInconsistent;
    }
    if (!reading.problem.empty()) throw ToolError(reading.problem.English());
    // Refers into reading, which therefore has to live as long as settings is used.
    const VariantSettings& settings = reading.settings.Variants;
    // A missing key ends the command, while a key with Enabled false only draws a note: the
    // variants can then be looked through before they are switched on.
    if (settings.Key.empty())
      throw ToolError(shown.toStdString() + " gives no variants: set " +
                      QualifiedName(LabKey::VariantsEnabled) + "=true and " +
                      QualifiedName(LabKey::VariantsKey) + " with quorvane-trigger settings");
    if (!settings.Enabled)
      PrintError(shown + ": " + QString::fromStdString(QualifiedName(LabKey::VariantsEnabled)) +
                 " is false; these are the variants it would give");
    const VariantSet set(settings.Key, {settings.Synchronous, settings.Inputs});
    const int first = PositiveOption(parser, m_from, 1);
    // Without --count the number is the whole pool, whatever --from says; it is not shortened by
    // the variants skipped.
    const int howMany = PositiveOption(parser, m_count, set.PoolSize());
    // Checks the last number, which neither option check covers: from 990 a count of 10 ends at
    // 999 and passes, 11 would end at 1000 and is refused. It also covers a pool size taken as the
    // fallback.
    if (first + howMany - 1 > kMaxVariantNumber)
      throw ToolError("variants are numbered up to " + std::to_string(kMaxVariantNumber));

    const QString heading = VariantHeading(set, first, howMany);
    // --write is handled first and returns, so --csv and --cards have no effect beside it.
    if (parser.isSet(m_write)) {
      const QString folder = parser.value(m_write);
      // Canonical paths resolve links and "..", so another spelling of the library's folder is
      // caught as well. A folder that does not exist yet has an empty canonical path and so does
      // not match an existing library.
      if (QFileInfo(folder).canonicalFilePath() == QFileInfo(library).canonicalFilePath())
        throw ToolError(
            "--write names the lab's own library; write the variants to a folder of "
            "your own");
      Print(heading);
      // WriteVariants gets this by reference. Its text is printed in either case, and the flag
      // alone decides the exit status.
      bool allWritten = true;
      Print(WriteVariants(set, first, howMany, Bytes(QFileInfo(folder).absoluteFilePath()),
                          allWritten));
      return allWritten ? 0 : kExitFailure;
    }
    // With both --csv and --cards the cards are printed, and the heading still goes to standard
    // error.
    if (parser.isSet(m_csv)) {
      // The heading goes to the terminal, so that the CSV holds its rows alone.
      Write(heading.toUtf8(), stderr);
      Print(parser.isSet(m_cards) ? VariantCards(set, first, howMany)
                                  : VariantCsv(set, first, howMany));
      return 0;
    }
    Print(heading + "\n");
    Print(parser.isSet(m_cards) ? VariantCards(set, first, howMany)
                                : VariantTable(set, first, howMany));
    return 0;
  }

  const QCommandLineOption m_from{"from", "The first variant number (default 1).", "K"};
  const QCommandLineOption m_count{"count", "How many variants (default: all distinct ones).", "N"};
  const QCommandLineOption m_csv{"csv", "Print CSV instead of a table."};
  const QCommandLineOption m_cards{"cards", "Print the task cards for a handout, no answers."};
  const QCommandLineOption m_write{
      "write",
      "Write each variant as DIR/GROUP/K.tgr for quorvane --library DIR, never replacing a "
      "file. A folder of the teacher's own, never the lab's library.",
      "DIR"};
};

}  // namespace

std::unique_ptr<Command> VariantsCommand() { return std::make_unique<Variants>(); }

}  // namespace quorvane
