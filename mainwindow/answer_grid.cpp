#include "mainwindow/answer_grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "analysis/dimensions.h"
#include "mainwindow/accessible_names.h"
#include "mainwindow/answer_controls.h"
#include "mainwindow/cell_frames.h"
#include "mainwindow/focus_frame.h"
#include "mainwindow/picture.h"
#include "widgets/cp1251.h"
#include "widgets/glyphs.h"

namespace quorvane {

namespace {

QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // Single-line edits take the standard height for the font whatever is asked.
  geometry.setHeight(21);
  edit->setGeometry(geometry);
  // A closed stage keeps its answers legible, on screen and in the handed-in picture.
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
  edit->setPalette(palette);
  edit->hide();
  return edit;
}

std::string Bytes(const QString& text) {
  // Answer texts are ASCII after their filters; the drop-downs offer ASCII items.
  if (auto bytes = ToCp1251(text)) return *bytes;
  return text.toLatin1().toStdString();
}

// The bytes of an edit's text; "" for an edit not made yet.
std::string Text(const QLineEdit* edit) { return edit ? Bytes(edit->text()) : std::string(); }

// Texts as the controls take them; a control not made yet is left alone.
void PutText(QLineEdit* edit, const QString& text) {
  if (edit) SetEditText(edit, text);
}
void PickText(QComboBox* box, const QString& text) {
  if (box) TypeFirstCharacter(box, text);
}

// Whether any cell of a sheet's group has a text.
bool HasText(const ShortString255& cell) { return !cell.View().empty(); }
bool HasText(const std::string& cell) { return !cell.empty(); }
template <typename Cell, std::size_t N>
bool HasText(const Cell (&cells)[N]) {
  return std::any_of(std::begin(cells), std::end(cells),
                     [](const Cell& cell) { return HasText(cell); });
}

}  // namespace

AnswerGrid::AnswerGrid(ExerciseState& state, QWidget* client) : m_state(state), m_client(client) {
  CreateStaticComponents();
  CreateOptionLists();
  // Before the first box, whenever that is made: a reader's bridge asks for each
  // control's interface as it is made, and keeps the one it got.
  InstallAnswerBoxAccessibility();
  ClearAnswers();
  for (const int group : {5, 7})
    for (const AnswerCell& cell : CellsInUse(group, 3)) ListAnswerCell(cell, Edit(cell));
  for (int group = 1; group <= kSheetStages; ++group) NameGroupCells(group, 3);
  OrderForKeyboard(5);
  // Made last, so it lies over every answer control and under the title panel when raised.
  m_frames = new CellFrames(
      m_state, [this](const AnswerCell& cell) { return CellRect(cell); }, m_client);
  m_focusFrame = new FocusFrame(m_client);
}

void AnswerGrid::ListAnswerCell(const AnswerCell& cell, QWidget* control) {
  m_answerCells.emplace_back(cell, control);
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    connect(edit, &QLineEdit::textChanged, this, [this, cell] { ForgetVerdict(cell); });
  else if (auto* box = qobject_cast<QComboBox*>(control))
    connect(box, &QComboBox::currentIndexChanged, this, [this, cell] { ForgetVerdict(cell); });
}

void AnswerGrid::NameGroupCells(int group, int n) {
  QStringList names;
  for (int i = 0; i < 3; ++i) names << FromCp1251(m_state.CurrentTrigger.InputNames[i].View());
  m_groupNaming[std::size_t(group)] = {n, names};
  NameCells(group);
}

void AnswerGrid::NameCells(int group) {
  const auto& [n, names] = m_groupNaming[std::size_t(group)];
  for (const auto& [cell, control] : m_answerCells)
    if (cell.stage == group) control->setAccessibleName(AnswerCellName(cell, n, names));
}

void AnswerGrid::DescribeFramedCells() {
  for (const auto& [cell, control] : m_answerCells) {
    Verdict verdict = Verdict::Right;
    if (m_state.Settings.ShowWrongCells)
      for (const CellVerdict& judged : m_state.LastJudgement.cells)
        if (judged.cell == cell) verdict = judged.verdict;
    const QString description = VerdictDescription(verdict);
    if (control->accessibleDescription() != description)
      control->setAccessibleDescription(description);
    // The tool tip says why: the line about the cell, or what its frame means.
    const QString note = QString::fromStdString(m_state.CellNote(cell));
    if (control->toolTip() != note) control->setToolTip(note);
  }
}

