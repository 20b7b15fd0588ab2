#pragma once
// The password dialog (Form4): entering the editor password unlocks the main
// window's editing commands, a wrong entry locks them; in change mode the entry
// becomes the new password.

#include "data/password_store.h"
#include "exercise/stage_model.h"
#include "widgets/form_dialog.h"

class QLineEdit;

namespace quorvane {

class Cp1251Validator;
class WorksheetHost;

class PasswordDialog : public FormDialog {
  Q_OBJECT
  Q_DISABLE_COPY(PasswordDialog)

 public:
  PasswordDialog(ExerciseState& state, EditorPasswordStore& store, WorksheetHost& main);

 public slots:
  // "Ввести": checks the entry, or in change mode stores it as the new password.
  void EnterPassword();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormShow();

  ExerciseState& m_state;
  EditorPasswordStore& m_store;
  WorksheetHost& m_main;
  QLineEdit* m_edit = nullptr;
  Cp1251Validator* m_validator = nullptr;
};

}  // namespace quorvane
