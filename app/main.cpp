// Quorvane: the lab course's worksheet on triggers.

#include <QDir>
#include <QLibraryInfo>
#include <QSettings>
#include <QStyleFactory>
#include <QTranslator>
#include <optional>

#include "data/password_store.h"
#include "dialogs/add_trigger_dialog.h"
#include "dialogs/password_dialog.h"
#include "dialogs/trigger_chooser.h"
#include "exercise/stage_model.h"
#include "help/help_viewer.h"
#include "mainwindow/main_window.h"
#include "widgets/error_box.h"
#include "widgets/glyphs.h"

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(quorvane);
  quorvane::QuorvaneApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
  QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(quorvane::WorksheetFont());
  // The interface is Russian whatever the desktop's language: Qt's own dialogs
  // (the export's file dialog, the message boxes' buttons) follow it.
  QTranslator qtTranslator;
  if (qtTranslator.load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTranslator);

  // The library folders and the password file are found relative to the
  // working directory, which nothing changes during the run.
  quorvane::ExerciseState state(QDir::currentPath().toStdString());

  std::optional<std::string> defaultPassword;
  const QVariant setting = QSettings().value(QStringLiteral("DefaultEditorPassword"));
  if (setting.isValid()) defaultPassword = setting.toString().toStdString();
  quorvane::EditorPasswordStore passwords(state.LibraryRoot(), defaultPassword);

  // The five windows, in their order; the first is the main window.
  quorvane::MainWindow mainWindow(state);
  quorvane::AddTriggerDialog addDialog(state, mainWindow);
  quorvane::TriggerChooser chooser(state, mainWindow);
  quorvane::PasswordDialog passwordDialog(state, passwords, mainWindow);
  quorvane::HelpViewer help(&mainWindow);
  mainWindow.AttachDialogs(&addDialog, &chooser, &passwordDialog, &help);

  mainWindow.adjustSize();
  quorvane::CentreOnScreen(&mainWindow);
  mainWindow.show();
  return app.exec();
}
