/*
 * Turns a command's declarations into a parser, a help page and lines of usage. FindCommand picks
 * a command by name from the list that owns it; Run then builds a fresh parser from the declared
 * options and arguments, checks the count and hands the result to Execute. Refused input leaves as
 * a ToolError for the caller to report.
 */
#include "tools/command.h"

#include <QCoreApplication>

#include "tools/tool_common.h"

namespace quorvane {

namespace {

// The usage's summaries start in this column after the two spaces of indent; a
// longer name and synopsis take a line of their own.
constexpr qsizetype kSummaryColumn = 26;

}  // namespace

Command::Command(QString name, QString synopsis, QString summary, QString description)
    : m_name(std::move(name)),
      m_synopsis(std::move(synopsis)),
      m_summary(std::move(summary)),
      m_description(std::move(description)) {}

int Command::Run(QStringList arguments) const {
  QCommandLineParser parser;
  parser.setApplicationDescription(m_description);
  const QCommandLineOption help = parser.addHelpOption();
  parser.addOptions(m_options);
  for (const Argument& argument : m_arguments)
    parser.addPositionalArgument(argument.name, argument.description, argument.syntax);
  // The parser skips the first entry as the program's name, so with the second gone the rest is
  // the command's own. The list must have at least two entries.
  arguments.removeAt(1);  // the command's own name
  if (!parser.parse(arguments)) throw ToolError(parser.errorText().toStdString());
  const QString program = QCoreApplication::applicationName();
  // Comes before the count check, so --help works without the required arguments.
  if (parser.isSet(help)) {
    // Qt's usage line names the program; the command goes after it.
    QString text = parser.helpText();
    const qsizetype at = text.indexOf(program);
    if (at >= 0) text.insert(at + program.size(), " " + m_name);
    Print(text);
    return 0;
  }
  const qsizetype count = parser.positionalArguments().size();
  if (count < m_least || (m_most >= 0 && count > m_most))
    throw ToolError("wrong number of arguments; see " + program.toStdString() + " " +
                    m_name.toStdString() + " --help");
  return Execute(parser, parser.positionalArguments());
}

QString Command::UsageLines() const {
  const QString words = m_synopsis.isEmpty() ? m_name : m_name + " " + m_synopsis;
  const QString indent(2 + kSummaryColumn, ' ');
  QString lines = "  " + words;
  // "check FILE|FOLDER..." has 20 characters and gets 6 spaces; from 26 on no gap would be left,
  // so the summary moves to the next line.
  lines +=
      words.size() < kSummaryColumn ? QString(kSummaryColumn - words.size(), ' ') : "\n" + indent;
  return lines + QString(m_summary).replace('\n', "\n" + indent) + "\n";
}

QString ToolUsage(const Commands& commands) {
  const QString program = QCoreApplication::applicationName();
  QString text = "Usage: " + program + " COMMAND [options] ...\n" +
                 "The workbench for a Quorvane trigger library.\n\nCommands:\n";
  for (const auto& command : commands) text += command->UsageLines();
  return text + "\n" + program + " COMMAND --help tells more.\n";
}

const Command* FindCommand(const Commands& commands, const QString& name) {
  for (const auto& command : commands)
    if (command->Name() == name) return command.get();
  return nullptr;
}

}  // namespace quorvane
