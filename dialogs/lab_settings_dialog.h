#pragma once
// The lab's settings (Form6): the choices of lab.ini in the library root, the
// individual variants among them.
// A lab without variants yet is offered the kind with the largest pool.
// "Сохранить" writes the file and the choices take effect at once; a library
// folder that may not be written keeps the file and the settings as they were.

#include <array>

#include "exercise/stage_model.h"

class QToolButton;
#include "widgets/form_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quorvane {

class WorksheetHost;

class LabSettingsDialog : public FormDialog {
  Q_OBJECT
  Q_DISABLE_COPY(LabSettingsDialog)

 public:
  LabSettingsDialog(ExerciseState& state, WorksheetHost& main);

 public slots:
  // "Сохранить": writes the changed choices to lab.ini and puts them in force.
  void SaveSettings();
  // "Новый ключ": 16 random hex digits.
  void MakeNewKey();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  // The input counts the group allows, the pool's size, what is enabled.
  void UpdateVariantControls();
  VariantSettings ChosenVariants() const;

  ExerciseState& m_state;
  WorksheetHost& m_main;
  // By key: the box of each key that has one (the variants' switch among them).
  std::array<QCheckBox*, kLabKeyCount> m_boxes{};
  QCheckBox* m_variantsBox = nullptr;
  QRadioButton* m_syncButton = nullptr;
  QRadioButton* m_asyncButton = nullptr;
  QComboBox* m_inputsBox = nullptr;
  QLineEdit* m_keyEdit = nullptr;
  QToolButton* m_newKeyButton = nullptr;
  QLabel* m_poolLabel = nullptr;
  QLabel* m_problemLabel = nullptr;
  // Beside the pool's size when it is smaller than a group of students.
  QLabel* m_fewLabel = nullptr;
};

}  // namespace quorvane
