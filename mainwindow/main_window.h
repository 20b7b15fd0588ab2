#pragma once
// The main window (Form1): the worksheet of the seven stages, its menu and the
// Accept button. It follows ExerciseState through StageView, and puts together
// the parts that do the work: the answer grid, the commands, the scale
// switcher, the student's session, the kept progress and the dialogs.

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "data/trigger_record.h"
#include "dialogs/worksheet_host.h"
#include "exercise/stage_model.h"
#include "mainwindow/dialog_owner.h"
#include "mainwindow/scale_switcher.h"
#include "mainwindow/student_session.h"

namespace quorvane {

class AddTriggerDialog;
class AnswerGrid;
class CommandSet;
class TriggerChooser;
class PasswordDialog;
class HelpViewer;
class ProgressKeeper;
class StatusMessage;
class WorksheetSurface;

inline constexpr int kClientWidth = 592;
inline constexpr int kClientHeight = 434;

class MainWindow : public QMainWindow, public StageView, public WorksheetHost {
  Q_OBJECT
  Q_DISABLE_COPY(MainWindow)

 public:
  explicit MainWindow(ExerciseState& state);
  ~MainWindow() override;

  // The other windows are created after this one; main() hands them over.
  void AttachDialogs(AddTriggerDialog* add, TriggerChooser* chooser, PasswordDialog* password,
                     HelpViewer* help);
  // The same with each dialog made when first asked for, so that start-up does
  // not lay them out: the password dialog at the first entry to the editor, the
  // help window at the first help command. Each maker is called once.
  void AttachDialogs(std::function<AddTriggerDialog*()> makeAdd,
                     std::function<TriggerChooser*()> makeChooser,
                     std::function<PasswordDialog*()> makePassword,
                     std::function<HelpViewer*()> makeHelp);
  // The dialogs, made now if they are made on first use (nullptr when none is attached).
  AddTriggerDialog* AddDialog();
  TriggerChooser* Chooser();
  PasswordDialog* Password();
  HelpViewer* Help();

  ExerciseState& State() { return m_state; }
  // The answer controls of a group (1 to 7) are made when the group is first
  // shown or filled; this makes them now, every group's for 0. For those that
  // look for a group's controls before it is shown.
  void MakeAnswerControls(int group = 0);
  // The 592 x 434 client area under the menu bar; every answer control is its child.
  QWidget* ClientArea() const;

  void CollectEnteredAnswers(EnteredAnswers& out) const;
  // The other way: every answer control shows its cell (boxes by first character,
  // as LoadAnswers), the CurrentTrigger unchanged.
  void ShowEnteredAnswers(const EnteredAnswers& entered);
  // The client area with its visible children, exactly 592 x 434, never from the screen.
  QImage RenderWorksheet() const;
  // Writes the worksheet picture as a JPEG to path (the export's work after the dialog).
  SaveResult ExportWorksheetTo(const QString& path) const;
  // Opens the help window at a topic's page.
  void OpenHelpTopic(const QString& topic, int page = 0);
  // A line for a few seconds where the window has room for it, the menu bar's right.
  void ShowStatusMessage(const QString& text);

  // WorksheetHost
  QWidget* HostWindow() override { return this; }
  void ClearAnswers() override;
  void LoadAnswers(const TriggerRecord& record) override;
  void BeginExercise() override;
  void SetEditingCommandsEnabled(bool enabled) override;
  void LabSettingsChanged() override;

  // Start-up: the lab's settings read from the library take effect; what could
  // not be used is said once in the standard error box.
  void LoadLabSettings();

  // The scale the program was started at, in per cent (QT_SCALE_FACTOR is made
  // from it before the application object); the menu steps from here.
  void SetScale(int percent);
  int Scale() const;
  // Why the window cannot go to `percent`, for the command's status tip; "" when it can.
  QString ScaleRefusal(int percent) const;
  // Start-up: the largest step up to `percent` that fits the screen, and if it
  // is not `percent`, what is said on the standard error.
  int FittingScale(int percent) const;
  QString FittedScaleNote(int asked, int fitting) const;
  // The window wholly in its screen's room where it fits, its top left where not.
  void PlaceOnScreen();
  // Starts the program again with these arguments (and kResumeVariable set to
  // resumePath unless empty); false when it could not be started. Tests replace it.
  using Restarter = ScaleSwitcher::Restarter;
  void SetRestarter(Restarter restarter);
  // After a restart at another scale: the kept exercise the old program handed
  // over, exactly as it was, without the question. False when there is none to take up.
  bool ResumeAfterRestart(const std::string& handedOver);

  // StageView and WorksheetHost
  void ShowGroupControls(int group, int inputCount) override;
  void HideGroupControls(int group) override;
  void DisableGroupControls(int group) override;
  void SetAcceptButtonVisible(bool visible) override;
  void SetTitlePanelVisible(bool visible) override;
  void RepaintNow() override;
  void ShowInformation(const std::string& text) override;
  void ShowSavedWarning(const Message& warning) override;

 public slots:
  // The Accept button: the open stage is checked, or the edited trigger saved.
  void acceptStage();
  // The commands of the menus (command_set.cpp), by what they do.
  void exportWorksheet();
  void addTrigger();
  void editTrigger();
  void fillFromFullTable();
  void deleteTrigger();
  void changePassword();
  void openLabSettings();
  void enterPassword();
  void stopFilling();
  void quit();
  void chooseSynchronous();
  void chooseAsynchronous();
  void openVariant();
  void showTaskCard();
  void showLarger();
  void showSmaller();
  void showNormalSize();
  void openExample();
  // F1: the help at the page of the open stage.
  void helpForStage();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Enter in an answer field accepts the open stage, as the Accept button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // OnCreate: the worksheet's controls over the client area.
  void FormCreate();
  // Every command follows the state in force.
  void FollowState();
  void OpenChooser(std::uint8_t mode);
  void StepScale(ScaleSwitcher::Step step);
  // Asks whether to save a worksheet the check found something in; true to save.
  bool ConfirmSaving(const EnteredAnswers& entered);
  // Asks whether to export an exercise not yet done; true to export (and for
  // anything else on the worksheet).
  bool ConfirmExportingUnfinished();
  // A question box with Yes and No, No the default; true for Yes.
  bool Ask(const QString& text, const QString& objectName);
  // The title carries whose worksheet it is, whole.
  void UpdateTitle();
  // The student whose exercise is on the worksheet; nobody for an example, the
  // editor or the title page.
  const StudentWork* WorksheetStudent() const;

  ExerciseState& m_state;
  WorksheetSurface* m_client = nullptr;
  DialogOwner m_dialogs;
  StudentSession m_session;
  std::unique_ptr<CommandSet> m_commands;
  std::unique_ptr<AnswerGrid> m_grid;
  std::unique_ptr<ProgressKeeper> m_progress;
  std::unique_ptr<ScaleSwitcher> m_scale;
  StatusMessage* m_status = nullptr;  // made at the first message
  bool m_editorUnlocked = false;
  bool m_framesExplained = false;  // the first box with frames says what they mean
};

}  // namespace quorvane
