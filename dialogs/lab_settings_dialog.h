#pragma once
// The lab's settings (Form6): the three choices of lab.ini in the library root.
// "Сохранить" writes the file and the choices take effect at once; a library
// folder that may not be written keeps the file and the settings as they were.

#include <array>

#include "exercise/stage_model.h"
#include "widgets/form_dialog.h"

class QCheckBox;

namespace quorvane {

class WorksheetHost;

class LabSettingsDialog : public FormDialog {
  Q_OBJECT
  Q_DISABLE_COPY(LabSettingsDialog)

 public:
  LabSettingsDialog(ExerciseState& state, WorksheetHost& main);

 public slots:
  void SpeedButton1Click();
  void SpeedButton2Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();

  ExerciseState& m_state;
  WorksheetHost& m_main;
  // AcceptEquivalentAnswers, ShowWrongCells, ExamplesEnabled, ExplainMistakes.
  std::array<QCheckBox*, kLabSettingCount> m_boxes{};
  bool m_placed = false;
};

}  // namespace quorvane
