// Quorvane: the lab course's worksheet on triggers.

#include <unistd.h>

#include <QSettings>
#include <QStyleFactory>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/library_location.h"
#include "data/password_store.h"
#include "data/terminal_text.h"
#include "dialogs/add_trigger_dialog.h"
#include "dialogs/password_dialog.h"
#include "dialogs/trigger_chooser.h"
#include "exercise/stage_model.h"
#include "help/help_viewer.h"
#include "mainwindow/main_window.h"
#include "widgets/cp1251.h"
#include "widgets/error_box.h"
#include "widgets/first_paint.h"
#include "widgets/glyphs.h"
#include "widgets/interface_language.h"

namespace {

// Plain stdio: the streams' start-up would touch a quarter of a megabyte of
// the C++ library that nothing else here uses.
void Say(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string WorkingDirectory() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::current_path(ec);
  return ec ? std::string(".") : path.string();
}

std::string ExecutableDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// Qt takes its scale only as the program starts: the program is started once
// more, in this process, at the size that fits, with what it was handed.
// Returns only when that fails.
void StartAgainAt(int percent, const char* name, const std::vector<std::string>& arguments,
                  const QByteArray& resume) {
  std::vector<std::string> again = quorvane::WithScaleArgument(arguments, percent);
  again.insert(again.begin(), name);
  std::vector<char*> argv;
  for (std::string& argument : again) argv.push_back(argument.data());
  argv.push_back(nullptr);
  qputenv(quorvane::kFittedVariable, "1");
  if (!resume.isEmpty()) qputenv(quorvane::kResumeVariable, resume);
  std::fflush(stderr);
  execv("/proc/self/exe", argv.data());
  qunsetenv(quorvane::kFittedVariable);
  qunsetenv(quorvane::kResumeVariable);
}

// Asks every place that may name the library. Needs no application object, so
// --print-library works without a display.
quorvane::LibraryLocation FindLibrary(const quorvane::StartOptions& options) {
  quorvane::LibraryInputs inputs;
  inputs.argument = options.library;
  if (const char* env = std::getenv("QUORVANE_LIBRARY")) inputs.environment = env;
  // The user's file over the system's (/etc/xdg), merged by QSettings.
  const QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
  const QVariant folder = settings.value(QStringLiteral("LibraryFolder"));
  // An unquoted comma makes Qt read a list: joined back, the folder is still
  // used, or at least named in the error box, instead of silently passed over.
  if (folder.typeId() == QMetaType::QStringList)
    inputs.setting = folder.toStringList().join(QStringLiteral(", ")).toStdString();
  else if (folder.isValid() && folder.canConvert<QString>())
    inputs.setting = folder.toString().toStdString();
  else if (settings.contains(QStringLiteral("LibraryFolder")))
    inputs.settingProblem = quorvane::Message(quorvane::MessageKind::LibrarySettingNotText);
  inputs.workingDirectory = WorkingDirectory();
  inputs.executableDirectory = ExecutableDirectory();
  return quorvane::ResolveLibrary(inputs);
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file size limit a save fails with EFBIG and says so, the worksheet
  // still on screen; the signal would end the program there and then.
  std::signal(SIGXFSZ, SIG_IGN);
  // Our options come before the application object, which needs a display.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const quorvane::StartOptions options = quorvane::ParseStartOptions(arguments);
  if (!options.error.empty()) {
    Say(stderr,
        "quorvane: " + quorvane::EscapeForTerminal(options.error) + "\n" + quorvane::StartUsage());
    return 2;
  }
  if (options.help) {
    Say(stdout, quorvane::StartUsage());
    return 0;
  }
  if (options.version) {
    Say(stdout, std::string("quorvane ") + QUORVANE_VERSION + "\n");
    return 0;
  }
  const quorvane::LibraryLocation library = FindLibrary(options);
  if (options.printLibrary) {
    // The folder may come from anybody's argument or setting: printed escaped.
    Say(stdout, quorvane::EscapeForTerminal(library.root) + " (" +
                    std::string(quorvane::LibrarySourceName(library.source)) + ")\n");
    if (library.problem.empty()) return 0;
    Say(stderr, "quorvane: " + quorvane::EscapeForTerminal(library.problem.English()) + "\n");
    return 1;
  }

  // Qt scales whole programs only, and only as it starts: the menu's steps start
  // the program again with --scale.
  std::optional<std::string> scaleSetting;
  const QVariant scaleValue = QSettings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"))
                                  .value(QStringLiteral("Scale"));
  if (scaleValue.isValid()) scaleSetting = scaleValue.toString().toStdString();
  const int scale = quorvane::ChooseScale(options.scale, scaleSetting);
  if (!options.warning.empty())
    Say(stderr, "quorvane: " + quorvane::EscapeForTerminal(options.warning) + "\n");
  qputenv("QT_SCALE_FACTOR", QByteArray::number(scale / 100.0));
  // Taken once: a later start of its own must not take the exercise up again.
  const QByteArray resume = qgetenv(quorvane::kResumeVariable);
  qunsetenv(quorvane::kResumeVariable);
  const bool fitted = qEnvironmentVariableIsSet(quorvane::kFittedVariable);
  qunsetenv(quorvane::kFittedVariable);

  Q_INIT_RESOURCE(quorvane);
  quorvane::QuorvaneApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUORVANE_APP_ID));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(quorvane::WorksheetFont());
  // The interface is Russian whatever the desktop's language.
  quorvane::InstallRussian(app);

  // Everything below finds the library folders, the password file and the
  // lab's settings in this root, resolved once for the run.
  quorvane::ExerciseState state(library.root);

  std::optional<std::string> defaultPassword;
  const QVariant setting = QSettings().value(QStringLiteral("DefaultEditorPassword"));
  if (setting.isValid()) defaultPassword = setting.toString().toStdString();
  quorvane::EditorPasswordStore passwords(state.LibraryRoot(), defaultPassword);

  // The five windows; the first is the main window. The other four are made
  // when first opened (the window asks each maker once): start-up need not lay
  // them out.
  quorvane::MainWindow mainWindow(state);
  std::unique_ptr<quorvane::AddTriggerDialog> addDialog;
  std::unique_ptr<quorvane::TriggerChooser> chooser;
  std::unique_ptr<quorvane::PasswordDialog> passwordDialog;
  std::unique_ptr<quorvane::HelpViewer> help;
  mainWindow.AttachDialogs(
      [&] {
        addDialog = std::make_unique<quorvane::AddTriggerDialog>(state, mainWindow);
        return addDialog.get();
      },
      [&] {
        chooser = std::make_unique<quorvane::TriggerChooser>(state, mainWindow);
        return chooser.get();
      },
      [&] {
        passwordDialog = std::make_unique<quorvane::PasswordDialog>(state, passwords, mainWindow);
        return passwordDialog.get();
      },
      [&] {
        help = std::make_unique<quorvane::HelpViewer>(&mainWindow);
        return help.get();
      });
  mainWindow.SetScale(scale);

  mainWindow.adjustSize();
  // The screen is known only now. Started again at the size that fits, the
  // program keeps it even if the screen has changed in between.
  if (const int fitting = mainWindow.FittingScale(scale); fitting != scale && !fitted) {
    Say(stderr, "quorvane: " + mainWindow.FittedScaleNote(scale, fitting).toStdString() + "\n");
    StartAgainAt(fitting, argv[0], arguments, resume);
  }
  mainWindow.PlaceOnScreen();
  quorvane::QuitAfterFirstPaintIfAsked(&mainWindow);
  mainWindow.show();
  // A folder that was named but cannot serve is said once the window is up; the
  // program then runs on it rather than guessing another.
  if (!library.problem.empty()) {
    const QString problem = quorvane::MessageText(library.problem);
    QTimer::singleShot(0, &mainWindow, [&mainWindow, problem] {
      quorvane::ShowStandardErrorBox(problem, &mainWindow);
    });
  }
  // The lab's settings live with the library they govern; a file that cannot be
  // used is said after the library's own problem.
  QTimer::singleShot(0, &mainWindow, [&mainWindow] { mainWindow.LoadLabSettings(); });
  if (!resume.isEmpty())
    QTimer::singleShot(0, &mainWindow, [&mainWindow, resume] {
      // It went out as text; the records hold their paths as Windows-1251.
      if (const auto handed = quorvane::ToCp1251(QString::fromLocal8Bit(resume)))
        mainWindow.ResumeAfterRestart(*handed);
    });
  return app.exec();
}
