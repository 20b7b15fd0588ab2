#pragma once
// The main window (Form1): the worksheet of the seven stages, its menu and the
// Accept button. It follows ExerciseState through StageView.

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "data/trigger_record.h"
#include "dialogs/worksheet_host.h"
#include "exercise/stage_model.h"
#include "mainwindow/dialog_owner.h"
#include "mainwindow/scale_switcher.h"
#include "mainwindow/student_session.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace quorvane {

class AddTriggerDialog;
class AnswerGrid;
class TriggerChooser;
class PasswordDialog;
class HelpViewer;
class ProgressKeeper;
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
  SaveResult ExportWorksheet(const QString& path) const;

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
  // Starts the program again with these arguments (and kResumeVariable set to
  // resumePath unless empty); false when it could not be started. Tests replace it.
  using Restarter = ScaleSwitcher::Restarter;
  void SetRestarter(Restarter restarter);
  // After a restart at another scale: the kept exercise of the trigger, exactly
  // as it was, without the question. False when there is none to take up.
  bool ResumeAfterRestart(const std::string& storedPath);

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
  void SpeedButton1Click();
  void N2Click();
  void N3Click();
  void N7Click();
  void N8Click();
  void N9Click();
  void N10Click();
  void N11Click();
  void N12Click();
  void N13Click();
  void N14Click();
  void N15Click();
  void N16Click();
  void N17Click();
  void N18Click();
  void N19Click();
  void N20Click();
  void N21Click();
  void N22Click();
  void N23Click();
  void N24Click();
  void N25Click();
  void N29Click();
  void N26Click();
  void N27Click();
  void N28Click();
  // F1: the help at the page of the open stage.
  void HelpForStage();
  void RS1Click();
  void CT1Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Enter in an answer field accepts the open stage, as the Accept button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateMenu();
  void OpenChooser(std::uint8_t mode);
  void OpenHelpTopic(const QString& topic, int page = 0);
  void StepScale(ScaleSwitcher::Step step);
  void UpdateScaleCommands();
  // Asks whether to save a worksheet the check found something in; true to save.
  bool ConfirmSaving(const EnteredAnswers& entered);
  // N24 acts only while a trigger is being authored or edited.
  void UpdateFillCommand();
  // N11 follows the editor's lock when the lab disables the examples.
  void UpdateExamplesCommand();
  // N25 follows the lab's variants; N29 acts while a variant is worked.
  void UpdateVariantCommands();
  // The title carries whose worksheet it is, whole.
  void UpdateTitle();

  ExerciseState& m_state;
  WorksheetSurface* m_client = nullptr;
  DialogOwner m_dialogs;
  StudentSession m_session;

  std::unique_ptr<AnswerGrid> m_grid;
  QString m_exportFileName = QStringLiteral("*.jpg");
  std::unique_ptr<ProgressKeeper> m_progress;

  std::array<QAction*, 5> m_editingCommands{};  // N16, N18, N19, N22, N23
  QAction* m_fillCommand = nullptr;             // N24
  QAction* m_examplesCommand = nullptr;         // N11
  QAction* m_variantCommand = nullptr;          // N25
  QAction* m_cardCommand = nullptr;             // N29
  bool m_editorUnlocked = false;
  bool m_framesExplained = false;  // the first box with frames says what they mean

  std::unique_ptr<ScaleSwitcher> m_scale;
  std::array<QAction*, 3> m_scaleCommands{};  // N26, N27, N28
};

}  // namespace quorvane
