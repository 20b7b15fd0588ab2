/*
 * Hands out dialogs through cached pointers: an accessor makes its dialog on the first call and
 * returns the same object afterwards. Four dialogs come from factories given to Attach, and until
 * then their accessors return nullptr; the settings and export dialogs are built here and need no
 * Attach.
 */
#include "mainwindow/dialog_owner.h"

#include "dialogs/lab_settings_dialog.h"
#include "dialogs/worksheet_host.h"
#include "mainwindow/export_dialog.h"

namespace quorvane {

namespace {

// A dialog made at the first call that needs it.
template <typename Dialog>
Dialog* MadeOnce(Dialog*& made, const std::function<Dialog*()>& make) {
  // A factory that returns nullptr leaves the cache empty, so the next call tries again; an empty
  // std::function would throw if called.
  if (!made && make) made = make();
  return made;
}

}  // namespace

DialogOwner::DialogOwner(ExerciseState& state, WorksheetHost& host)
    : m_state(state), m_host(host) {}

void DialogOwner::Attach(AddTriggerDialog* add, TriggerChooser* chooser, PasswordDialog* password,
                         HelpViewer* help) {
  // This overload clears the cached pointers, so m_help must be set after it.
  Attach([add] { return add; }, [chooser] { return chooser; }, [password] { return password; },
         [help] { return help; });
  // Made already: the active window may be the help window before any command opens it.
  m_help = help;
}

void DialogOwner::Attach(std::function<AddTriggerDialog*()> makeAdd,
                         std::function<TriggerChooser*()> makeChooser,
                         std::function<PasswordDialog*()> makePassword,
                         std::function<HelpViewer*()> makeHelp) {
  // Forgotten, not deleted: after a second Attach the accessors run the new factories instead of
  // returning earlier dialogs.
  m_addDialog = nullptr;
  m_chooser = nullptr;
  m_passwordDialog = nullptr;
  m_help = nullptr;
  m_makeAdd = std::move(makeAdd);
  m_makeChooser = std::move(makeChooser);
  m_makePassword = std::move(makePassword);
  m_makeHelp = std::move(makeHelp);
}

AddTriggerDialog* DialogOwner::AddDialog() { return MadeOnce(m_addDialog, m_makeAdd); }
TriggerChooser* DialogOwner::Chooser() { return MadeOnce(m_chooser, m_makeChooser); }
PasswordDialog* DialogOwner::Password() { return MadeOnce(m_passwordDialog, m_makePassword); }
HelpViewer* DialogOwner::Help() { return MadeOnce(m_help, m_makeHelp); }

LabSettingsDialog& DialogOwner::LabSettings() {
  if (!m_labSettings) m_labSettings = new LabSettingsDialog(m_state, m_host);
  return *m_labSettings;
}

ExportDialog& DialogOwner::Export() {
  // The host is asked for its window only when the dialog is made, not during construction.
  if (!m_export) m_export = new ExportDialog(m_host.HostWindow());
  return *m_export;
}

}  // namespace quorvane
