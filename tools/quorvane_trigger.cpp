// quorvane-trigger: the workbench for the teachers who keep a trigger library.
// It shows, checks, derives and makes trigger files, and sets the editor password.

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>

#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "analysis/input_names.h"
#include "analysis/worksheet_check.h"
#include "data/error.h"
#include "data/lab_settings.h"
#include "data/password_store.h"
#include "data/terminal_text.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "tools/handin_report.h"
#include "tools/handins.h"
#include "tools/host_bytes.h"
#include "tools/record_text.h"
#include "tools/variants_tool.h"

using namespace quorvane;

namespace {

constexpr int kExitInconsistent = 1;
constexpr int kExitFailure = 2;
constexpr std::size_t kMaxPassword = 255;

// Written with their length: a record's text may hold a NUL byte, which must
// not cut the line short. Nothing reaches the terminal as a control sequence,
// whether it came from an argument, a file or a record.
void Write(const QByteArray& bytes, std::FILE* stream) {
  const std::string text = EscapeForTerminal(
      std::string_view(bytes.constData(), std::size_t(bytes.size())), /*keepLineEnds=*/true);
  std::fwrite(text.data(), 1, text.size(), stream);
}
void Print(const QString& text) { Write(text.toUtf8(), stdout); }
// Text already escaped for a terminal, as the hand-ins' lines are.
void PrintEscaped(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void PrintError(const QString& text) {
  Write(("quorvane-trigger: " + text + "\n").toUtf8(), stderr);
}

// A stored path as the host's file name, every byte of it.
QString HostName(const std::string& stored) {
  return QFile::decodeName(QByteArray::fromStdString(stored)).replace('\\', '/');
}

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The group a folder name stands for, compared without regard to case.
std::optional<bool> GroupOf(const QString& folderName) {
  if (folderName.compare(QLatin1String(kSyncFolder.data()), Qt::CaseInsensitive) == 0) return true;
  if (folderName.compare(QLatin1String(kAsyncFolder.data()), Qt::CaseInsensitive) == 0)
    return false;
  return std::nullopt;
}

// A trigger file given on the command line: read and saved back at its host
// path as given, never at a path built from a record. A file in a group folder
// gets the stored path "SYNC\name", so that its FilePath and its group come out
// as the program sees them.
struct Located {
  std::string host;
  std::string stored;
  std::optional<bool> synchronous;
};

Located Locate(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) throw Error(IoErrorMessage(ENOENT));
  if (info.isDir()) throw ToolError(path.toStdString() + " is a folder, not a trigger file");
  const QDir folder = info.absoluteDir();
  Located located;
  located.host = Bytes(info.absoluteFilePath());
  located.synchronous = GroupOf(folder.dirName());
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

// One sub-command's parser; --help prints its own usage line.
class Command {
 public:
  Command(const QString& name, const QString& description)
      : m_name(name),
        m_help((m_parser.setApplicationDescription(description), m_parser.addHelpOption())) {}
  QCommandLineParser& parser() { return m_parser; }

  // False when the command is done (help shown); throws ToolError on bad arguments.
  bool Parse(QStringList arguments, int minPositional, int maxPositional) {
    arguments.removeAt(1);  // the command's own name
    if (!m_parser.parse(arguments)) throw ToolError(m_parser.errorText().toStdString());
    if (m_parser.isSet(m_help)) {
      QString help = m_parser.helpText();
      const QString program = QCoreApplication::applicationName();
      const qsizetype at = help.indexOf(program);
      if (at >= 0) help.insert(at + program.size(), " " + m_name);
      Print(help);
      return false;
    }
    const qsizetype count = m_parser.positionalArguments().size();
    if (count < minPositional || (maxPositional >= 0 && count > maxPositional))
      throw ToolError("wrong number of arguments; see " +
                      QCoreApplication::applicationName().toStdString() + " " +
                      m_name.toStdString() + " --help");
    return true;
  }
  QStringList positional() const { return m_parser.positionalArguments(); }

 private:
  QString m_name;
  QCommandLineParser m_parser;
  QCommandLineOption m_help;
};

int Show(const QStringList& arguments) {
  Command command("show", "Shows a trigger file: its head and every stage's cells in use.");
  const QCommandLineOption json("json", "Print JSON instead of text.");
  command.parser().addOption(json);
  command.parser().addPositionalArgument("FILE", "The trigger file (.tgr).");
  if (!command.Parse(arguments, 1, 1)) return 0;
  const QString path = command.positional().front();
  const TriggerRecord record = Load(path, Locate(path));
  if (command.parser().isSet(json))
    Write(RecordJson(record), stdout);
  else
    Print(RecordText(record));
  return 0;
}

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

// A save that happened but whose durability is not confirmed: exit 0 all the same.
void ReportWarning(const QString& shown, const SaveResult& saved) {
  if (!saved.warning.empty())
    PrintError("warning: " + shown + ": " + QString::fromStdString(saved.warning.English()));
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
    return QDir::cleanPath(shownRoot + "/" + HostName(std::string(stored)));
  };
  const std::optional<bool> group = GroupOf(folder);
  std::map<std::string, QString, std::less<>> reports;  // only the triggers with findings
  const TriggerListing listing = ListTriggers(
      Bytes(root), Bytes(folder), [&](std::string_view stored, const TriggerRecord& record) {
        QString lines = CheckRecord(
            record, group, [&] { return shown(stored); }, tally);
        if (!lines.isEmpty()) reports.emplace(std::string(stored), std::move(lines));
      });
  for (const ListingFailure& failure : listing.failures)
    ReportUnreadable(shown(failure.path), failure.message.English(), tally);
  for (const std::string& stored : listing.paths)
    if (const auto found = reports.find(stored); found != reports.end()) Print(found->second);
}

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
    Print(CheckRecord(
        record, located.synchronous, [&] { return path; }, tally));
    return;
  }
  const QDir dir(info.absoluteFilePath());
  QStringList groups;
  for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (GroupOf(entry)) groups << entry;
  if (!groups.isEmpty()) {  // a library: both group folders
    for (const QString& group : groups) CheckGroup(dir.absolutePath(), path, group, tally);
  } else {
    QDir parent = dir;
    parent.cdUp();
    CheckGroup(parent.absolutePath(), path + "/..", dir.dirName(), tally);
  }
}

