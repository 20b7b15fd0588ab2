#pragma once
// A command of the workbench declares itself: its name, the words of its line
// in the tool's usage, its options and arguments, the first paragraph of its
// --help, and what it runs. The tool's usage and every command's --help are
// made from these declarations.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace quorvane {

class Command {
 public:
  virtual ~Command() = default;

  // Parses the tool's arguments (the command's name second) and runs the
  // command, or prints its --help. Returns the exit status; throws ToolError on
  // arguments it refuses, and what the command throws.
  int Run(QStringList arguments) const;
  // The command's lines in the tool's usage.
  QString UsageLines() const;
  const QString& Name() const { return m_name; }

 protected:
  Command(QString name, QString synopsis, QString summary, QString description);
  // Takes at least `least` arguments besides the options and at most `most`
  // (-1: any number).
  void Takes(int least, int most) {
    m_least = least;
    m_most = most;
  }
  void AddOption(const QCommandLineOption& option) { m_options.push_back(option); }
  // `syntax` as the usage line shows it, the name when empty.
  void AddArgument(QString name, QString description, QString syntax = {}) {
    m_arguments.push_back({std::move(name), std::move(description), std::move(syntax)});
  }

  // The command's work once its arguments are parsed.
  virtual int Execute(const QCommandLineParser& parser, const QStringList& arguments) const = 0;

 private:
  struct Argument {
    QString name;
    QString description;
    QString syntax;
  };

  QString m_name;
  QString m_synopsis;     // the usage's words after the name
  QString m_summary;      // the usage's text beside them; "\n" where it breaks
  QString m_description;  // the first paragraph of --help
  QList<QCommandLineOption> m_options;
  QList<Argument> m_arguments;
  int m_least = 1, m_most = 1;
};

using Commands = std::vector<std::unique_ptr<Command>>;

// "Usage: ..." with every command, as --help and a wrong command show it.
QString ToolUsage(const Commands& commands);
// The command of that name, or nullptr.
const Command* FindCommand(const Commands& commands, const QString& name);

}  // namespace quorvane
