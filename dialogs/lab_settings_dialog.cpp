#include "dialogs/lab_settings_dialog.h"

#include <QCheckBox>
#include <QShowEvent>
#include <QToolButton>

#include "data/lab_settings.h"
#include "dialogs/worksheet_host.h"
#include "widgets/error_box.h"
#include "widgets/glyphs.h"

namespace quorvane {

namespace {

// The boxes in the order of m_boxes, each with the setting it shows.
struct SettingBox {
  const char* caption;
  bool LabSettings::*field;
};
const SettingBox kSettingBoxes[3] = {
    {"Засчитывать ответы, верные по смыслу", &LabSettings::AcceptEquivalentAnswers},
    {"Показывать студенту ошибочные ячейки", &LabSettings::ShowWrongCells},
    {"Разрешить «Пример триггеров»", &LabSettings::ExamplesEnabled},
};

}  // namespace

LabSettingsDialog::LabSettingsDialog(ExerciseState& state, WorksheetHost& main)
    : FormDialog(main.HostWindow()), m_state(state), m_main(main) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("Настройки лаборатории"));
  resize(305, 137);

  for (int k = 0; k < 3; ++k) {
    auto* box = new QCheckBox(QString::fromUtf8(kSettingBoxes[k].caption), this);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
    box->setGeometry(20, 14 + 24 * k, 275, 17);
    m_boxes[k] = box;
  }
  QToolButton* save =
      MakeSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Сохранить"),
                      QStringLiteral(":/glyphs/accept.svg"), 40, 92, 105, 33);
  QToolButton* cancel =
      MakeSpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Отмена"),
                      QStringLiteral(":/glyphs/decline.svg"), 160, 92, 105, 33);
  connect(save, &QToolButton::clicked, this, &LabSettingsDialog::SpeedButton1Click);
  connect(cancel, &QToolButton::clicked, this, &LabSettingsDialog::SpeedButton2Click);
}

void LabSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_placed) {
    CentreOnScreen(this);
    m_placed = true;
  }
  if (!event->spontaneous()) FormShow();
}

// Each opening shows the settings in force, not what was ticked and cancelled.
void LabSettingsDialog::FormShow() {
  for (int k = 0; k < 3; ++k) m_boxes[k]->setChecked(m_state.Settings.*kSettingBoxes[k].field);
}

void LabSettingsDialog::SpeedButton1Click() {
  // Only what the teacher changed here is written: a change made meanwhile
  // elsewhere (another machine, the workbench) to another key is kept.
  LabSettingChanges changes;
  for (int k = 0; k < 3; ++k)
    if (m_boxes[k]->isChecked() != m_state.Settings.*kSettingBoxes[k].field)
      changes[std::size_t(k)] = m_boxes[k]->isChecked();
  // A folder the teacher may not write (the students' read-only share) keeps
  // the dialog open, the file and the settings in force as they were.
  SaveResult saved;
  if (!RunCommand(this, [&] { saved = WriteLabSettings(m_state.LibraryRoot(), changes); })) return;
  ShowSaveWarning(saved.warning, this);
  LabSettings chosen = m_state.Settings;
  for (int k = 0; k < 3; ++k) chosen.*kSettingBoxes[k].field = m_boxes[k]->isChecked();
  const LabSettingsReading now = ReadLabSettings(m_state.LibraryRoot());
  m_state.Settings = now.problem.empty() ? now.settings : chosen;
  m_main.LabSettingsChanged();
  accept();
}

void LabSettingsDialog::SpeedButton2Click() { reject(); }

}  // namespace quorvane