int Check(const QStringList& arguments) {
  Command command("check",
                  "Checks trigger files against their full tables. A folder is a library (with "
                  "SYNC and ASYNC) or one group folder. Prints every inconsistency; exits with 1 "
                  "when there is any, 2 when a file cannot be read, 0 when all agree.");
  command.parser().addPositionalArgument("PATH", "Trigger files or folders.", "PATH...");
  if (!command.Parse(arguments, 1, -1)) return 0;
  CheckTally tally;
  for (const QString& path : command.positional()) CheckPath(path, tally);
  Print(QStringLiteral("%1 %2 checked: %3 inconsistencies, %4 warnings%5\n")
            .arg(tally.files)
            .arg(tally.files == 1 ? "trigger" : "triggers")
            .arg(tally.errors)
            .arg(tally.warnings)
            .arg(tally.unreadable ? QStringLiteral(", %1 unreadable").arg(tally.unreadable)
                                  : QString()));
  if (tally.unreadable) return kExitFailure;
  return tally.errors ? kExitInconsistent : 0;
}

// Fills every stage from the full table; a refused table throws ToolError.
void DeriveInto(TriggerRecord& record) {
  const std::vector<CheckIssue> issues = FullTableIssues(record);
  if (!issues.empty()) throw ToolError(FromCp1251(FormatIssue(issues.front())).toStdString());
  const TransitionTable table = ReadFullTable(record);
  StoreDerived(DeriveWorksheet(table, InputNamesOf(record)), record);
}

int Derive(const QStringList& arguments) {
  Command command("derive",
                  "Fills every stage of a trigger file from its full table and saves it "
                  "(atomically).");
  const QCommandLineOption dryRun("dry-run", "Print the derived record instead of saving it.");
  command.parser().addOption(dryRun);
  command.parser().addPositionalArgument("FILE", "The trigger file (.tgr).");
  if (!command.Parse(arguments, 1, 1)) return 0;
  const QString path = command.positional().front();
  const Located located = Locate(path);
  TriggerRecord record = Load(path, located);
  DeriveInto(record);
  if (command.parser().isSet(dryRun)) {
    Print(RecordText(record));
    return 0;
  }
  const SaveResult saved = SaveTriggerFile(located.host, record);
  Print(path + ": every stage derived and saved\n");
  ReportWarning(path, saved);
  return 0;
}

