#include "dialogs/lab_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

#include "analysis/variants.h"
#include "data/lab_settings.h"
#include "dialogs/worksheet_host.h"
#include "widgets/error_box.h"
#include "widgets/glyphs.h"
#include "widgets/interface_language.h"

namespace quorvane {

namespace {

// The boxes in the order of m_boxes, each with the setting it shows.
struct SettingBox {
  const char* caption;
  bool LabSettings::*field;
};
const SettingBox kSettingBoxes[kLabSettingCount] = {
    {"Засчитывать ответы, верные по смыслу", &LabSettings::AcceptEquivalentAnswers},
    {"Показывать студенту ошибочные ячейки", &LabSettings::ShowWrongCells},
    {"Разрешить «Пример триггеров»", &LabSettings::ExamplesEnabled},
    {"Объяснять ошибки", &LabSettings::ExplainMistakes},
    {"Спрашивать фамилию и группу студента", &LabSettings::AskStudentName},
};
constexpr int kBoxCount = int(kLabSettingCount);

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect frame) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(frame);
  return label;
}

}  // namespace

LabSettingsDialog::LabSettingsDialog(ExerciseState& state, WorksheetHost& main)
    : FormDialog(main.HostWindow(), FormPlacement::CentredOnScreen()),
      m_state(state),
      m_main(main) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("Настройки лаборатории"));
  resize(345, 329);

  for (int k = 0; k < kBoxCount; ++k) {
    auto* box = new QCheckBox(QString::fromUtf8(kSettingBoxes[k].caption), this);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
    box->setGeometry(20, 14 + 24 * k, 315, 17);
    m_boxes[k] = box;
  }
  m_variantsBox = new QCheckBox(QStringLiteral("Выдавать индивидуальные варианты"), this);
  m_variantsBox->setObjectName(QStringLiteral("CheckBox6"));
  m_variantsBox->setGeometry(20, 142, 315, 17);
  m_syncButton = new QRadioButton(QStringLiteral("Синхронные"), this);
  m_syncButton->setObjectName(QStringLiteral("RadioButton1"));
  m_syncButton->setGeometry(40, 166, 110, 17);
  m_asyncButton = new QRadioButton(QStringLiteral("Асинхронные"), this);
  m_asyncButton->setObjectName(QStringLiteral("RadioButton2"));
  m_asyncButton->setGeometry(160, 166, 120, 17);
  QLabel* inputs =
      MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Входов:"), {40, 192, 60, 17});
  m_inputsBox = new QComboBox(this);
  m_inputsBox->setObjectName(QStringLiteral("ComboBox1"));
  m_inputsBox->setGeometry(104, 190, 49, 21);
  inputs->setBuddy(m_inputsBox);
  QLabel* key =
      MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Ключ:"), {40, 220, 60, 17});
  m_keyEdit = new QLineEdit(this);
  m_keyEdit->setObjectName(QStringLiteral("Edit1"));
  m_keyEdit->setGeometry(104, 218, 125, 21);
  m_keyEdit->setMaxLength(int(kMaxVariantKeyBytes));
  key->setBuddy(m_keyEdit);
  m_newKeyButton =
      MakeSpeedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Новый ключ"),
                      QStringLiteral(":/glyphs/key.svg"), 236, 212, 99, 33);
  m_poolLabel = MakeLabel(this, QStringLiteral("Label3"), QString(), {40, 246, 295, 17});
  m_problemLabel = MakeLabel(this, QStringLiteral("Label4"), QString(), {20, 266, 315, 17});
  QPalette red = m_problemLabel->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  m_problemLabel->setPalette(red);

  MakeKeyButtons(
      {QStringLiteral("Сохранить"), QStringLiteral(":/glyphs/accept.svg"), {60, 286, 105, 33}},
      &LabSettingsDialog::SaveSettings,
      FormButton{
          QStringLiteral("Отмена"), QStringLiteral(":/glyphs/decline.svg"), {180, 286, 105, 33}});
  connect(m_newKeyButton, &QToolButton::clicked, this, &LabSettingsDialog::MakeNewKey);
  // What was said about the key goes once the key changes.
  connect(m_keyEdit, &QLineEdit::textChanged, m_problemLabel, &QLabel::clear);
  connect(m_variantsBox, &QCheckBox::toggled, this, &LabSettingsDialog::UpdateVariantControls);
  connect(m_syncButton, &QRadioButton::toggled, this, &LabSettingsDialog::UpdateVariantControls);
  connect(m_inputsBox, &QComboBox::currentIndexChanged, this,
          &LabSettingsDialog::UpdateVariantControls);
}

