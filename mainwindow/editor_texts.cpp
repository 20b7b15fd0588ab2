/*
 * Turns the check's findings into Russian lines for the editor's boxes. FindingText joins two
 * halves: Place says which cell is meant, going by the cell's stage, and Remarked says what is
 * wrong with it, going by the remark. The save question and the refusal text are built on
 * FindingText, so a finding reads the same in both. Nothing is stored between calls, and indexes
 * that come from outside are checked before they reach the name tables.
 */
#include "mainwindow/editor_texts.h"

#include <QStringList>
#include <algorithm>

#include "analysis/answer_reading.h"
#include "analysis/input_names.h"
#include "analysis/judge.h"
#include "widgets/cp1251.h"

namespace quorvane {

namespace {

using Remark = CheckIssue::Remark;

QString Cut(QString text) {
  // A longer text keeps 40 characters and gets the ellipsis as the 41st.
  if (text.size() > kShownCellLength) text = text.left(kShownCellLength) + QStringLiteral("…");
  return text;
}

// A cell's text in quotes, or "пусто" for an empty one.
QString Cell(const std::string& bytes) {
  if (bytes.empty()) return QStringLiteral("пусто");
  return QStringLiteral("«%1»").arg(Cut(FromCp1251(bytes)));
}

// The check's labels and combination lists are ASCII apart from the names.
QString Label(const std::string& bytes) {
  if (bytes == "nothing") return QStringLiteral("ничего");
  return Cut(FromCp1251(bytes));
}

// t indexes the four transition names; a value outside 0 to 3 gives a question mark instead of a
// read past the table.
QString Transition(int t) {
  return QStringLiteral("переход %1")
      .arg(QString::fromLatin1(t >= 0 && t < 4 ? kTransitionNames[t] : "?"));
}

// Rows, columns and inputs are counted from 0 in the cell and from 1 in the text. What first and
// second mean depends on the stage: in the alphabet first is the transition, in the matrix it is
// second.
QString Place(const CheckIssue& issue) {
  const AnswerCell& c = issue.cell;
  auto label = [&issue](std::size_t k) {
    // A finding may carry fewer labels than its place asks for; the missing one becomes an empty
    // text.
    return k < issue.labels.size() ? Label(issue.labels[k]) : QString();
  };
  static const char* const kArcs[4] = {"0->1", "1->1", "0->0", "1->0"};
  switch (c.stage) {
    case 0:
      // At stage 0 first is a code and not an index. Whatever is not one of the three codes tested
      // here is worded as the number of inputs.
      if (c.first == kHeadName) return QStringLiteral("Название");
      if (c.first == kHeadGroup) return QStringLiteral("Группа");
      if (c.first == kHeadInputName) return QStringLiteral("Имя входа %1").arg(c.second + 1);
      return QStringLiteral("Число входов");
    case 1:
      // The finding names the upper of two neighbouring rows: first = 4 is worded as rows 5 and 6.
      if (issue.remark == Remark::ForbiddenInOneState)
        return QStringLiteral("Полная таблица, строки %1 и %2 (%3)")
            .arg(c.first + 1)
            .arg(c.first + 2)
            .arg(label(0));
      return QStringLiteral("Полная таблица, строка %1 (%2)").arg(c.first + 1).arg(label(0));
    case 2:
      return QStringLiteral("Сокращённая таблица, строка %1 (%2)").arg(c.first + 1).arg(label(0));
    case 3:
      return QStringLiteral("Входной алфавит, %1, вход %2").arg(Transition(c.first), label(0));
    case 4:
      // A negative first means the finding is about the transition as a whole, so no input is
      // named.
      if (c.first < 0) return QStringLiteral("Матрица, %1").arg(Transition(c.second));
      return QStringLiteral("Матрица, %1, вход %2").arg(Transition(c.second), label(0));
    case 5:
      return QStringLiteral("Граф, дуга %1")
          .arg(QString::fromLatin1(c.first >= 0 && c.first < 4 ? kArcs[c.first] : "?"));
    case 6:
      return QStringLiteral("Карта Карно, столбец %1 (%2), строка %3 (%4)")
          .arg(c.first + 1)
          .arg(label(0))
          .arg(c.second + 1)
          .arg(label(1));
    case 7:
      return QStringLiteral("Функция Q(t+1)");
  }
  return QStringLiteral("Лист");
}

// Gives the second half of NameText's sentence. None and Empty yield an empty text; NameText words
// the empty name itself before it comes here.
QString NameReason(const InputNameVerdict& verdict) {
  switch (verdict.fault) {
    case InputNameFault::None:
    case InputNameFault::Empty:
      break;
    case InputNameFault::NotCapitalLatin:
      return QStringLiteral("они принимают только заглавные латинские буквы");
    case InputNameFault::SignLetter:
      return QStringLiteral("они превращают N и V в знаки n и v");
    case InputNameFault::State:
      return QStringLiteral("Q — это состояние триггера");
    case InputNameFault::Ambiguous:
      return QStringLiteral("его нельзя отличить от %1").arg(Cell(verdict.clash));
  }
  return {};
}

// "«S1» нельзя ввести в поля графа и формулы: они принимают ..."
QString NameText(int input, const TriggerRecord& trigger) {
  std::vector<std::string> others = InputNamesOf(trigger);
  if (input < 0 || input >= int(others.size())) return {};
  const std::string name = others[input];
  // The name is taken out of the copied list before judging, or it would be compared with itself
  // and found ambiguous.
  others.erase(others.begin() + input);
  const InputNameVerdict verdict = JudgeInputName(name, others);
  if (verdict.fault == InputNameFault::Empty)
    return QStringLiteral("пусто, его нельзя ввести в поля графа и формулы");
  return QStringLiteral("%1 нельзя ввести в поля графа и формулы: %2")
      .arg(Cell(name), NameReason(verdict));
}

QString Remarked(const CheckIssue& issue, const TriggerRecord& trigger) {
  // Built before the switch because most remarks either are this text or add a bracket to it; the
  // others word their own and leave it unused.
  const QString mismatch =
      QStringLiteral("%1, нужно %2").arg(Cell(issue.stored), Cell(issue.expected));
  switch (issue.remark) {
    case Remark::Differs:
      return mismatch;
    case Remark::NotAnOption:
      if (issue.stored.empty()) return QStringLiteral("не заполнена");
      return QStringLiteral("%1 вместо 0, 1 или X").arg(Cell(issue.stored));
    case Remark::ForbiddenInOneState:
      return QStringLiteral(
          "X только в одном состоянии; отметьте X в обеих строках или ни в одной");
    case Remark::InputCountOutOfRange:
      return QStringLiteral("%1, а должно быть 1, 2 или 3").arg(Label(issue.stored));
    case Remark::Untypeable:
      if (issue.detail.empty()) return mismatch + QStringLiteral(" (его нельзя ввести)");
      return mismatch +
             QStringLiteral(" (его нельзя ввести: поле делает из него %1)").arg(Cell(issue.detail));
    case Remark::Unparsable:
      // An empty cell says enough by itself.
      if (issue.stored.empty()) return mismatch;
      return mismatch + QStringLiteral(" (запись не разбирается)");
    case Remark::WrongValue:
      // arg() binds to the literal before the +, so a percent sign in the cell's own text is not
      // taken for a place marker. value is 0 or 1 here: with value 1 the line says the answer
      // equals 1 and the table gives 0.
      return mismatch + QStringLiteral(" (при %1 оно равно %2, а таблица даёт %3)")
                            .arg(Label(issue.detail))
                            .arg(issue.value)
                            .arg(1 - issue.value);
    case Remark::RowYieldsOthers:
      return mismatch + QStringLiteral(" (строка даёт %1, а переходу нужны %2)")
                            .arg(Label(issue.detail), Label(issue.detail2));
    case Remark::TooManyVariables:
      // For this remark value is the number of variables, not a bit.
      return QStringLiteral("%1 переменных, больше %2, которые можно перебрать")
          .arg(issue.value)
          .arg(kMaxRowVariables);
    case Remark::InputNameUntypeable:
      // second is the index of the input; NameText gives an empty text when the trigger has no
      // such input.
      return NameText(issue.cell.second, trigger);
    case Remark::GroupDiffers:
      return QStringLiteral("IsSynchronous %1, а папка %2 требует %3")
          .arg(Label(issue.stored),
               issue.expected == "1" ? QStringLiteral("SYNC") : QStringLiteral("ASYNC"),
               Label(issue.expected));
    case Remark::NotPlainSop:
      return QStringLiteral("верно, но не сумма произведений; по правилам записи %1")
          .arg(Cell(issue.expected));
    case Remark::NotMinimal:
      return QStringLiteral("верно, но не минимально: термов %1, букв %2, а у %3 — %4 и %5")
          .arg(issue.storedSize.first)
          .arg(issue.storedSize.second)
          .arg(Cell(issue.expected))
          .arg(issue.leastSize.first)
          .arg(issue.leastSize.second);
    case Remark::OtherSpelling:
      return QStringLiteral("верно, но по правилам записи %1").arg(Cell(issue.expected));
    case Remark::NameEmpty:
      return QStringLiteral("пусто: в списке триггер будет без названия");
    case Remark::NameTooLong:
      return QStringLiteral("%1 длиннее %2 знаков, что помещаются рядом с заголовком листа")
          .arg(Cell(issue.stored))
          .arg(issue.value);
  }
  // Reached by a remark without a case above, so that it still gets a readable line.
  return mismatch;
}

}  // namespace

QString FindingText(const CheckIssue& issue, const TriggerRecord& trigger) {
  return Place(issue) + QStringLiteral(": ") + Remarked(issue, trigger);
}

// Empty when nothing was refused, so a caller tests the refusal first and opens no blank box.
QString TableFillRefusalText(const TableFill& fill, const TriggerRecord& trigger) {
  switch (fill.refusal) {
    case TableFill::Refusal::None:
      break;
    case TableFill::Refusal::Finding:
      return FindingText(fill.finding, trigger);
    case TableFill::Refusal::AllForbidden:
      return QStringLiteral("Полная таблица: все комбинации запрещены (X), выводить нечего");
  }
  return {};
}

QString SaveQuestionText(const std::vector<CheckIssue>& findings, const TriggerRecord& trigger,
                         const std::vector<DiagnosisLine>& explanations) {
  QStringList lines{QStringLiteral("Проверка нашла расхождения с таблицей переходов:")};
  // The cut keeps the box on the screen: of 18 findings 15 are listed and the next line says 3
  // more.
  const int shown = std::min<int>(kShownFindings, int(findings.size()));
  for (int k = 0; k < shown; ++k) lines << FindingText(findings[k], trigger);
  if (int(findings.size()) > shown)
    lines << QStringLiteral("… и ещё %1").arg(int(findings.size()) - shown);
  for (const DiagnosisLine& line : explanations)
    lines << QString::fromStdString(CutLine(line.text));
  lines << QStringLiteral("Сохранить триггер всё равно?");
  return lines.join(QLatin1Char('\n'));
}

}  // namespace quorvane