void AnswerGrid::FramesChanged() {
  m_frames->update();
  DescribeFramedCells();
}

bool AnswerGrid::ShowsFrames() const {
  return m_state.Settings.ShowWrongCells &&
         std::any_of(m_state.LastJudgement.cells.begin(), m_state.LastJudgement.cells.end(),
                     [this](const CellVerdict& c) {
                       return c.verdict != Verdict::Right && !CellRect(c.cell).isEmpty();
                     });
}

QRect AnswerGrid::CellRect(const AnswerCell& cell) const {
  for (const auto& [listed, control] : m_answerCells)
    if (listed == cell) return control->isHidden() ? QRect() : control->geometry();
  return {};
}

void AnswerGrid::ForgetVerdict(const AnswerCell& cell) {
  bool changed = false;
  for (CellVerdict& judged : m_state.LastJudgement.cells)
    if (judged.cell == cell && judged.verdict != Verdict::Right) {
      judged.verdict = Verdict::Right;
      changed = true;
    }
  if (changed) FramesChanged();
}

void AnswerGrid::CreateStaticComponents() {
  m_client->setAccessibleName(QStringLiteral("Рабочий лист"));
  m_image1 = MakePicture(m_client, QStringLiteral("Image1"), QStringLiteral(":/pictures/graph.svg"),
                         QRect(384, 280, 201, 105),
                         QStringLiteral("Граф переходов: состояния a0 и a1, четыре дуги"));
  m_image1->hide();
  m_acceptButton =
      MakeSpeedButton(m_client, QStringLiteral("SpeedButton1"), QStringLiteral("Принять"),
                      QStringLiteral(":/glyphs/accept.svg"), 248, 392, 89, 33);
  m_acceptButton->setAccessibleName(QStringLiteral("Принять"));
  m_acceptButton->setAccessibleDescription(QStringLiteral("Проверить открытый этап"));
  m_acceptButton->hide();

  const QRect graphEdits[4] = {
      {460, 272, 49, 21}, {533, 288, 49, 21}, {386, 288, 49, 21}, {459, 366, 49, 21}};
  for (int a = 0; a < 4; ++a) {
    m_graphEdits[a] = MakeEdit(m_client, QStringLiteral("Edit%1").arg(a + 1), graphEdits[a]);
    AttachFilter(m_graphEdits[a], &Edit1Change);
  }
  m_formulaEdit = MakeEdit(m_client, QStringLiteral("Edit5"), QRect(384, 408, 201, 21));
  AttachFilter(m_formulaEdit, &Edit5Change);

  m_titlePanel = new QWidget(m_client);
  m_titlePanel->setObjectName(QStringLiteral("Panel1"));
  m_titlePanel->setGeometry(0, 0, 593, 433);
  m_titlePanel->setAutoFillBackground(true);
  m_titlePanel->setAccessibleName(QStringLiteral("Титульная страница"));
  // The title picture is 600 x 300 in a 544 x 297 frame: its right and bottom edges are cut.
  QLabel* title = MakePicture(m_titlePanel, QStringLiteral("Image3"),
                              QStringLiteral(":/pictures/title.svg"), QRect(24, 28, 544, 297),
                              QStringLiteral("Лабораторная работа №1. Исследование триггеров"));
  title->setAccessibleDescription(
      QStringLiteral("Чтобы начать, выберите триггер в меню «Выполнение»"));
  MakePicture(m_titlePanel, QStringLiteral("Image2"), QStringLiteral(":/pictures/logo.svg"),
              QRect(168, 344, 269, 70), QStringLiteral("Quorvane, лабораторный практикум"));
}

void AnswerGrid::CreateOptionLists() {
  m_reducedOptions = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("X"),
                      QStringLiteral("Q(t)"), QStringLiteral("nQ(t)")};
  m_tableOptions1 = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("X")};
  m_tableOptions2 = m_tableOptions1;
}