QStringList SplitList(const QString& text) {
  QStringList items = text.split(',');
  for (QString& item : items) item = item.trimmed();
  return items;
}

int New(const QStringList& arguments) {
  Command command("new",
                  "Makes a new trigger under the next free number of a group folder (SYNC or "
                  "ASYNC), every stage derived from the full table.");
  const QCommandLineOption name("name", "The trigger's name (about 4 characters fit).", "NAME");
  const QCommandLineOption inputs("inputs", "One to three input names, comma-separated.", "S,R");
  const QCommandLineOption full("full",
                                "Q(t+1) of every full-table row, top to bottom (inputs, then "
                                "Q(t), counting in binary): 0, 1 or X for forbidden.",
                                "0,1,...");
  command.parser().addOptions({name, inputs, full});
  command.parser().addPositionalArgument("FOLDER", "The group folder, e.g. library/SYNC.");
  if (!command.Parse(arguments, 1, 1)) return 0;
  for (const QCommandLineOption& required : {name, inputs, full})
    if (!command.parser().isSet(required))
      throw ToolError("--" + required.names().front().toStdString() + " is missing");

  const QFileInfo folder(command.positional().front());
  if (!folder.isDir()) throw Error(IoErrorMessage(ENOENT));
  const std::optional<bool> group = GroupOf(folder.fileName());
  if (!group) throw ToolError("the folder must be a library's SYNC or ASYNC folder");
  QDir root = folder.absoluteDir();

  TriggerRecord record{};
  const std::string triggerName = ToCp1251(command.parser().value(name), "the name");
  if (triggerName.empty() || triggerName.size() > 255)
    throw ToolError("the name must have 1 to 255 characters");
  record.Name.Assign(triggerName);
  record.IsSynchronous = *group ? 1 : 0;

  const QStringList inputNames = SplitList(command.parser().value(inputs));
  if (inputNames.size() > 3) throw ToolError("a trigger has one to three inputs");
  record.InputCount = std::uint8_t(inputNames.size());
  std::vector<std::string> names;
  for (const QString& input : inputNames) names.push_back(ToCp1251(input, "the input name"));
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::vector<std::string> others = names;
    others.erase(others.begin() + long(i));
    const std::string problem = InputNameProblem(names[i], others);
    if (!problem.empty())
      throw ToolError("input \"" + inputNames[int(i)].toStdString() +
                      "\" cannot be typed into the graph and formula fields: " + problem);
    record.InputNames[i].Assign(names[i]);
  }

  const QStringList cells = SplitList(command.parser().value(full).toUpper());
  const int rows = FullTableRows(record.InputCount);
  if (cells.size() != rows)
    throw ToolError("--full needs " + std::to_string(rows) + " cells for " +
                    std::to_string(record.InputCount) + " inputs, not " +
                    std::to_string(cells.size()));
  for (int r = 0; r < rows; ++r) record.Answers.FullTable[r].Assign(cells[r].toStdString());
  DeriveInto(record);

  const std::string allocated =
      NextFreeTriggerPath(Bytes(root.absolutePath()), Bytes(folder.fileName()));
  if (allocated.empty()) throw ToolError("the folder has no free trigger number left");
  record.FilePath.Assign(allocated);
  for (const CheckIssue& issue : CheckWorksheet(record, {group})) {
    // Only the name can draw a remark here: every stage was just derived.
    if (issue.severity == CheckIssue::Severity::Error)
      throw ToolError("the derived worksheet fails its own check: " +
                      FromCp1251(FormatIssue(issue)).toStdString());
    Write((FromCp1251(FormatIssue(issue)) + "\n").toUtf8(), stderr);
  }
  // Another teacher may take the number meanwhile: then the next one is taken.
  const SaveResult saved = PublishNewTriggerRecord(Bytes(root.absolutePath()), record);
  const QString made =
      QDir::cleanPath(folder.filePath() + "/.." + "/" + HostName(record.FilePath.Str()));
  Print(made + ": \"" + command.parser().value(name) + "\" made\n");
  ReportWarning(made, saved);
  return 0;
}

