/*
 * Runs the entry form a student fills in before an exercise starts. Prepare sets the form up for
 * one showing and must come before it, because it decides whether the number is asked.
 * StartVariant then passes the typed texts to EntryProblem and either shows the first problem and
 * stays open, or stores the entries, remembers the group and accepts. The getters give what the
 * last accepted start stored, so they are to be read only after acceptance.
 */
#include "dialogs/variant_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QShowEvent>
#include <algorithm>

#include "widgets/cp1251.h"

namespace quorvane {

namespace {

constexpr int kMaxEntry = 255;  // what a record's text could hold
// A lab's students share its computers and their groups: the group is
// remembered, the name never (what earlier runs kept of one goes at a start).
const char* const kNameKey = "Student/Name";
// Read by Prepare and written by StartVariant, so both must use the same key.
const char* const kGroupKey = "Student/Group";

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect frame) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(frame);
  return label;
}

// The limit counts UTF-16 units; Windows-1251 takes one byte per character, so a text that passes
// EntryProblem also fits in 255 bytes.
QLineEdit* MakeEntry(QWidget* parent, const QString& name, QRect frame, QLabel* label) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(frame);
  edit->setMaxLength(kMaxEntry);
  label->setBuddy(edit);
  return edit;
}

// The first character the code page cannot hold, or a null QChar.
QString FirstOutsideCp1251(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is taken as one character, so the message can show it whole instead of half
    // of it. With a letter followed by an emoji, i = 1 gives length 2, and i then moves on to 3,
    // past both halves.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    if (!ToCp1251(character)) return character;
    i += length - 1;
  }
  return QString();
}

}  // namespace

VariantDialog::VariantDialog(QWidget* parent)
    : FormDialog(parent, FormPlacement::CentredOnScreen()) {
  setObjectName(QStringLiteral("Form7"));
  setWindowTitle(QStringLiteral("Индивидуальный вариант"));
  resize(329, 211);

  QLabel* nameLabel = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Фамилия и имя:"),
                                {16, 18, 110, 17});
  m_nameEdit = MakeEntry(this, QStringLiteral("Edit1"), {128, 16, 185, 21}, nameLabel);
  QLabel* groupLabel =
      MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Группа:"), {16, 46, 110, 17});
  m_groupEdit = MakeEntry(this, QStringLiteral("Edit2"), {128, 44, 185, 21}, groupLabel);
  m_numberLabel = MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Номер варианта:"),
                            {16, 74, 110, 17});
  m_numberEdit = MakeEntry(this, QStringLiteral("Edit3"), {128, 72, 57, 21}, m_numberLabel);
  // Replaces the 255 set by MakeEntry. Eight characters leave room for stray spaces around the
  // three digits a number can have.
  m_numberEdit->setMaxLength(8);
  m_distinctLabel = MakeLabel(this, QStringLiteral("Label4"), QString(), {128, 98, 185, 17});
  m_problemLabel = MakeLabel(this, QStringLiteral("Label5"), QString(), {16, 118, 297, 44});
  m_problemLabel->setWordWrap(true);
  QPalette red = m_problemLabel->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  m_problemLabel->setPalette(red);

  MakeKeyButtons(
      {QStringLiteral("Начать"), QStringLiteral(":/glyphs/accept.svg"), {48, 166, 105, 33}},
      &VariantDialog::StartVariant,
      FormButton{
          QStringLiteral("Отмена"), QStringLiteral(":/glyphs/decline.svg"), {176, 166, 105, 33}});
  // The chain is built pair by pair from the first field on: name, group, number.
  setTabOrder(m_nameEdit, m_groupEdit);
  setTabOrder(m_groupEdit, m_numberEdit);
}

// Empties the name and number, so a dialog used again doesn't show the previous student's. The
// stored m_name, m_group and m_number are left alone until the next successful start.
void VariantDialog::Prepare(bool withNumber, int distinct) {
  m_withNumber = withNumber;
  m_numberLabel->setVisible(withNumber);
  m_numberEdit->setVisible(withNumber);
  m_distinctLabel->setVisible(withNumber);
  m_distinctLabel->setText(QStringLiteral("Различных вариантов: %1").arg(distinct));
  m_problemLabel->clear();
  m_numberEdit->clear();
  m_nameEdit->clear();
  const QSettings settings;
  m_groupEdit->setText(settings.value(QLatin1String(kGroupKey)).toString());
}

void VariantDialog::showEvent(QShowEvent* event) {
  FormDialog::showEvent(event);
  // A spontaneous event comes from the window system, as when a minimised window is restored; the
  // focus then stays where the student left it.
  if (event->spontaneous()) return;
  // The name, never filled in, is the first to type.
  m_nameEdit->setFocus();
}

// Checks in a fixed order and returns the first problem: missing name, characters of the name,
// characters of the group, number. An empty group passes.
QString VariantDialog::EntryProblem(const QString& name, const QString& group,
                                    const QString& number, bool withNumber) {
  if (name.trimmed().isEmpty()) return QStringLiteral("Введите фамилию и имя.");
  // The entries refer to the caller's strings without copying, which holds because the array ends
  // with this call.
  const struct {
    const QString& text;
    const char* field;
  } entries[] = {{name, "фамилии и имени"}, {group, "группе"}};
  for (const auto& entry : entries) {
    const QString bad = FirstOutsideCp1251(entry.text);
    if (!bad.isEmpty())
      return QStringLiteral(
                 "Знак «%1» в %2 не может быть записан: используйте русские или "
                 "латинские буквы.")
          .arg(bad, QString::fromUtf8(entry.field));
  }
  if (!withNumber) return QString();
  bool isNumber = false;
  const QString trimmed = number.trimmed();
  const int k = trimmed.toInt(&isNumber);
  // toInt alone would take a sign: "+5" converts to 5 but is refused here for its plus. "007"
  // passes as 7.
  const bool digitsOnly =
      !trimmed.isEmpty() &&
      std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c >= '0' && c <= '9'; });
  if (!isNumber || !digitsOnly || k < 1 || k > kMaxVariantNumber)
    return QStringLiteral("Номер варианта — число от 1 до %1.").arg(kMaxVariantNumber);
  return QString();
}

void VariantDialog::StartVariant() {
  const QString name = m_nameEdit->text().trimmed(), group = m_groupEdit->text().trimmed();
  const QString problem = EntryProblem(name, group, m_numberEdit->text(), m_withNumber);
  if (!problem.isEmpty()) {
    m_problemLabel->setText(problem);
    return;
  }
  // Both texts have passed EntryProblem by now, which tried each character through ToCp1251.
  m_name = ToCp1251(name).value_or(std::string());
  m_group = ToCp1251(group).value_or(std::string());
  // Trimmed again because EntryProblem trims only its own copy. 0 lies outside
  // 1..kMaxVariantNumber, so it marks a start without a number.
  m_number = m_withNumber ? m_numberEdit->text().trimmed().toInt() : 0;
  QSettings settings;
  settings.remove(QLatin1String(kNameKey));
  settings.setValue(QLatin1String(kGroupKey), group);
  // Comes last, since accept() closes the dialog and signals the caller, who may then read the
  // stored entries.
  accept();
}

}  // namespace quorvane