namespace {

// The groups whose controls are made on first use, in the order they would
// have been made at start-up: that order is their keyboard and stacking order.
constexpr int kMadeOnUse[] = {1, 2, 6, 4, 3};

// setTabOrder, also for a widget that takes no focus: it moves nothing after one.
void SetTabOrder(QWidget* first, QWidget* second) {
  const Qt::FocusPolicy firstPolicy = first->focusPolicy();
  const Qt::FocusPolicy secondPolicy = second->focusPolicy();
  if (firstPolicy == Qt::NoFocus) first->setFocusPolicy(Qt::TabFocus);
  if (secondPolicy == Qt::NoFocus) second->setFocusPolicy(Qt::TabFocus);
  QWidget::setTabOrder(first, second);
  first->setFocusPolicy(firstPolicy);
  second->setFocusPolicy(secondPolicy);
}

// Puts a widget made late just before next in the window's focus chain, where
// it would stand had it been made before next.
void PutBeforeInFocusChain(QWidget* widget, QWidget* next) {
  QWidget* before = next->previousInFocusChain();
  if (before == widget) return;
  SetTabOrder(before, widget);
  // Qt leaves a widget right after next where it is; next then goes after it.
  if (widget->nextInFocusChain() != next) SetTabOrder(widget, next);
}

}  // namespace

bool AnswerGrid::GroupMade(int group) const {
  switch (group) {
    case 1:
      return m_fullTableBoxes[0] != nullptr;
    case 2:
      return m_reducedTableBoxes[0] != nullptr;
    case 3:
      return m_alphabetEdits[0][0] != nullptr;
    case 4:
      return m_matrixEdits[0][0] != nullptr;
    case 6:
      return m_karnaughBoxes[0][0] != nullptr;
    default:
      return true;
  }
}

void AnswerGrid::MakeAnswerControls(int group) {
  if (group == 0) {
    for (int g : kMadeOnUse) MakeAnswerControls(g);
    return;
  }
  if (GroupMade(group)) return;
  // Start-up makes only what the title page shows; a group's controls are made
  // when it is first shown or filled, and take the place in the stacking and
  // keyboard order they would have had: under the first group made after them
  // in that order, or under the frames.
  QWidget* next = m_frames;
  const int* place = std::find(std::begin(kMadeOnUse), std::end(kMadeOnUse), group);
  for (const int* later = place + 1; later != std::end(kMadeOnUse); ++later)
    if (GroupMade(*later)) {
      next = GroupWidgets(*later).front();
      break;
    }
  const std::size_t firstCell = m_answerCells.size();
  auto place_ = [&](QWidget* control, const AnswerCell& cell) {
    control->stackUnder(next);
    PutBeforeInFocusChain(control, next);
    ListAnswerCell(cell, control);
  };
  auto makeBox = [this](const QString& name, QRect geometry, const QStringList& items) {
    auto* box = new AnswerBox(m_client);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->hide();
    box->ResetItems(items);
    return box;
  };
  switch (group) {
    case 1:
      for (int k = 1; k <= 16; ++k) {
        m_fullTableBoxes[k - 1] = makeBox(QStringLiteral("FullTableBox%1").arg(k),
                                          QRect(10, 23 * k + 34, 48, 21), m_tableOptions1);
        place_(m_fullTableBoxes[k - 1], {1, k - 1, -1});
      }
      break;
    case 2:
      for (int k = 1; k <= 8; ++k) {
        m_reducedTableBoxes[k - 1] = makeBox(QStringLiteral("ReducedTableBox%1").arg(k),
                                             QRect(10, 23 * k + 34, 48, 21), m_reducedOptions);
        place_(m_reducedTableBoxes[k - 1], {2, k - 1, -1});
      }
      break;
    case 6:
      for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 4; ++r) {
          m_karnaughBoxes[c - 1][r - 1] =
              makeBox(QStringLiteral("KarnaughBox%1%2").arg(c).arg(r),
                      QRect(40 * c + 176, 23 * r + 263, 39, 21), m_tableOptions2);
          place_(m_karnaughBoxes[c - 1][r - 1], {6, c - 1, r - 1});
        }
      break;
    case 4:
      for (int i = 1; i <= 3; ++i)
        for (int t = 1; t <= 4; ++t) {
          QLineEdit* edit = MakeEdit(m_client, QStringLiteral("MatrixEdit%1%2").arg(i).arg(t),
                                     QRect(66 * i + 320, 23 * t + 11, 65, 18));
          AttachFilter(edit, &editchange2, /*lowerCase=*/true);
          m_matrixEdits[i - 1][t - 1] = edit;
          place_(edit, {4, i - 1, t - 1});
        }
      break;
    case 3:
      for (int t = 1; t <= 4; ++t)
        for (int i = 1; i <= 3; ++i) {
          QLineEdit* edit = MakeEdit(m_client, QStringLiteral("AlphabetEdit%1%2").arg(t).arg(i),
                                     QRect(56 * t + 304, 23 * i + 133, 55, 21));
          AttachFilter(edit, &editchange);
          m_alphabetEdits[t - 1][i - 1] = edit;
          place_(edit, {3, t - 1, i - 1});
        }
      break;
  }
  if (m_answerCells.size() != firstCell) {
    NameCells(group);
    OrderForKeyboard(group);
  }
}