// Echo stays off only while a line is read; an interrupt puts it back.
termios g_savedTerminal;
void RestoreTerminal(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

std::string ReadHiddenLine(const char* prompt) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  tcgetattr(STDIN_FILENO, &g_savedTerminal);
  termios quiet = g_savedTerminal;
  quiet.c_lflag &= tcflag_t(~ECHO);
  auto previous = std::signal(SIGINT, RestoreTerminal);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string line;
  const bool got = bool(std::getline(std::cin, line));
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
  std::signal(SIGINT, previous);
  std::fputs("\n", stderr);
  if (!got) throw ToolError("no password was entered");
  return line;
}

// The password in the program's code page: asked twice without echo on a
// terminal, otherwise the first line of standard input. Never an argument, so
// it shows in no process list.
std::string ReadPassword(const char* prompt) {
  std::string line;
  if (isatty(STDIN_FILENO)) {
    line = ReadHiddenLine(prompt);
    if (ReadHiddenLine("Once more: ") != line)
      throw ToolError("the two entries differ; nothing was changed");
  } else if (!std::getline(std::cin, line)) {
    throw ToolError("no password on standard input");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // An empty password would unlock nothing.
  if (line.empty()) throw ToolError("the password must not be empty; nothing was changed");
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArray::fromStdString(line));
  if (utf8.hasError()) throw ToolError("the password is not UTF-8 text");
  return ToCp1251(text, "the password");
}

int Password(const QStringList& arguments) {
  Command command("password",
                  "Sets the editor password of a library: the salted hash of the lower-cased "
                  "password goes into ASYNC/10000.trg. On a terminal it is asked twice without "
                  "echo; otherwise the first line of standard input is taken.");
  command.parser().addPositionalArgument("LIBRARY", "The library folder (holding ASYNC).");
  if (!command.Parse(arguments, 1, 1)) return 0;
  const QString library = command.positional().front();
  if (!QFileInfo(library + "/" + QLatin1String(kAsyncFolder.data())).isDir())
    throw ToolError(library.toStdString() + " has no ASYNC folder");
  const std::string password = ReadPassword("New editor password: ");
  EditorPasswordStore store(Bytes(QFileInfo(library).absoluteFilePath()), std::nullopt);
  const SaveResult saved = store.ChangeEditorPassword(password);
  const QString file =
      QDir::cleanPath(library + "/" + QString::fromLatin1(kPasswordFile.data()).replace('\\', '/'));
  Print(file + ": editor password set\n");
  ReportWarning(file, saved);
  return 0;
}

int DefaultPassword(const QStringList& arguments) {
  Command command("default-password",
                  "Stores the hashed DefaultEditorPassword in the program's settings: the "
                  "password in force while a library has no password file. Asked twice "
                  "without echo on a terminal; otherwise the first line of standard input.");
  if (!command.Parse(arguments, 0, 0)) return 0;
  std::string password = ReadPassword("Default editor password: ");
  // The program lower-cases every entry; a capital here could never be matched.
  if (password != AsciiLower(password))
    throw ToolError(
        "the program lower-cases every entry, so a password with capital Latin "
        "letters could never be entered; type it in lower case");
  password.resize(std::min(password.size(), kMaxPassword));
  QSettings settings("Quorvane", "Quorvane");
  settings.setValue("DefaultEditorPassword",
                    QString::fromLatin1(EditorPasswordStore::MakeHashedLine(password)));
  settings.sync();
  if (settings.status() != QSettings::NoError)
    throw ToolError("cannot write " + settings.fileName().toStdString());
  Print(settings.fileName() + ": default editor password stored\n");
  return 0;
}

void PrintLabSettings(const LabSettings& settings) {
  for (const LabSettingKey& entry : kLabSettingKeys)
    Print(QString::fromStdString(QualifiedName(entry.key)) + "=" +
          QString::fromLocal8Bit(LabValueText(settings, entry.key)) + "\n");
}

// The library folder of a command's first argument, as the program takes it.
std::string LibraryRoot(const QString& library) {
  const QFileInfo folder(library);
  if (!folder.isDir()) throw ToolError(library.toStdString() + " is no folder");
  if (!QFileInfo(library + "/" + QLatin1String(kSyncFolder.data())).isDir() &&
      !QFileInfo(library + "/" + QLatin1String(kAsyncFolder.data())).isDir())
    throw ToolError(library.toStdString() + " has no SYNC or ASYNC folder");
  return Bytes(folder.absoluteFilePath());
}

