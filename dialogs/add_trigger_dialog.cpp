#include "dialogs/add_trigger_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>

#include "data/trigger_library.h"
#include "dialogs/worksheet_host.h"
#include "widgets/cp1251.h"
#include "widgets/cp1251_validator.h"
#include "widgets/error_box.h"

namespace quorvane {

namespace {

// The face is silver; the labels, check boxes and radio buttons keep the
// button-face colour of the system on it.
void PaintButtonFace(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// room: the width up to the next control. The stand-in font runs a little wider
// than the one the layout was drawn for: a label that would run under its edit box
// takes a smaller size of the font instead (a cut word would be worse still).
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                  int room) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  while (label->sizeHint().width() > room && font.pixelSize() > 9) {
    font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
  }
  geometry.setWidth(std::max(geometry.width(), std::min(room, label->sizeHint().width())));
  label->setGeometry(geometry);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect geometry,
                    Cp1251Validator* validator) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  edit->setValidator(validator);
  return edit;
}

template <typename Button>
Button* MakeButton(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
  auto* button = new Button(text, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  PaintButtonFace(button);
  return button;
}

// Every character was refused unless Windows-1251 holds it.
std::string Bytes(const QLineEdit* edit) { return ToCp1251(edit->text()).value_or(std::string()); }

}  // namespace

AddTriggerDialog::AddTriggerDialog(ExerciseState& state, WorksheetHost& main)
    : FormDialog(main.HostWindow(), FormPlacement::CentredOnScreen()),
      m_state(state),
      m_main(main) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Добавить триггер"));
  resize(232, 196);
  QPalette face = palette();
  face.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(face);
  setAutoFillBackground(true);

  auto* validator = new Cp1251Validator(this);
  QLabel* nameLabel = MakeLabel(this, QStringLiteral("Label1"),
                                QStringLiteral("Название триггера:"), QRect(8, 8, 101, 13), 111);
  PaintButtonFace(nameLabel);
  PaintButtonFace(MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Добавить в группу:"),
                            QRect(11, 32, 98, 13), 108));
  MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Вход1"), QRect(79, 73, 30, 13), 40);

  // Created in tab order.
  m_nameEdit = MakeEdit(this, QStringLiteral("Edit1"), QRect(120, 8, 97, 21), validator);
  m_nameEdit->setAccessibleName(QStringLiteral("Название триггера"));
  nameLabel->setBuddy(m_nameEdit);
  m_inputBoxes[0] =
      MakeButton<QCheckBox>(this, QStringLiteral("CheckBox1"), QString(), QRect(61, 72, 18, 17));
  // Its caption is the label beside it, which a screen reader does not join to it.
  m_inputBoxes[0]->setAccessibleName(QStringLiteral("Вход1"));
  m_inputBoxes[0]->setChecked(true);
  m_inputBoxes[0]->setEnabled(false);
  m_inputBoxes[1] = MakeButton<QCheckBox>(this, QStringLiteral("CheckBox2"),
                                          QStringLiteral("Вход2"), QRect(61, 96, 57, 17));
  m_inputBoxes[2] = MakeButton<QCheckBox>(this, QStringLiteral("CheckBox3"),
                                          QStringLiteral("Вход3"), QRect(61, 120, 57, 17));
  for (int i = 0; i < 3; ++i) {
    m_inputEdits[i] = MakeEdit(this, QStringLiteral("Edit%1").arg(i + 2),
                               QRect(120, 70 + 24 * i, 49, 21), validator);
    m_inputEdits[i]->setAccessibleName(QStringLiteral("Имя входа %1").arg(i + 1));
  }
  m_synchronous = MakeButton<QRadioButton>(this, QStringLiteral("RadioButton1"),
                                           QStringLiteral("Синхронный"), QRect(120, 32, 97, 17));
  m_synchronous->setChecked(true);
  m_asynchronous = MakeButton<QRadioButton>(this, QStringLiteral("RadioButton2"),
                                            QStringLiteral("Асинхронный"), QRect(120, 48, 97, 17));
  MakeKeyButtons({QStringLiteral("Далее"), QStringLiteral(":/glyphs/next.svg"), {71, 149, 89, 33}},
                 &AddTriggerDialog::BeginNewTrigger);

  QWidget* order[] = {m_nameEdit,      m_inputBoxes[0], m_inputBoxes[1],
                      m_inputBoxes[2], m_inputEdits[0], m_inputEdits[1],
                      m_inputEdits[2], m_synchronous,   m_asynchronous};
  for (std::size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

  // The rules hold however a box or an edit changes, by the user or by another rule,
  // so they follow the state signals rather than clicks.
  connect(m_inputBoxes[1], &QCheckBox::toggled, this,
          &AddTriggerDialog::DropThirdInputUnlessSecond);
  connect(m_inputBoxes[2], &QCheckBox::toggled, this, &AddTriggerDialog::TakeSecondInputWithThird);
  connect(m_inputEdits[1], &QLineEdit::textChanged, this, &AddTriggerDialog::TakeSecondInput);
  connect(m_inputEdits[2], &QLineEdit::textChanged, this, &AddTriggerDialog::TakeThirdInput);
}

void AddTriggerDialog::TakeSecondInputWithThird(bool thirdChecked) {
  if (thirdChecked) m_inputBoxes[1]->setChecked(true);
}

void AddTriggerDialog::DropThirdInputUnlessSecond(bool secondChecked) {
  if (!secondChecked) m_inputBoxes[2]->setChecked(false);
}

void AddTriggerDialog::TakeSecondInput() { m_inputBoxes[1]->setChecked(true); }

void AddTriggerDialog::TakeThirdInput() { m_inputBoxes[2]->setChecked(true); }

void AddTriggerDialog::showEvent(QShowEvent* event) {
  FormDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void AddTriggerDialog::FormShow() {
  m_nameEdit->clear();
  for (QLineEdit* edit : m_inputEdits) edit->clear();
  // Emptying Edit3 and Edit4 may have ticked their boxes on the way.
  m_inputBoxes[1]->setChecked(false);
  m_nameEdit->setFocus();
}

void AddTriggerDialog::BeginNewTrigger() {
  if (m_nameEdit->text().isEmpty()) {
    reject();
    return;
  }
  const bool synchronous = m_synchronous->isChecked();
  const bool done = RunCommand(this, [&] {
    // Allocated first, so a folder that cannot be read leaves the trigger as it was.
    const std::string path =
        NextFreeTriggerPath(m_state.LibraryRoot(), synchronous ? kSyncFolder : kAsyncFolder);
    TriggerRecord& record = m_state.CurrentTrigger;
    record.Name.Assign(Bytes(m_nameEdit));
    record.IsSynchronous = synchronous ? 1 : 0;
    for (int i = 0; i < 3; ++i) record.InputNames[i].Assign(Bytes(m_inputEdits[i]));
    record.InputCount = m_inputBoxes[2]->isChecked() ? 3 : m_inputBoxes[1]->isChecked() ? 2 : 1;
    record.FilePath.Assign(path);
    m_state.CurrentRecordHash.clear();  // no file has held this record yet
  });
  if (!done) return;
  m_main.ClearAnswers();
  m_state.ShowAllForEditing();
  m_state.EditingRecord = true;
  m_state.EditingNewTrigger = true;
  m_main.RepaintNow();
  accept();
}

}  // namespace quorvane