// The controls are made, and so chained, in the field's order; Tab takes them
// in the order the help and the box name them, in the same place of the chain.
void AnswerGrid::OrderForKeyboard(int group) {
  const StageCells made = CellsInUse(group, 3);
  if (made.empty()) return;
  QWidget* before = Control(made[0])->previousInFocusChain();
  for (const AnswerCell& cell : CellsInReadingOrder(group, 3)) {
    QWidget* control = Control(cell);
    SetTabOrder(before, control);
    before = control;
  }
}

bool AnswerGrid::FocusFirstEmptyCell(int group, int n) {
  const StageCells cells = CellsInReadingOrder(group, n);
  if (cells.empty()) return false;
  const auto empty = std::find_if(cells.begin(), cells.end(), [this](const AnswerCell& cell) {
    return CellText(cell).empty();
  });
  QWidget* control = Control(empty != cells.end() ? *empty : cells[0]);
  if (!control || control->isHidden() || !control->isEnabled()) return false;
  control->setFocus(Qt::OtherFocusReason);
  return true;
}

QWidget* AnswerGrid::FocusLayer() const { return m_focusFrame; }

const QStringList& AnswerGrid::OptionsOf(int stage) const {
  if (stage == 2) return m_reducedOptions;
  return stage == 6 ? m_tableOptions2 : m_tableOptions1;
}

bool AnswerGrid::IsBoxCell(const AnswerCell& cell) {
  return cell.stage == 1 || cell.stage == 2 || cell.stage == 6;
}

AnswerBox* AnswerGrid::Box(const AnswerCell& c) const {
  switch (c.stage) {
    case 1:
      return m_fullTableBoxes[std::size_t(c.first)];
    case 2:
      return m_reducedTableBoxes[std::size_t(c.first)];
    case 6:
      return m_karnaughBoxes[std::size_t(c.first)][std::size_t(c.second)];
    default:
      return nullptr;
  }
}

QLineEdit* AnswerGrid::Edit(const AnswerCell& c) const {
  switch (c.stage) {
    case 3:
      return m_alphabetEdits[std::size_t(c.first)][std::size_t(c.second)];
    case 4:
      return m_matrixEdits[std::size_t(c.first)][std::size_t(c.second)];
    case 5:
      return m_graphEdits[std::size_t(c.first)];
    case 7:
      return m_formulaEdit;
    default:
      return nullptr;
  }
}

QWidget* AnswerGrid::Control(const AnswerCell& cell) const {
  if (IsBoxCell(cell)) return Box(cell);
  return Edit(cell);
}

void AnswerGrid::SetCellText(const AnswerCell& cell, const QString& text) {
  if (IsBoxCell(cell))
    PickText(Box(cell), text);
  else
    PutText(Edit(cell), text);
}

std::string AnswerGrid::CellText(const AnswerCell& cell) const {
  // A group not made yet holds no answer.
  if (!IsBoxCell(cell)) return Text(Edit(cell));
  const AnswerBox* box = Box(cell);
  return box ? Bytes(box->SelectedText()) : std::string();
}