// Every key, a line each: its name, the values it takes, its default and what it does.
QString SettingKeysHelp() {
  constexpr qsizetype kWidth = 79;
  qsizetype column = 0;
  for (const LabSettingKey& entry : kLabSettingKeys)
    column = std::max(column, qsizetype(QualifiedName(entry.key).size()));
  column += 4;
  QString text;
  std::optional<LabSection> section;
  for (const LabSettingKey& entry : kLabSettingKeys) {
    if (entry.section != section)
      text += "\n\nKeys of [" + QString::fromLatin1(SectionName(entry.section)) + "]:";
    section = entry.section;
    QString line = "  " + QString::fromStdString(QualifiedName(entry.key));
    line = line.leftJustified(column) + QString::fromUtf8(entry.allowed);
    if (*entry.defaultValue) line += QStringLiteral(" (default %1)").arg(entry.defaultValue);
    line += ": " + QString::fromUtf8(entry.help);
    // Long lines wrap under the values, as Qt wraps the options' help.
    while (line.size() > kWidth) {
      const qsizetype space = line.lastIndexOf(' ', kWidth);
      if (space <= column) break;
      text += "\n" + line.left(space);
      line = QString(column, ' ') + line.mid(space + 1);
    }
    text += "\n" + line;
  }
  return text;
}

int Settings(const QStringList& arguments) {
  Command command("settings",
                  "Prints the lab's settings of a library (lab.ini beside SYNC and ASYNC), or "
                  "sets the keys given and saves the file (atomically, every other line "
                  "kept). A value is read as lab.ini's reader reads it. Changes made at once "
                  "are all kept (a lock on lab.ini.lock); one that would leave a file the "
                  "program cannot read, or variants it would turn off, is refused with exit "
                  "status 1." +
                      SettingKeysHelp());
  command.parser().addPositionalArgument("LIBRARY", "The library folder (holding SYNC, ASYNC).");
  command.parser().addPositionalArgument("KEY=VALUE", "A setting to change.", "[KEY=VALUE...]");
  if (!command.Parse(arguments, 1, -1)) return 0;
  QStringList pairs = command.positional();
  const QString library = pairs.takeFirst();
  const std::string root = LibraryRoot(library);
  const QString shown = QDir::cleanPath(library + "/" + QLatin1String(kLabSettingsFile));
  const LabSettingsReading reading = ReadLabSettings(root);

  if (pairs.isEmpty()) {
    PrintLabSettings(reading.settings);
    if (reading.problem.empty()) return 0;
    PrintError(QString::fromStdString(reading.problem.English()));
    // A bad [Variants] leaves the rest in force: the file is read, its variants are not.
    return reading.problem.kind == MessageKind::VariantsOff ? kExitInconsistent : kExitFailure;
  }
  LabSettingChanges changes;
  for (const QString& pair : pairs) {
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
    if (changes[*key]) throw ToolError(name.toStdString() + " is given twice; nothing was changed");
    // The value as lab.ini's reader takes it, written as the program writes it.
    const std::string text = pair.mid(equals + 1).toStdString();
    LabSettings value;
    if (!SetLabValue(value, *key, text))
      throw ToolError(name.toStdString() + " must be " + KeyOf(*key).allowed + ", not \"" + text +
                      "\"; nothing was changed");
    changes.Set(*key, LabValueText(value, *key));
  }
  SaveResult saved;
  try {
    saved = WriteLabSettings(root, changes);
  } catch (const LabSettingsRefused& refused) {
    PrintError(QString::fromStdString(refused.what()));
    return kExitInconsistent;
  }
  Print(shown + ": saved\n");
  ReportWarning(shown, saved);
  const LabSettingsReading after = ReadLabSettings(root);
  PrintLabSettings(after.settings);
  if (after.problem.empty()) return 0;
  PrintError(QString::fromStdString(after.problem.English()));
  return kExitFailure;
}

// The highest number the student's dialog takes.
constexpr int kMaxVariantNumber = 999;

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

