#pragma once
// The add-trigger dialog (Form2): the name, group and inputs of a new trigger.
// "Далее" heads the CurrentTrigger, allocates its file and turns the main window
// into an empty worksheet for authoring; the next Accept saves it.

#include <array>

#include "exercise/stage_model.h"
#include "widgets/form_dialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace quorvane {

class WorksheetHost;

class AddTriggerDialog : public FormDialog {
  Q_OBJECT
  Q_DISABLE_COPY(AddTriggerDialog)

 public:
  AddTriggerDialog(ExerciseState& state, WorksheetHost& main);

 public slots:
  // "Далее": heads the new trigger and opens its empty worksheet.
  void BeginNewTrigger();
  // Input 3 only with input 2: clearing the second box clears the third, ticking
  // the third ticks the second.
  void DropThirdInputUnlessSecond(bool secondChecked);
  void TakeSecondInputWithThird(bool thirdChecked);
  // Any change of an input's name, deleting included, ticks its box.
  void TakeSecondInput();
  void TakeThirdInput();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();

  ExerciseState& m_state;
  WorksheetHost& m_main;
  QLineEdit* m_nameEdit = nullptr;           // Edit1
  std::array<QLineEdit*, 3> m_inputEdits{};  // Edit2..Edit4
  std::array<QCheckBox*, 3> m_inputBoxes{};  // CheckBox1..CheckBox3
  QRadioButton* m_synchronous = nullptr;     // RadioButton1
  QRadioButton* m_asynchronous = nullptr;    // RadioButton2
};

}  // namespace quorvane
