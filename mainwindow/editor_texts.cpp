#include "mainwindow/editor_texts.h"

#include "exercise/dimensions.h"
#include "widgets/cp1251.h"

namespace quorvane {

namespace {

QString Quoted(const QString& text) { return QStringLiteral("«%1»").arg(text); }

QString JoinedNames(const TriggerRecord& trigger) {
  QString joined;
  for (const std::string& name : InputNamesOf(trigger)) joined += FromCp1251(name);
  return joined;
}

QString FullTableText(const FullTableProblem& problem, const std::string& cell,
                      const TriggerRecord& trigger) {
  const int n = trigger.InputCount;
  const int r = problem.row;
  const QString stored = FromCp1251(cell);
  switch (problem.kind) {
    case FullTableProblem::Kind::InputCount:
      return QStringLiteral("У триггера %1 входов, а должно быть 1, 2 или 3").arg(n);
    case FullTableProblem::Kind::Cell: {
      const QString row =
          QStringLiteral("строка %1 (%2Q = %3)")
              .arg(r + 1)
              .arg(JoinedNames(trigger), QString::fromStdString(FullTableRowLabel(n, r + 1)));
      if (stored.isEmpty())
        return QStringLiteral("Полная таблица переходов: %1 не заполнена").arg(row);
      return QStringLiteral("Полная таблица переходов: %1 — %2 вместо 0, 1 или X")
          .arg(row, Quoted(stored));
    }
    case FullTableProblem::Kind::ForbiddenInOneState:
      return QStringLiteral(
                 "Полная таблица переходов: комбинация %1 = %2 запрещена (X) только в одном "
                 "состоянии, в строках %3 и %4; отметьте X в обеих строках или ни в одной")
          .arg(JoinedNames(trigger), QString::fromStdString(ReducedTableRowLabel(n, r / 2 + 1)))
          .arg(r + 1)
          .arg(r + 2);
  }
  return {};
}

QString NameText(int input, const InputNameVerdict& verdict, const TriggerRecord& trigger) {
  const QString name = FromCp1251(trigger.InputNames[input].View());
  const QString head = name.isEmpty()
                           ? QStringLiteral("Имя входа %1 пусто").arg(input + 1)
                           : QStringLiteral("Имя входа %1 %2").arg(input + 1).arg(Quoted(name));
  const QString unusable = QStringLiteral(" нельзя ввести в поля графа и формулы");
  switch (verdict.fault) {
    case InputNameFault::None:
      break;
    case InputNameFault::Empty:
      return head + QStringLiteral(": его нельзя ввести в поля графа и формулы");
    case InputNameFault::NotCapitalLatin:
      return head + unusable + QStringLiteral(": они принимают только заглавные латинские буквы");
    case InputNameFault::SignLetter:
      return head + unusable + QStringLiteral(": они превращают N и V в знаки n и v");
    case InputNameFault::State:
      return head + unusable + QStringLiteral(": Q — это состояние триггера");
    case InputNameFault::Ambiguous:
      return head + unusable +
             QStringLiteral(": его нельзя отличить от %1").arg(Quoted(FromCp1251(verdict.clash)));
  }
  return {};
}

}  // namespace

QString TableFillRefusalText(const TableFill& fill, const TriggerRecord& trigger) {
  switch (fill.refusal) {
    case TableFill::Refusal::None:
      break;
    case TableFill::Refusal::FullTable:
      return FullTableText(fill.tableProblem, fill.cellText, trigger);
    case TableFill::Refusal::InputName:
      return NameText(fill.input, fill.nameVerdict, trigger);
    case TableFill::Refusal::AllForbidden:
      return QStringLiteral(
          "Полная таблица переходов: все комбинации запрещены (X), выводить нечего");
  }
  return {};
}

}  // namespace quorvane
