#include "dialogs/lab_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <optional>

#include "analysis/variants.h"
#include "data/lab_settings.h"
#include "dialogs/worksheet_host.h"
#include "widgets/error_box.h"
#include "widgets/glyphs.h"
#include "widgets/interface_language.h"

namespace quorvane {

namespace {

// The check boxes stand in a column, a key of lab.ini each in the table's
// order, a gap before each group after the first; the variants' controls
// follow the last box, and the buttons them.
constexpr int kBoxLeft = 20, kBoxTop = 14, kBoxPitch = 24, kBoxWidth = 315, kBoxHeight = 17;
constexpr int kGroupGap = 8;

// The top of each key's box, a key without one left at 0, and of the last box.
struct BoxLayout {
  std::array<int, kLabKeyCount> tops{};
  int last = 0;
};

BoxLayout LayOutBoxes() {
  BoxLayout layout;
  int top = kBoxTop - kBoxPitch;
  std::optional<LabSection> section;
  for (const LabSettingKey& entry : kLabSettingKeys) {
    if (!entry.box) continue;
    top += kBoxPitch + (section && entry.section != *section ? kGroupGap : 0);
    section = entry.section;
    layout.tops[std::size_t(entry.key)] = layout.last = top;
  }
  return layout;
}

// A student group is about this large: a smaller pool gives some students the
// same trigger.
constexpr int kFewVariants = 30;

VariantKind LargestPoolKind() {
  VariantKind largest{true, 2};
  for (const bool synchronous : {true, false})
    for (int inputs = synchronous ? 2 : 1; inputs <= 3; ++inputs)
      if (const VariantKind kind{synchronous, inputs}; PoolSize(kind) > PoolSize(largest))
        largest = kind;
  return largest;
}

// What a key's box shows of the settings.
bool& Flag(LabSettings& settings, LabKey key) {
  return *std::get<bool*>(KeyOf(key).field(settings));
}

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
  const BoxLayout boxes = LayOutBoxes();
  // The variants' controls and the buttons are placed from the last box's top.
  const int below = boxes.last;
  resize(345, below + 221);

  for (const LabSettingKey& entry : kLabSettingKeys) {
    if (!entry.box) continue;
    auto* box = new QCheckBox(QString::fromUtf8(entry.label), this);
    box->setObjectName(QString::fromLatin1(entry.box));
    box->setGeometry(kBoxLeft, boxes.tops[std::size_t(entry.key)], kBoxWidth, kBoxHeight);
    m_boxes[std::size_t(entry.key)] = box;
  }
  m_variantsBox = m_boxes[std::size_t(LabKey::VariantsEnabled)];
  m_syncButton = new QRadioButton(QStringLiteral("Синхронные"), this);
  m_syncButton->setObjectName(QStringLiteral("RadioButton1"));
  m_syncButton->setGeometry(40, below + 24, 110, 17);
  m_asyncButton = new QRadioButton(QStringLiteral("Асинхронные"), this);
  m_asyncButton->setObjectName(QStringLiteral("RadioButton2"));
  m_asyncButton->setGeometry(160, below + 24, 120, 17);
  QLabel* inputs =
      MakeLabel(this, QStringLiteral("Label1"),
                QString::fromUtf8(KeyOf(LabKey::VariantsInputs).label), {40, below + 50, 60, 17});
  m_inputsBox = new QComboBox(this);
  m_inputsBox->setObjectName(QStringLiteral("ComboBox1"));
  m_inputsBox->setGeometry(104, below + 48, 49, 21);
  inputs->setBuddy(m_inputsBox);
  QLabel* key =
      MakeLabel(this, QStringLiteral("Label2"), QString::fromUtf8(KeyOf(LabKey::VariantsKey).label),
                {40, below + 78, 60, 17});
  m_keyEdit = new QLineEdit(this);
  m_keyEdit->setObjectName(QStringLiteral("Edit1"));
  m_keyEdit->setGeometry(104, below + 76, 125, 21);
  m_keyEdit->setMaxLength(int(kMaxVariantKeyBytes));
  key->setBuddy(m_keyEdit);
  m_newKeyButton =
      MakeSpeedButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("Новый ключ"),
                      QStringLiteral(":/glyphs/key.svg"), 236, below + 70, 99, 33);
  m_poolLabel = MakeLabel(this, QStringLiteral("Label3"), QString(), {40, below + 104, 295, 17});
  m_problemLabel = MakeLabel(this, QStringLiteral("Label4"), QString(), {20, below + 158, 315, 17});
  m_fewLabel = MakeLabel(this, QStringLiteral("Label5"), QString(), {40, below + 122, 295, 32});
  m_fewLabel->setWordWrap(true);
  m_fewLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette red = m_problemLabel->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  m_problemLabel->setPalette(red);

