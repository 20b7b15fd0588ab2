#include "dialogs/password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include "dialogs/worksheet_host.h"
#include "widgets/cp1251.h"
#include "widgets/cp1251_validator.h"
#include "widgets/error_box.h"

namespace quorvane {

PasswordDialog::PasswordDialog(ExerciseState& state, EditorPasswordStore& store,
                               WorksheetHost& main)
    : FormDialog(main.HostWindow(), FormPlacement::CentredOverParent()),
      m_state(state),
      m_store(store),
      m_main(main) {
  setObjectName(QStringLiteral("Form4"));
  // Wide enough for the whole caption "Идентификация пользователя" beside a
  // title bar's buttons.
  resize(360, 98);

  auto* label = new QLabel(QStringLiteral("&Пароль:"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setGeometry(61, 18, 56, 17);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("Edit1"));
  m_edit->setGeometry(121, 16, 177, 21);
  label->setBuddy(m_edit);
  m_edit->setEchoMode(QLineEdit::Password);
  m_edit->setAccessibleName(QStringLiteral("Пароль редактора"));
  m_validator = new Cp1251Validator(this);

  MakeKeyButtons({QStringLiteral("Ввести"), QStringLiteral(":/glyphs/key.svg"), {67, 48, 105, 33}},
                 &PasswordDialog::EnterPassword,
                 FormButton{QStringLiteral("Отказаться"),
                            QStringLiteral(":/glyphs/decline.svg"),
                            {187, 48, 105, 33}});

  FormCreate();
}

void PasswordDialog::FormCreate() { m_store.LoadEditorPassword(); }

void PasswordDialog::showEvent(QShowEvent* event) {
  FormDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void PasswordDialog::FormShow() {
  const bool changing = m_state.PasswordMode != 0;
  setWindowTitle(changing ? QStringLiteral("Изменение пароля")
                          : QStringLiteral("Идентификация пользователя"));
  // A new password is stored as Windows-1251 bytes, so what the code page cannot
  // hold is refused as it is typed. An entry to check is taken as typed: such a
  // character simply matches no password.
  m_edit->setValidator(changing ? m_validator : nullptr);
  m_edit->clear();
  m_edit->setFocus();
}

void PasswordDialog::EnterPassword() {
  const std::optional<std::string> entry = ToCp1251(m_edit->text());
  if (m_state.PasswordMode == 0) {
    m_main.SetEditingCommandsEnabled(entry && m_store.VerifyEditorPassword(*entry));
    accept();
    return;
  }
  if (!entry) return;
  // An empty password would unlock nothing; the dialog stays open for another.
  if (entry->empty()) {
    ShowStandardErrorBox(QStringLiteral("Пароль не может быть пустым"), this);
    return;
  }
  // A password that cannot be written leaves the dialog open to try again or decline.
  SaveResult saved;
  if (!RunCommand(this, [&] { saved = m_store.ChangeEditorPassword(*entry); })) return;
  ShowSaveWarning(saved.warning, this);
  accept();
}

}  // namespace quorvane
