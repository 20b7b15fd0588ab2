// settings: the lab's settings of a library, printed or changed, every key as
// lab.ini's table declares it.

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>

#include "data/lab_settings.h"
#include "tools/commands/commands.h"
#include "tools/tool_common.h"

namespace quorvane {

namespace {

// Prints the keys in table order in the NAME=value form that ChangesOf splits, whatever state the
// file was in when read.
void PrintLabSettings(const LabSettings& settings) {
  for (const LabSettingKey& entry : kLabSettingKeys)
    Print(QString::fromStdString(QualifiedName(entry.key)) + "=" +
          QString::fromLocal8Bit(LabValueText(settings, entry.key)) + "\n");
}

// Every key, a line each: its name, the values it takes, its default and what it does.
QString SettingKeysHelp() {
  constexpr qsizetype kWidth = 79;
  qsizetype column = 0;
  // A first pass finds the longest name. The 4 added is the two-space indent plus a gap of at
  // least two: with a longest name of 20 the values start at column 24.
  for (const LabSettingKey& entry : kLabSettingKeys)
    column = std::max(column, qsizetype(QualifiedName(entry.key).size()));
  column += 4;
  QString text;
  // Empty at first, so the first entry gets a heading too. A heading is written whenever the
  // section differs from the entry before, so the table has to keep the keys of a section
  // together.
  std::optional<LabSection> section;
  for (const LabSettingKey& entry : kLabSettingKeys) {
    if (entry.section != section)
      text += "\n\nKeys of [" + QString::fromLatin1(SectionName(entry.section)) + "]:";
    section = entry.section;
    QString line = "  " + QString::fromStdString(QualifiedName(entry.key));
    line = line.leftJustified(column) + QString::fromUtf8(entry.allowed);
    // Tests the first character: a key whose default is an empty string gets no "(default ...)"
    // note.
    if (*entry.defaultValue) line += QStringLiteral(" (default %1)").arg(entry.defaultValue);
    line += ": " + QString::fromUtf8(entry.help);
    // Long lines wrap under the values, as Qt wraps the options' help.
    while (line.size() > kWidth) {
      // The search starts at index 79, so a space just past the limit counts and the part before
      // it fills all 79 columns.
      const qsizetype space = line.lastIndexOf(' ', kWidth);
      // A space at or before the value column belongs to the indent. Breaking there would rebuild
      // the same line for ever: 24 blanks and a 60-letter word make 84 characters with the last
      // space at 23, so the line is left long.
      if (space <= column) break;
      text += "\n" + line.left(space);
      line = QString(column, ' ') + line.mid(space + 1);
    }
    text += "\n" + line;
  }
  return text;
}

// The KEY=VALUE words as changes, each value taken as lab.ini's reader takes it
// and written as the program writes it. Throws ToolError on a word it refuses.
LabSettingChanges ChangesOf(const QStringList& pairs) {
  // All words are turned into changes before Execute writes anything, so a throw on the last word
  // leaves the file as it was.
  LabSettingChanges changes;
  for (const QString& pair : pairs) {
    // The first "=" splits the word, so a value may hold more of them: "name=a=b" gives the value
    // "a=b". With no "=" the lookup is skipped and the word is refused.
    const qsizetype equals = pair.indexOf('=');
    const QString name = pair.left(equals);
    const std::optional<LabKey> key =
        equals < 0 ? std::nullopt : FindLabKeyByQualifiedName(name.toStdString());
    if (!key) {
      QStringList names;
      for (const LabSettingKey& entry : kLabSettingKeys)
        names << QString::fromStdString(QualifiedName(entry.key));
      throw ToolError("\"" + pair.toStdString() + "\" is no KEY=VALUE of " +
                      names.join(", ").toStdString() + "; nothing was changed");
    }
    // A repeated key is an error; neither value silently wins.
    if (changes[*key]) throw ToolError(name.toStdString() + " is given twice; nothing was changed");
    const std::string text = pair.mid(equals + 1).toStdString();
    // A fresh object serves as scratch space for each word: SetLabValue parses into it and
    // LabValueText reads the same key back in the program's spelling. The other keys in it are not
    // used.
    LabSettings value;
    if (!SetLabValue(value, *key, text))
      throw ToolError(name.toStdString() + " must be " + KeyOf(*key).allowed + ", not \"" + text +
                      "\"; nothing was changed");
    changes.Set(*key, LabValueText(value, *key));
  }
  return changes;
}

class Settings : public Command {
 public:
  Settings()
      : Command("settings", "LIBRARY [KEY=VALUE...]", "print or set the lab's settings (lab.ini)",
                "Prints the lab's settings of a library (lab.ini beside SYNC and ASYNC), or "
                "sets the keys given and saves the file (atomically, every other line "
                "kept). A value is read as lab.ini's reader reads it. Changes made at once "
                "are all kept (a lock on lab.ini.lock); one that would leave a file the "
                "program cannot read, or variants it would turn off, is refused with exit "
                "status 1." +
                    SettingKeysHelp()) {
    AddArgument("LIBRARY", "The library folder (holding SYNC, ASYNC).");
    AddArgument("KEY=VALUE", "A setting to change.", "[KEY=VALUE...]");
    Takes(1, -1);
  }

 private:
  int Execute(const QCommandLineParser&, const QStringList& arguments) const override {
    QStringList pairs = arguments;
    // Taking the library off the front leaves just the KEY=VALUE words; none left means print.
    const QString library = pairs.takeFirst();
    const std::string root = LibraryRoot(library);
    const QString shown = QDir::cleanPath(library + "/" + QLatin1String(kLabSettingsFile));
    const LabSettingsReading reading = ReadLabSettings(root);

    if (pairs.isEmpty()) {
      // The settings are printed even when the reading met a problem; the message and the exit
      // status follow them.
      PrintLabSettings(reading.settings);
      if (reading.problem.empty()) return 0;
      PrintError(QString::fromStdString(reading.problem.English()));
      // A bad [Variants] leaves the rest in force: the file is read, its variants are not.
      return reading.problem.kind == MessageKind::VariantsOff ? kExitInconsistent : kExitFailure;
    }
    const LabSettingChanges changes = ChangesOf(pairs);
    SaveResult saved;
    // Only a refusal is turned into an exit status here; a ToolError or another failure of the
    // write passes on to the caller.
    try {
      saved = WriteLabSettings(root, changes);
    } catch (const LabSettingsRefused& refused) {
      PrintError(QString::fromStdString(refused.what()));
      return kExitInconsistent;
    }
    Print(shown + ": saved\n");
    ReportWarning(shown, saved);
    // The file is read anew, so what is printed is what a reader now finds, not just the changes
    // asked for. A problem found here gives a failure status although the save has been done.
    const LabSettingsReading after = ReadLabSettings(root);
    PrintLabSettings(after.settings);
    if (after.problem.empty()) return 0;
    PrintError(QString::fromStdString(after.problem.English()));
    return kExitFailure;
  }
};

}  // namespace

std::unique_ptr<Command> SettingsCommand() { return std::make_unique<Settings>(); }

}  // namespace quorvane
