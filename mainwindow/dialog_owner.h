#pragma once
// The dialogs the main window opens. The other windows are made by main(),
// which hands them over made or as makers; the lab settings and the export's
// save dialog are made here. Each is made when first asked for, so that
// start-up does not lay out what it does not show.

#include <functional>

class QWidget;

namespace quorvane {

class AddTriggerDialog;
class ExerciseState;
class ExportDialog;
class HelpViewer;
class LabSettingsDialog;
class PasswordDialog;
class TriggerChooser;
class WorksheetHost;

class DialogOwner {
 public:
  // host: the window the dialogs work on and are modal over.
  DialogOwner(ExerciseState& state, WorksheetHost& host);
  DialogOwner(const DialogOwner&) = delete;
  DialogOwner& operator=(const DialogOwner&) = delete;

  void Attach(AddTriggerDialog* add, TriggerChooser* chooser, PasswordDialog* password,
              HelpViewer* help);
  // Each maker is called once, at the first call that asks for its dialog.
  void Attach(std::function<AddTriggerDialog*()> makeAdd,
              std::function<TriggerChooser*()> makeChooser,
              std::function<PasswordDialog*()> makePassword, std::function<HelpViewer*()> makeHelp);

  // The dialogs, made now if they are made on first use (nullptr when none is attached).
  AddTriggerDialog* AddDialog();
  TriggerChooser* Chooser();
  PasswordDialog* Password();
  HelpViewer* Help();
  // The help window if it has been made; never makes it.
  const HelpViewer* HelpIfMade() const { return m_help; }

  LabSettingsDialog& LabSettings();
  ExportDialog& Export();

 private:
  ExerciseState& m_state;
  WorksheetHost& m_host;
  AddTriggerDialog* m_addDialog = nullptr;
  TriggerChooser* m_chooser = nullptr;
  PasswordDialog* m_passwordDialog = nullptr;
  HelpViewer* m_help = nullptr;
  std::function<AddTriggerDialog*()> m_makeAdd;
  std::function<TriggerChooser*()> m_makeChooser;
  std::function<PasswordDialog*()> m_makePassword;
  std::function<HelpViewer*()> m_makeHelp;
  LabSettingsDialog* m_labSettings = nullptr;
  ExportDialog* m_export = nullptr;
};

}  // namespace quorvane