QList<QWidget*> AnswerGrid::GroupWidgets(int group) const {
  QList<QWidget*> widgets;
  if (!GroupMade(group)) return widgets;
  for (const AnswerCell& cell : CellsInUse(group, 3)) widgets << Control(cell);
  if (group == 5) widgets << m_image1;
  return widgets;
}

void AnswerGrid::ShowGroupControls(int group, int n) {
  NameGroupCells(group, n);
  MakeAnswerControls(group);
  auto showIf = [](QWidget* w, bool inUse) {
    w->setVisible(inUse);
    if (inUse) w->setEnabled(true);
  };
  // The tables' boxes stand right of the n input columns.
  const int tableLeft = group == 1 ? 27 * n + 41 : 27 * n + 184;
  for (const AnswerCell& cell : CellsInUse(group, 3)) {
    QWidget* control = Control(cell);
    const bool inUse = IsCellInUse(cell, n);
    if (inUse && (group == 1 || group == 2)) control->move(tableLeft, control->y());
    showIf(control, inUse);
  }
  if (group == 5) showIf(m_image1, true);
}

void AnswerGrid::HideGroupControls(int group) {
  for (QWidget* w : GroupWidgets(group)) w->hide();
}

void AnswerGrid::DisableGroupControls(int group) {
  for (QWidget* w : GroupWidgets(group)) w->setEnabled(false);
}

void AnswerGrid::SetAcceptButtonVisible(bool visible) { m_acceptButton->setVisible(visible); }

void AnswerGrid::SetTitlePanelVisible(bool visible) {
  m_titlePanel->setVisible(visible);
  if (visible) m_titlePanel->raise();
}

// Every change of EditingRecord is followed by a change of stage, and so by this.

void AnswerGrid::ClearAnswers() {
  ForEachSheetCell([this](const AnswerCell& cell) {
    if (!IsBoxCell(cell)) return PutText(Edit(cell), QString());
    if (AnswerBox* box = Box(cell)) box->ResetItems(OptionsOf(cell.stage));
  });
}

void AnswerGrid::LoadAnswers(const TriggerRecord& record) {
  if (&record != &m_state.CurrentTrigger) m_state.CurrentTrigger = record;
  ShowSheet(m_state.CurrentTrigger.Answers);
}

void AnswerGrid::ShowEnteredAnswers(const EnteredAnswers& entered) {
  AnswerSheet sheet{};
  StoreEnteredAnswers(entered, sheet);
  ShowSheet(sheet);
}

void AnswerGrid::MakeGroupsFor(const AnswerSheet& sheet) {
  if (HasText(sheet.FullTable)) MakeAnswerControls(1);
  if (HasText(sheet.ReducedTable)) MakeAnswerControls(2);
  if (HasText(sheet.Alphabet)) MakeAnswerControls(3);
  if (HasText(sheet.Matrix)) MakeAnswerControls(4);
  if (HasText(sheet.Karnaugh)) MakeAnswerControls(6);
}

void AnswerGrid::ShowSheet(const AnswerSheet& sheet) {
  // An empty text leaves a control as it is, and a group not made yet is empty.
  MakeGroupsFor(sheet);
  ForEachSheetCell([&](const AnswerCell& cell) {
    SetCellText(cell, FromCp1251(SheetField(sheet, cell).View()));
  });
}

void AnswerGrid::CollectEnteredAnswers(EnteredAnswers& out) const {
  ForEachSheetCell([&](const AnswerCell& cell) { EnteredCell(out, cell) = CellText(cell); });
}

void AnswerGrid::ShowDerivedStages(const EnteredAnswers& derived) {
  const int n = m_state.InputCount();
  if (HasText(derived.ReducedTable)) MakeAnswerControls(2);
  if (HasText(derived.Alphabet)) MakeAnswerControls(3);
  if (HasText(derived.Matrix)) MakeAnswerControls(4);
  if (HasText(derived.Karnaugh)) MakeAnswerControls(6);
  for (int k = 2; k <= kSheetStages; ++k)
    for (const AnswerCell& cell : CellsInUse(k, n))
      SetCellText(cell, FromCp1251(EnteredCell(derived, cell)));
}

}  // namespace quorvane