int Variants(const QStringList& arguments) {
  Command command("variants",
                  "The individual variants of a lab, from its lab.ini ([" +
                      QString::fromLatin1(SectionName(LabSection::Variants)) +
                      "]): the kind "
                      "and how many distinct variants it has, then per variant its number, name, "
                      "inputs, full table (as new --full takes it) and formula: the teacher's "
                      "answer key. Keep it, and the key, away from the students.");
  const QCommandLineOption from("from", "The first variant number (default 1).", "K");
  const QCommandLineOption count("count", "How many variants (default: all distinct ones).", "N");
  const QCommandLineOption csv("csv", "Print CSV instead of a table.");
  const QCommandLineOption cards("cards", "Print the task cards for a handout, no answers.");
  const QCommandLineOption write(
      "write",
      "Write each variant as DIR/GROUP/K.tgr for quorvane --library DIR, never replacing a "
      "file. A folder of the teacher's own, never the lab's library.",
      "DIR");
  command.parser().addOptions({from, count, csv, cards, write});
  command.parser().addPositionalArgument("LIBRARY", "The lab's library folder (holding lab.ini).");
  if (!command.Parse(arguments, 1, 1)) return 0;
  const QString library = command.positional().front();
  const std::string root = LibraryRoot(library);
  const QString shown = QDir::cleanPath(library + "/" + QLatin1String(kLabSettingsFile));
  const LabSettingsReading reading = ReadLabSettings(root);
  if (reading.problem.kind == MessageKind::VariantsOff) {
    PrintError(QString::fromStdString(reading.problem.English()));
    return kExitInconsistent;
  }
  if (!reading.problem.empty()) throw ToolError(reading.problem.English());
  const VariantSettings& settings = reading.settings.Variants;
  if (settings.Key.empty())
    throw ToolError(shown.toStdString() + " gives no variants: set " +
                    QualifiedName(LabKey::VariantsEnabled) + "=true and " +
                    QualifiedName(LabKey::VariantsKey) + " with quorvane-trigger settings");
  if (!settings.Enabled)
    PrintError(shown + ": " + QString::fromStdString(QualifiedName(LabKey::VariantsEnabled)) +
               " is false; these are the variants it would give");
  const VariantSet set(settings.Key, {settings.Synchronous, settings.Inputs});
  const int first = PositiveOption(command.parser(), from, 1);
  const int howMany = PositiveOption(command.parser(), count, set.PoolSize());
  if (first + howMany - 1 > kMaxVariantNumber)
    throw ToolError("variants are numbered up to " + std::to_string(kMaxVariantNumber));

  const QString heading = VariantHeading(set, first, howMany);
  if (command.parser().isSet(write)) {
    const QString folder = command.parser().value(write);
    if (QFileInfo(folder).canonicalFilePath() == QFileInfo(library).canonicalFilePath())
      throw ToolError(
          "--write names the lab's own library; write the variants to a folder of "
          "your own");
    Print(heading);
    bool allWritten = true;
    Print(WriteVariants(set, first, howMany, Bytes(QFileInfo(folder).absoluteFilePath()),
                        allWritten));
    return allWritten ? 0 : kExitFailure;
  }
  if (command.parser().isSet(csv)) {
    // The heading goes to the terminal, so that the CSV holds its rows alone.
    Write(heading.toUtf8(), stderr);
    Print(command.parser().isSet(cards) ? VariantCards(set, first, howMany)
                                        : VariantCsv(set, first, howMany));
    return 0;
  }
  Print(heading + "\n");
  Print(command.parser().isSet(cards) ? VariantCards(set, first, howMany)
                                      : VariantTable(set, first, howMany));
  return 0;
}

