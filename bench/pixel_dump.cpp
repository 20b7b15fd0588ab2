// Writes the program's pictures for a before/after comparison of pixels
// (bench/pixels): the rendered worksheet, its export and the grabbed window at
// stage 0, for every shipped trigger shown as an example, mid-exercise and while
// editing, and an opened drop-down's list.
//
//   pixel_dump OUT_DIR

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QStyleFactory>

#include "data/password_store.h"
#include "data/trigger_record.h"
#include "dialogs/add_trigger_dialog.h"
#include "dialogs/password_dialog.h"
#include "dialogs/trigger_chooser.h"
#include "exercise/stage_model.h"
#include "help/help_viewer.h"
#include "mainwindow/main_window.h"
#include "widgets/glyphs.h"

using namespace quorvane;

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(quorvane);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(WorksheetFont());
  if (argc != 2) return 2;
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(out.path());

  const std::string root = QUORVANE_SOURCE_DIR "/library";
  ExerciseState state(root);
  EditorPasswordStore passwords(root, std::nullopt);
  MainWindow main(state);
  AddTriggerDialog add(state, main);
  TriggerChooser chooser(state, main);
  PasswordDialog password(state, passwords, main);
  HelpViewer help(&main);
  main.AttachDialogs(&add, &chooser, &password, &help);
  main.adjustSize();
  main.show();
  QApplication::processEvents();

  auto dump = [&](const QString& name) {
    QApplication::processEvents();
    main.RenderWorksheet().save(out.filePath(name + "-render.png"));
    main.grab().save(out.filePath(name + "-window.png"));
    main.ExportWorksheetTo(out.filePath(name + "-export.jpg"));
    // The same picture painted in small pieces, as partial updates paint it: it
    // must equal the whole render.
    QWidget* client = main.ClientArea();
    QImage tiled(client->size(), QImage::Format_RGB32);
    tiled.fill(client->palette().color(QPalette::Window));
    for (int y = 0; y < client->height(); y += 29)
      for (int x = 0; x < client->width(); x += 37)
        client->render(&tiled, QPoint(x, y), QRegion(x, y, 37, 29),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    tiled.save(out.filePath(name + "-tiled.png"));
  };
  auto load = [&](const char* path) {
    LoadTriggerRecord(root, path, state.CurrentTrigger);
    main.LoadAnswers(state.CurrentTrigger);
  };
  dump(QStringLiteral("stage0"));

  const char* triggers[] = {"ASYNC\\10000.tgr", "ASYNC\\10001.tgr", "ASYNC\\10002.tgr",
                            "SYNC\\10000.tgr",  "SYNC\\10001.tgr",  "SYNC\\10002.tgr",
                            "SYNC\\10003.tgr"};
  int k = 0;
  for (const char* path : triggers) {
    main.ClearAnswers();
    load(path);
    state.BeginExample();
    dump(QStringLiteral("example%1").arg(++k));
  }

  // Mid-exercise: three stages accepted on the three-input trigger, the fourth open.
  main.ClearAnswers();
  LoadTriggerRecord(root, "SYNC\\10003.tgr", state.CurrentTrigger);
  state.BeginExercise();
  main.LoadAnswers(state.CurrentTrigger);
  for (int s = 0; s < 3; ++s) main.acceptStage();
  dump(QStringLiteral("exercise"));

  // Editing: every group open, and the first drop-down's list opened.
  state.ShowAllForEditing();
  dump(QStringLiteral("editing"));
  auto* box = main.ClientArea()->findChild<QComboBox*>(QStringLiteral("FullTableBox1"));
  box->showPopup();
  QApplication::processEvents();
  box->view()->window()->grab().save(out.filePath(QStringLiteral("popup.png")));
  box->hidePopup();
  return 0;
}
