/*
 * Turns worksheet cells and verdicts into the Russian phrases a screen reader speaks, and gives
 * drop-down boxes an accessible interface that reports the name set on the box and its chosen
 * text. AnswerCellName picks a phrase by stage, first raising the input count if the cell lies
 * outside the sheet, and fills it from the row, column and transition labels. Separately, once
 * InstallAnswerBoxAccessibility has registered the factory, Qt asks it for an interface and gets
 * an AnswerBoxAccessible that reads the live box on each query.
 */
#include "mainwindow/accessible_names.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "analysis/dimensions.h"
#include "mainwindow/answer_controls.h"

namespace quorvane {

namespace {

// i counts from 0 and the spoken number from 1, so a blank or absent first name gives "вход 1". A
// list shorter than the inputs is allowed.
QString InputName(const QStringList& names, int i) {
  const QString name = i < names.size() ? names[i] : QString();
  return name.isEmpty() ? QStringLiteral("вход %1").arg(i + 1) : name;
}

// "0→1" for the transition label "01".
QString Transition(const char* label) {
  return QStringLiteral("%1→%2").arg(QChar::fromLatin1(label[0])).arg(QChar::fromLatin1(label[1]));
}

// Inputs and the state, each with its digit of label: "S = 0, R = 1, Q(t) = 0".
QString Assignments(const QStringList& names, const std::string& label, bool withState) {
  // With the state, the last digit of label belongs to Q(t): "010" leaves two inputs, 0 and 1, and
  // then Q(t) = 0. The label must not be empty in that case.
  QStringList parts;
  const int inputs = int(label.size()) - (withState ? 1 : 0);
  for (int i = 0; i < inputs; ++i)
    parts << QStringLiteral("%1 = %2")
                 .arg(InputName(names, i))
                 .arg(QChar::fromLatin1(label[std::size_t(i)]));
  if (withState) parts << QStringLiteral("Q(t) = %1").arg(QChar::fromLatin1(label.back()));
  return parts.join(QStringLiteral(", "));
}

// Which half of the cell is bounded depends on the stage: the input is second in stage 3 but first
// in stage 4. Stages without a case do not depend on n.
bool InUse(const AnswerCell& cell, int n) {
  switch (cell.stage) {
    case 1:
      return cell.first < FullTableRows(n);
    case 2:
      return cell.first < ReducedTableRows(n);
    case 3:
      return cell.second < n;
    case 4:
      return cell.first < n;
    case 6:
      return cell.first < KarnaughColumns(n) && cell.second < KarnaughRows(n);
    default:
      return true;
  }
}

// Arcs in the order of the graph edits: top, right loop, left loop, bottom.
constexpr const char* kArcTransitions[4] = {"01", "11", "00", "10"};

// The box's value is also its text, read-only, so a reader that reads a combo
// box's text says the chosen item.
class AnswerBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AnswerBoxAccessible(AnswerBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
    // The handler captures the box rather than this interface and has the box as its context, so
    // it works for as long as the box lives. Clearing the selection announces an empty value.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
      QAccessibleValueChangeEvent event(box, box->SelectedText());
      QAccessible::updateAccessibility(&event);
    });
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast must come before the return: the result is a void pointer, and the text base sits
    // at a different address from the object's start.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return Box()->accessibleName();
      case QAccessible::Value:
        return Box()->SelectedText();
      case QAccessible::Description:
        return Box()->accessibleDescription();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  // The open list is a window of its own; its items are no controls of the sheet.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QStringList actionNames() const override {
    // Both added actions open the list; the inherited ones stay available and are passed on by
    // doAction.
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction())
      Box()->showPopup();
    else
      QAccessibleWidget::doAction(action);
  }

  // QAccessibleTextInterface: the chosen item, read-only, without a caret.
  QString text(int start, int end) const override {
    // end is exclusive: 1 to 3 of "nQ(t)" gives "Q(".
    return Box()->SelectedText().mid(start, end - start);
  }
  int characterCount() const override { return int(Box()->SelectedText().size()); }
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  int selectionCount() const override { return 0; }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // The whole text is reported as one run without attributes, whatever the offset asked for.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  // The cast holds because the constructor accepts nothing but an AnswerBox.
  AnswerBox* Box() const { return static_cast<AnswerBox*>(widget()); }
};

QAccessibleInterface* AnswerBoxFactory(const QString& className, QObject* object) {
  // Null for other classes lets Qt go on to its other factories. Qt owns the interface returned.
  if (className == QLatin1String(AnswerBox::staticMetaObject.className()))
    if (auto* box = qobject_cast<AnswerBox*>(object)) return new AnswerBoxAccessible(box);
  return nullptr;
}

}  // namespace

QString AnswerCellName(const AnswerCell& cell, int n, const QStringList& names) {
  while (n < 3 && !InUse(cell, n)) ++n;
  switch (cell.stage) {
    case 1:
      return QStringLiteral("ПТП, ") +
             Assignments(names, FullTableRowLabel(n, cell.first + 1), /*withState=*/true);
    case 2:
      return QStringLiteral("СТП, ") +
             Assignments(names, ReducedTableRowLabel(n, cell.first + 1), /*withState=*/false);
    case 3:
      return QStringLiteral("Алфавит, переход %1, вход %2")
          .arg(Transition(TransitionLabels[cell.first]), InputName(names, cell.second));
    case 4:
      return QStringLiteral("Матрица, переход %1, вход %2")
          .arg(Transition(TransitionLabels[cell.second]), InputName(names, cell.first));
    case 5:
      return QStringLiteral("Граф, дуга %1").arg(Transition(kArcTransitions[cell.first]));
    case 6: {
      // Names are joined in the order of the label's digits: for S and R, a row label "01" reads
      // "SR = 01". The third input, if there is one, goes with Q(t) on the columns.
      QString rows = InputName(names, 0);
      if (n >= 2) rows += InputName(names, 1);
      const QString columns = (n == 3 ? InputName(names, 2) : QString()) + QStringLiteral("Q(t)");
      return QStringLiteral("Карта Карно, %1 = %2, %3 = %4")
          .arg(rows, QString::fromStdString(KarnaughRowLabel(n, cell.second + 1)), columns,
               QString::fromStdString(KarnaughColumnLabel(n, cell.first + 1)));
    }
    case 7:
      return QStringLiteral("Функция Q(t+1)");
    default:
      return {};
  }
}

QString VerdictDescription(Verdict verdict) {
  switch (verdict) {
    case Verdict::Wrong:
      return QStringLiteral("ошибка");
    case Verdict::SameMeaning:
      return QStringLiteral("верно по смыслу, но записано не по правилам ввода");
    case Verdict::Right:
      break;
  }
  return {};
}

void InstallAnswerBoxAccessibility() {
  static bool installed = false;
  if (installed) return;
  // Interfaces Qt has already cached for a box are not replaced, so this must run before any box
  // is queried.
  installed = true;
  QAccessible::installFactory(&AnswerBoxFactory);
}

}  // namespace quorvane