int Handins(const QStringList& arguments) {
  Command command("handins",
                  "Lists exported worksheets: one row per file with the trigger, group, stage "
                  "reached, whether it is complete or an example, when it was exported (in "
                  "local time), and the student, group and individual variant named in it, from "
                  "the comment the program writes into the JPEG. A folder "
                  "gives every file that begins as a JPEG does, whatever its name; a last line "
                  "counts the files, the complete ones, the examples, those with no record and "
                  "the other files (on standard error with --csv). Only the markers before the "
                  "image data are read. The record is a convenience for sorting, not a proof: "
                  "anyone can edit a JPEG's comment. Exits with 0 when every file was read, 2 "
                  "otherwise.");
  const QCommandLineOption recursive("recursive", "Also read the folders' sub-folders.");
  const QCommandLineOption csv("csv", "Print CSV instead of a table.");
  const QCommandLineOption library(
      "library",
      "Also say whether each trigger's record still matches this library; a variant is made "
      "again from the library's lab.ini: matches, differs (edited, or another number) or "
      "other lab, and \"shared variant\" when two students handed in one.",
      "DIR");
  const QCommandLineOption report(
      "report",
      "Also write one self-contained HTML page for the teacher (a table per hand-in, "
      "attempts per stage and how many reached each stage, for printing on A4).",
      "FILE.html");
  command.parser().addOptions({recursive, csv, library, report});
  command.parser().addPositionalArgument(
      "PATH", "Exported files (whatever their names) or folders (every file in them).", "PATH...");
  if (!command.Parse(arguments, 1, -1)) return 0;
  std::optional<std::string> libraryDir;
  if (command.parser().isSet(library)) {
    libraryDir = ArgumentBytes(command.parser().value(library));
    struct stat info {};
    if (stat(libraryDir->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      throw ToolError(EscapeForTerminal(*libraryDir) + " is not a folder");
  }
  std::vector<std::string> paths;
  for (const QString& path : command.positional()) paths.push_back(ArgumentBytes(path));
  const HandinPile pile = ReadHandins(paths, command.parser().isSet(recursive), libraryDir);
  const bool withLibrary = libraryDir.has_value();
  if (command.parser().isSet(report)) {
    const std::string file = ArgumentBytes(command.parser().value(report));
    const QString made = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QByteArray page = HandinReportHtml(pile.rows, withLibrary, made).toUtf8();
    const SaveResult saved =
        WriteFileAtomically(file, std::string_view(page.constData(), size_t(page.size())), 0644);
    const QString shown = QString::fromStdString(EscapeForTerminal(file));
    Print(shown + ": report of " + QString::number(pile.rows.size()) + " hand-ins written\n");
    ReportWarning(shown, saved);
    PrintError(HandinSummary(pile));
  } else if (command.parser().isSet(csv)) {
    HandinCsv(pile, withLibrary, PrintEscaped);
    PrintError(HandinSummary(pile));
  } else {
    HandinTable(pile, withLibrary, PrintEscaped);
  }
  return pile.unreadable ? kExitFailure : 0;
}

const char* const kUsage =
    "Usage: quorvane-trigger COMMAND [options] ...\n"
    "The workbench for a Quorvane trigger library.\n\n"
    "Commands:\n"
    "  show FILE                 the record as text (--json for JSON)\n"
    "  check FILE|FOLDER...      every inconsistency; exit 1 when there is any\n"
    "  derive FILE               fill every stage from the full table and save (--dry-run)\n"
    "  new FOLDER --name N --inputs S,R --full 0,1,...\n"
    "                            a new trigger under the next free number\n"
    "  password LIBRARY          set the editor password of a library\n"
    "  default-password          store the hashed default password in the settings\n"
    "  settings LIBRARY [KEY=VALUE...]\n"
    "                            print or set the lab's settings (lab.ini)\n"
    "  handins PATH...           one row per exported worksheet (--csv, --recursive,\n"
    "                            --library DIR, --report FILE.html)\n"
    "  variants LIBRARY          the lab's individual variants: the answer key\n"
    "                            (--from K, --count N, --csv, --cards, --write DIR)\n\n"
    "quorvane-trigger COMMAND --help tells more.\n";

}  // namespace

int main(int argc, char** argv) {
  // Under a file size limit a write fails with EFBIG and is reported; the
  // signal would kill the tool with a temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("quorvane-trigger");
  // Every byte of a file name reaches the commands, UTF-8 or not.
  const QStringList arguments = ArgumentsKeepingBytes(argc, argv);
  const QString name = arguments.value(1);
  if (name == "--help" || name == "-h" || name == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::map<QString, std::function<int(const QStringList&)>> commands = {
      {"show", Show},         {"check", Check},       {"derive", Derive},
      {"new", New},           {"password", Password}, {"default-password", DefaultPassword},
      {"settings", Settings}, {"handins", Handins},   {"variants", Variants}};
  const auto command = commands.find(name);
  if (command == commands.end()) {
    if (!name.isEmpty()) PrintError("unknown command \"" + name + "\"");
    std::fputs(kUsage, stderr);
    return kExitFailure;
  }
  try {
    return command->second(arguments);
  } catch (const ToolError& error) {
    PrintError(QString::fromStdString(error.Text()));
  } catch (const std::exception& error) {
    PrintError(QString::fromUtf8(error.what()));
  }
  return kExitFailure;
}
