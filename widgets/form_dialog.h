#pragma once
// A modal form of the program. Its speed buttons take the focus with Tab; Enter
// presses the focused button, or the form's default one, and Esc its cancel
// button (or closes it, as the close box does).

#include <QDialog>

class QAbstractButton;

namespace quorvane {

class FormDialog : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY(FormDialog)

 public:
  explicit FormDialog(QWidget* parent);

  // cancelButton may be null: Esc then closes the form.
  void SetKeyButtons(QAbstractButton* defaultButton, QAbstractButton* cancelButton);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QAbstractButton* m_defaultButton = nullptr;
  QAbstractButton* m_cancelButton = nullptr;
};

}  // namespace quorvane
