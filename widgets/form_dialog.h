#pragma once
// A modal form of the program: a dialog of speed buttons, which take no focus,
// so it has neither a default nor a cancel key and only a click acts.

#include <QDialog>

namespace quorvane {

class FormDialog : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY(FormDialog)

 public:
  explicit FormDialog(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quorvane