  MakeKeyButtons({QStringLiteral("Сохранить"),
                  QStringLiteral(":/glyphs/accept.svg"),
                  {60, below + 178, 105, 33}},
                 &LabSettingsDialog::SaveSettings,
                 FormButton{QStringLiteral("Отмена"),
                            QStringLiteral(":/glyphs/decline.svg"),
                            {180, below + 178, 105, 33}});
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
  const QSignalBlocker blockBox(m_variantsBox), blockSync(m_syncButton), blockInputs(m_inputsBox);
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (QCheckBox* box = m_boxes[std::size_t(entry.key)])
      box->setChecked(Flag(m_state.Settings, entry.key));
  const VariantSettings& variants = m_state.Settings.Variants;
  // A lab without variants yet is offered the kind with the most of them.
  const VariantKind kind =
      variants.Key.empty() ? LargestPoolKind() : VariantKind{variants.Synchronous, variants.Inputs};
  (kind.synchronous ? m_syncButton : m_asyncButton)->setChecked(true);
  m_inputsBox->clear();
  m_inputsBox->addItem(QString::number(kind.inputCount));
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
  const int pool = PoolSize(kind);
  m_poolLabel->setText(QStringLiteral("Различных вариантов: %1").arg(pool));
  m_poolLabel->setEnabled(on);
  m_fewLabel->setText(
      pool < kFewVariants
          ? QStringLiteral("меньше, чем студентов в группе: номера будут повторяться")
          : QString());
  m_fewLabel->setEnabled(on);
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
  LabSettings chosen = m_state.Settings;
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (QCheckBox* box = m_boxes[std::size_t(entry.key)])
      Flag(chosen, entry.key) = box->isChecked();
  chosen.Variants = ChosenVariants();
  const VariantSettings &variants = chosen.Variants, &before = m_state.Settings.Variants;
  // The boxes' keys, the variants' switch among them.
  LabSettingChanges changes;
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (m_boxes[std::size_t(entry.key)] &&
        Flag(chosen, entry.key) != Flag(m_state.Settings, entry.key))
      changes.Set(entry.key, LabValueText(chosen, entry.key));
  // A key is needed to switch variants on, and kept when they go off.
  const bool keyGiven = !variants.Key.empty();
  if (variants.Enabled || keyGiven) {
    const Message problem =
        VariantSettingsProblem(LabValueText(chosen, LabKey::VariantsGroup),
                               LabValueText(chosen, LabKey::VariantsInputs), variants.Key);
    if (!problem.empty()) {
      m_problemLabel->setText(variants.Key.empty() ? QStringLiteral("Введите ключ вариантов.")
                                                   : MessageText(problem));
      return;
    }
  }
  if (keyGiven) {
    const bool newKey = variants.Key != before.Key;
    if (variants.Synchronous != before.Synchronous || newKey)
      changes.Set(LabKey::VariantsGroup, LabValueText(chosen, LabKey::VariantsGroup));
    if (variants.Inputs != before.Inputs || newKey)
      changes.Set(LabKey::VariantsInputs, LabValueText(chosen, LabKey::VariantsInputs));
    if (newKey) changes.Set(LabKey::VariantsKey, LabValueText(chosen, LabKey::VariantsKey));
  }
  // A folder the teacher may not write (the students' read-only share) keeps
  // the dialog open, the file and the settings in force as they were.
  SaveResult saved;
  if (!RunCommand(this, [&] { saved = WriteLabSettings(m_state.LibraryRoot(), changes); })) return;
  ShowSaveWarning(saved.warning, this);
  const LabSettingsReading now = ReadLabSettings(m_state.LibraryRoot());
  m_state.Settings = now.problem.empty() ? now.settings : chosen;
  m_main.LabSettingsChanged();
  accept();
}

}  // namespace quorvane