void LabSettingsDialog::showEvent(QShowEvent* event) {
  FormDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Each opening shows the settings in force, not what was ticked and cancelled.
void LabSettingsDialog::FormShow() {
  for (int k = 0; k < kBoxCount; ++k)
    m_boxes[k]->setChecked(m_state.Settings.*kSettingBoxes[k].field);
  const VariantSettings& variants = m_state.Settings.Variants;
  const QSignalBlocker blockBox(m_variantsBox), blockSync(m_syncButton), blockInputs(m_inputsBox);
  m_variantsBox->setChecked(variants.Enabled);
  (variants.Synchronous ? m_syncButton : m_asyncButton)->setChecked(true);
  m_inputsBox->clear();
  m_inputsBox->addItem(QString::number(variants.Inputs));
  m_keyEdit->setText(QString::fromUtf8(variants.Key));
  m_problemLabel->clear();
  UpdateVariantControls();
}

void LabSettingsDialog::UpdateVariantControls() {
  const bool sync = m_syncButton->isChecked();
  const int chosen = m_inputsBox->currentText().toInt();
  {
    // A synchronous kind has the clock and at least one data input.
    const QSignalBlocker block(m_inputsBox);
    m_inputsBox->clear();
    for (int n = sync ? 2 : 1; n <= 3; ++n) m_inputsBox->addItem(QString::number(n));
    const int index = m_inputsBox->findText(QString::number(chosen));
    m_inputsBox->setCurrentIndex(index >= 0 ? index : m_inputsBox->count() - 1);
  }
  const bool on = m_variantsBox->isChecked();
  for (QWidget* control : std::initializer_list<QWidget*>{m_syncButton, m_asyncButton, m_inputsBox,
                                                          m_keyEdit, m_newKeyButton})
    control->setEnabled(on);
  const VariantKind kind{sync, m_inputsBox->currentText().toInt()};
  m_poolLabel->setText(QStringLiteral("Различных вариантов: %1").arg(PoolSize(kind)));
  m_poolLabel->setEnabled(on);
}

VariantSettings LabSettingsDialog::ChosenVariants() const {
  VariantSettings chosen;
  chosen.Enabled = m_variantsBox->isChecked();
  chosen.Synchronous = m_syncButton->isChecked();
  chosen.Inputs = m_inputsBox->currentText().toInt();
  chosen.Key = m_keyEdit->text().toUtf8().toStdString();
  return chosen;
}

void LabSettingsDialog::MakeNewKey() {
  m_keyEdit->setText(QString::fromStdString(NewVariantKey()));
}

void LabSettingsDialog::SaveSettings() {
  // Only what the teacher changed here is written: a change made meanwhile
  // elsewhere (another machine, the workbench) to another key is kept.
  LabSettingChanges changes;
  for (int k = 0; k < kBoxCount; ++k)
    if (m_boxes[k]->isChecked() != m_state.Settings.*kSettingBoxes[k].field)
      changes[std::size_t(k)] = m_boxes[k]->isChecked();
  const VariantSettings variants = ChosenVariants(), before = m_state.Settings.Variants;
  // A key is needed to switch variants on, and kept when they go off.
  const bool keyGiven = !variants.Key.empty();
  if (variants.Enabled || keyGiven) {
    const Message problem = VariantSettingsProblem(variants.Synchronous ? "SYNC" : "ASYNC",
                                                   std::to_string(variants.Inputs), variants.Key);
    if (!problem.empty()) {
      m_problemLabel->setText(variants.Key.empty() ? QStringLiteral("Введите ключ вариантов.")
                                                   : MessageText(problem));
      return;
    }
  }
  VariantSettingChanges variantChanges;
  if (variants.Enabled != before.Enabled) variantChanges.Enabled = variants.Enabled;
  if (keyGiven) {
    if (variants.Synchronous != before.Synchronous || variants.Key != before.Key)
      variantChanges.Synchronous = variants.Synchronous;
    if (variants.Inputs != before.Inputs || variants.Key != before.Key)
      variantChanges.Inputs = variants.Inputs;
    if (variants.Key != before.Key) variantChanges.Key = variants.Key;
  }
  // A folder the teacher may not write (the students' read-only share) keeps
  // the dialog open, the file and the settings in force as they were.
  SaveResult saved;
  if (!RunCommand(
          this, [&] { saved = WriteLabSettings(m_state.LibraryRoot(), changes, variantChanges); }))
    return;
  ShowSaveWarning(saved.warning, this);
  LabSettings chosen = m_state.Settings;
  for (int k = 0; k < kBoxCount; ++k) chosen.*kSettingBoxes[k].field = m_boxes[k]->isChecked();
  chosen.Variants = variants;
  const LabSettingsReading now = ReadLabSettings(m_state.LibraryRoot());
  m_state.Settings = now.problem.empty() ? now.settings : chosen;
  m_main.LabSettingsChanged();
  accept();
}

}  // namespace quorvane
