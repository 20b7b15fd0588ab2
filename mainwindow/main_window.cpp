#include "mainwindow/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "analysis/dimensions.h"
#include "analysis/variants.h"
#include "data/library_location.h"
#include "dialogs/add_trigger_dialog.h"
#include "dialogs/lab_settings_dialog.h"
#include "dialogs/password_dialog.h"
#include "dialogs/task_card.h"
#include "dialogs/trigger_chooser.h"
#include "dialogs/variant_dialog.h"
#include "help/help_viewer.h"
#include "mainwindow/accessible_names.h"
#include "mainwindow/active_clock.h"
#include "mainwindow/answer_controls.h"
#include "mainwindow/cell_frames.h"
#include "mainwindow/editor_texts.h"
#include "mainwindow/export_dialog.h"
#include "mainwindow/handin_comment.h"
#include "mainwindow/jpeg_export.h"
#include "mainwindow/progress_keeper.h"
#include "mainwindow/worksheet_drawing.h"
#include "widgets/cp1251.h"
#include "widgets/device_pixels.h"
#include "widgets/error_box.h"
#include "widgets/glyphs.h"
#include "widgets/interface_language.h"
#include "widgets/lab_startup.h"

namespace quorvane {

// The client area: the worksheet is painted here, under the answer controls.
class WorksheetSurface : public QWidget {
 public:
  WorksheetSurface(ExerciseState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("ClientArea"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setFont(font());
    // A caret or a typed letter asks for its field's rectangle alone.
    PainterCanvas canvas(painter, event->rect());
    WorksheetDrawing(canvas, m_state).FormPaint();
  }

 private:
  ExerciseState& m_state;
};

namespace {

// A picture that paints its 2x pixels where the painter's device has more
// pixels than logical ones, and the 1x pixels (the label's own) everywhere else,
// so the exported picture is the same at every scale.
class Picture : public QLabel {
 public:
  Picture(QWidget* parent, QString resource) : QLabel(parent), m_resource(std::move(resource)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter painter(this);
      const qreal ratio = PaintingPixelRatio(this, painter);
      // As the label draws its pixmap, greyed when disabled; the label itself
      // would resample the 1x one for the screen's ratio.
      auto draw = [&](QPixmap pix) {
        if (!isEnabled()) {
          QStyleOption option;
          option.initFrom(this);
          pix = style()->generatedIconPixmap(QIcon::Disabled, pix, &option);
        }
        style()->drawItemPixmap(&painter, contentsRect(), int(alignment()), pix);
      };
      // Drawn at the first paint that needs it: at 100 % none does.
      if (ratio > 1.0 && !m_twiceDrawn) {
        m_twice = RenderSvg(m_resource, 2.0);
        m_twiceDrawn = true;
      }
      if (ratio > 1.0 && !m_twice.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(QPixmap::fromImage(m_twice, Qt::NoOpaqueDetection));
        return;
      }
      if (painter.device()->devicePixelRatioF() != ratio) {
        draw(pixmap());
        return;
      }
    }
    QLabel::paintEvent(event);
  }

 private:
  QString m_resource;
  QImage m_twice;
  bool m_twiceDrawn = false;
};

QLabel* MakePicture(QWidget* parent, const QString& name, const QString& resource, QRect frame,
                    const QString& accessibleName) {
  auto* label = new Picture(parent, resource);
  label->setObjectName(name);
  label->setAccessibleName(accessibleName);
  label->setGeometry(frame);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // As drawn, with their alpha: looking for a picture with none would read every pixel.
  label->setPixmap(QPixmap::fromImage(RenderSvg(resource), Qt::NoOpaqueDetection));
  return label;
}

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

// The bytes of an edit's text; "" for an edit not made yet.
std::string Text(const QLineEdit* edit);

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

// Starts this program again, detached, with the scale it is given in arguments.
bool StartAgain(const QStringList& arguments, const QString& resumePath) {
  QProcess process;
  process.setProgram(QCoreApplication::applicationFilePath());
  process.setArguments(arguments);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The new scale comes from --scale; the old factor would be taken over too.
  environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
  if (!resumePath.isEmpty()) environment.insert(QString::fromLatin1(kResumeVariable), resumePath);
  process.setProcessEnvironment(environment);
  return process.startDetached();
}

constexpr char kFramesLegend[] =
    "Красная сплошная рамка — ошибка; жёлтая пунктирная — верно по смыслу, но записано "
    "не по правилам ввода.";

std::string Bytes(const QString& text) {
  // Answer texts are ASCII after their filters; the drop-downs offer ASCII items.
  if (auto bytes = ToCp1251(text)) return *bytes;
  return text.toLatin1().toStdString();
}

std::string Text(const QLineEdit* edit) { return edit ? Bytes(edit->text()) : std::string(); }

}  // namespace

MainWindow::MainWindow(ExerciseState& state)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Лабораторная работа №1"));
  setWindowIcon(QIcon(
      QPixmap::fromImage(RenderSvg(QStringLiteral(":/pictures/icon.svg")), Qt::NoOpaqueDetection)));
  setFont(WorksheetFont());
  m_client = new WorksheetSurface(state, this);
  setCentralWidget(m_client);
  CreateMenu();
  // The client area is fixed at 592 x 434 under the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  FormCreate();
  m_state.AttachView(this);
  m_progress = std::make_unique<ProgressKeeper>(state, *this);
  m_restarter = &StartAgain;
  UpdateScaleCommands();
  new ActiveClock(
      state,
      [this] {
        const QWidget* active = QApplication::activeWindow();
        return active && (active == this || active == m_help);
      },
      this);
}

MainWindow::~MainWindow() { m_state.AttachView(nullptr); }

void MainWindow::AttachDialogs(AddTriggerDialog* add, TriggerChooser* chooser,
                               PasswordDialog* password, HelpViewer* help) {
  AttachDialogs([add] { return add; }, [chooser] { return chooser; },
                [password] { return password; }, [help] { return help; });
  // Made already: the active window may be the help window before any command opens it.
  m_help = help;
}

void MainWindow::AttachDialogs(std::function<AddTriggerDialog*()> makeAdd,
                               std::function<TriggerChooser*()> makeChooser,
                               std::function<PasswordDialog*()> makePassword,
                               std::function<HelpViewer*()> makeHelp) {
  m_addDialog = nullptr;
  m_chooser = nullptr;
  m_passwordDialog = nullptr;
  m_help = nullptr;
  m_makeAdd = std::move(makeAdd);
  m_makeChooser = std::move(makeChooser);
  m_makePassword = std::move(makePassword);
  m_makeHelp = std::move(makeHelp);
}

namespace {

// A dialog made at the first call that needs it.
template <typename Dialog>
Dialog* MadeOnce(Dialog*& made, const std::function<Dialog*()>& make) {
  if (!made && make) made = make();
  return made;
}

}  // namespace

AddTriggerDialog* MainWindow::AddDialog() { return MadeOnce(m_addDialog, m_makeAdd); }
TriggerChooser* MainWindow::Chooser() { return MadeOnce(m_chooser, m_makeChooser); }
PasswordDialog* MainWindow::Password() { return MadeOnce(m_passwordDialog, m_makePassword); }
HelpViewer* MainWindow::Help() { return MadeOnce(m_help, m_makeHelp); }

QWidget* MainWindow::ClientArea() const { return m_client; }

void MainWindow::CreateMenu() {
  auto add = [this](QMenu* menu, const char* name, const QString& caption,
                    void (MainWindow::*slot)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
  file->setObjectName(QStringLiteral("N1"));
  add(file, "N2", QStringLiteral("&Экспортировать результат в файл"), &MainWindow::N2Click);
  QMenu* base = file->addMenu(QStringLiteral("&Редактирование базы"));
  base->setObjectName(QStringLiteral("N5"));
  m_editingCommands[0] =
      add(base, "N16", QStringLiteral("&Добавить триггер"), &MainWindow::N16Click);
  m_editingCommands[1] =
      add(base, "N18", QStringLiteral("&Редактировать триггер"), &MainWindow::N18Click);
  // A menu item, not a button: a 3-input worksheet leaves no room beside Accept.
  m_fillCommand =
      add(base, "N24", QStringLiteral("Заполнить по &таблице переходов"), &MainWindow::N24Click);
  m_fillCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  m_editingCommands[2] =
      add(base, "N19", QStringLiteral("&Удалить триггер"), &MainWindow::N19Click);
  m_editingCommands[3] =
      add(base, "N22", QStringLiteral("&Изменить пароль"), &MainWindow::N22Click);
  m_editingCommands[4] =
      add(base, "N23", QStringLiteral("&Настройки лаборатории"), &MainWindow::N23Click);
  add(base, "N17", QStringLiteral("&Ввести пароль"), &MainWindow::N17Click);
  add(file, "N20", QStringLiteral("Прекратить &заполнение"), &MainWindow::N20Click);
  add(file, "N3", QStringLiteral("В&ыход"), &MainWindow::N3Click);

  QMenu* run = bar->addMenu(QStringLiteral("&Выполнение"));
  run->setObjectName(QStringLiteral("N6"));
  add(run, "N7", QStringLiteral("&Синхронный"), &MainWindow::N7Click);
  add(run, "N8", QStringLiteral("&Асинхронный"), &MainWindow::N8Click);
  m_variantCommand =
      add(run, "N25", QStringLiteral("&Индивидуальный вариант…"), &MainWindow::N25Click);
  m_cardCommand = add(run, "N29", QStringLiteral("&Задание варианта"), &MainWindow::N29Click);
  connect(run, &QMenu::aboutToShow, this, &MainWindow::UpdateVariantCommands);

  // Qt 6.4 scales whole programs, not windows: a step starts the program again.
  QMenu* view = bar->addMenu(QStringLiteral("В&ид"));
  view->setObjectName(QStringLiteral("N25"));
  view->setToolTipsVisible(true);
  m_scaleCommands[0] = add(view, "N26", QStringLiteral("&Крупнее"), &MainWindow::N26Click);
  m_scaleCommands[0]->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  m_scaleCommands[1] = add(view, "N27", QStringLiteral("&Мельче"), &MainWindow::N27Click);
  m_scaleCommands[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  m_scaleCommands[2] = add(view, "N28", QStringLiteral("&Обычный размер"), &MainWindow::N28Click);
  m_scaleCommands[2]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  connect(view, &QMenu::aboutToShow, this, &MainWindow::UpdateScaleCommands);

  QMenu* help = bar->addMenu(QStringLiteral("&Помощь"));
  help->setObjectName(QStringLiteral("N4"));
  add(help, "N10", QStringLiteral("&Общие сведения"), &MainWindow::N10Click);
  add(help, "RS1", QStringLiteral("&RS-триггер"), &MainWindow::RS1Click);
  add(help, "CT1", QStringLiteral("&CT-триггер"), &MainWindow::CT1Click);
  m_examplesCommand = add(help, "N11", QStringLiteral("&Пример триггеров"), &MainWindow::N11Click);
  add(help, "N12", QStringLiteral("&Сокращённая таблица переходов"), &MainWindow::N12Click);
  add(help, "N13", QStringLiteral("&Матрица переходов триггера"), &MainWindow::N13Click);
  add(help, "N14", QStringLiteral("Составление &графа переходов"), &MainWindow::N14Click);
  add(help, "N15", QStringLiteral("Минимизация с помощью карт &Карно"), &MainWindow::N15Click);
  add(help, "N21", QStringLiteral("О &заполнении формы"), &MainWindow::N21Click);
  add(help, "N9", QStringLiteral("Об &авторах"), &MainWindow::N9Click);
  connect(help, &QMenu::aboutToShow, this, &MainWindow::UpdateExamplesCommand);
  auto* stageHelp = new QAction(this);
  stageHelp->setObjectName(QStringLiteral("HelpF1"));
  stageHelp->setShortcut(QKeySequence(Qt::Key_F1));
  connect(stageHelp, &QAction::triggered, this, &MainWindow::HelpForStage);
  addAction(stageHelp);

  SetEditingCommandsEnabled(false);
  UpdateFillCommand();
  UpdateVariantCommands();
  connect(base, &QMenu::aboutToShow, this, &MainWindow::UpdateFillCommand);
}

void MainWindow::FormCreate() {
  CreateStaticComponents();
  CreateOptionLists();
  // Before the first box, whenever that is made: a reader's bridge asks for each
  // control's interface as it is made, and keeps the one it got.
  InstallAnswerBoxAccessibility();
  ClearAnswers();
  for (int a = 0; a < 4; ++a) ListAnswerCell({5, a, -1}, m_graphEdits[a]);
  ListAnswerCell({7, -1, -1}, m_formulaEdit);
  for (int group = 1; group <= 7; ++group) NameGroupCells(group, 3);
  // Made last, so it lies over every answer control and under the title panel when raised.
  m_frames = new CellFrames(
      m_state, [this](const AnswerCell& cell) { return CellRect(cell); }, m_client);
}

void MainWindow::ListAnswerCell(const AnswerCell& cell, QWidget* control) {
  m_answerCells.emplace_back(cell, control);
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    connect(edit, &QLineEdit::textChanged, this, [this, cell] { ForgetVerdict(cell); });
  else if (auto* box = qobject_cast<QComboBox*>(control))
    connect(box, &QComboBox::currentIndexChanged, this, [this, cell] { ForgetVerdict(cell); });
}

void MainWindow::NameGroupCells(int group, int n) {
  QStringList names;
  for (int i = 0; i < 3; ++i) names << FromCp1251(m_state.CurrentTrigger.InputNames[i].View());
  m_groupNaming[std::size_t(group)] = {n, names};
  NameCells(group);
}

void MainWindow::NameCells(int group) {
  const auto& [n, names] = m_groupNaming[std::size_t(group)];
  for (const auto& [cell, control] : m_answerCells)
    if (cell.stage == group) control->setAccessibleName(AnswerCellName(cell, n, names));
}

void MainWindow::DescribeFramedCells() {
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

void MainWindow::FramesChanged() {
  m_frames->update();
  DescribeFramedCells();
}

QRect MainWindow::CellRect(const AnswerCell& cell) const {
  for (const auto& [listed, control] : m_answerCells)
    if (listed == cell) return control->isHidden() ? QRect() : control->geometry();
  return {};
}

void MainWindow::ForgetVerdict(const AnswerCell& cell) {
  bool changed = false;
  for (CellVerdict& judged : m_state.LastJudgement.cells)
    if (judged.cell == cell && judged.verdict != Verdict::Right) {
      judged.verdict = Verdict::Right;
      changed = true;
    }
  if (changed) FramesChanged();
}

void MainWindow::CreateStaticComponents() {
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
  connect(m_acceptButton, &QToolButton::clicked, this, &MainWindow::SpeedButton1Click);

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

void MainWindow::CreateOptionLists() {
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

bool MainWindow::GroupMade(int group) const {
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

void MainWindow::MakeAnswerControls(int group) {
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
  if (m_answerCells.size() != firstCell) NameCells(group);
}

QList<QWidget*> MainWindow::GroupWidgets(int group) const {
  QList<QWidget*> widgets;
  if (!GroupMade(group)) return widgets;
  switch (group) {
    case 1:
      for (auto* box : m_fullTableBoxes) widgets << box;
      break;
    case 2:
      for (auto* box : m_reducedTableBoxes) widgets << box;
      break;
    case 3:
      for (const auto& row : m_alphabetEdits)
        for (auto* edit : row) widgets << edit;
      break;
    case 4:
      for (const auto& row : m_matrixEdits)
        for (auto* edit : row) widgets << edit;
      break;
    case 5:
      for (auto* edit : m_graphEdits) widgets << edit;
      widgets << m_image1;
      break;
    case 6:
      for (const auto& column : m_karnaughBoxes)
        for (auto* box : column) widgets << box;
      break;
    case 7:
      widgets << m_formulaEdit;
      break;
  }
  return widgets;
}

void MainWindow::ShowGroupControls(int group, int n) {
  NameGroupCells(group, n);
  MakeAnswerControls(group);
  auto showIf = [](QWidget* w, bool inUse) {
    w->setVisible(inUse);
    if (inUse) w->setEnabled(true);
  };
  switch (group) {
    case 1:
      for (int k = 1; k <= 16; ++k) {
        QWidget* box = m_fullTableBoxes[k - 1];
        if (k <= FullTableRows(n)) box->move(27 * n + 41, box->y());
        showIf(box, k <= FullTableRows(n));
      }
      break;
    case 2:
      for (int k = 1; k <= 8; ++k) {
        QWidget* box = m_reducedTableBoxes[k - 1];
        if (k <= ReducedTableRows(n)) box->move(27 * n + 184, box->y());
        showIf(box, k <= ReducedTableRows(n));
      }
      break;
    case 3:
      for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 3; ++i) showIf(m_alphabetEdits[t][i], i < n);
      break;
    case 4:
      for (int i = 0; i < 3; ++i)
        for (int t = 0; t < 4; ++t) showIf(m_matrixEdits[i][t], i < n);
      break;
    case 6:
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
          showIf(m_karnaughBoxes[c][r], c < KarnaughColumns(n) && r < KarnaughRows(n));
      break;
    case 5:
    case 7:
      for (QWidget* w : GroupWidgets(group)) showIf(w, true);
      break;
  }
}

void MainWindow::HideGroupControls(int group) {
  for (QWidget* w : GroupWidgets(group)) w->hide();
}

void MainWindow::DisableGroupControls(int group) {
  for (QWidget* w : GroupWidgets(group)) w->setEnabled(false);
}

void MainWindow::SetAcceptButtonVisible(bool visible) { m_acceptButton->setVisible(visible); }

void MainWindow::SetTitlePanelVisible(bool visible) {
  m_titlePanel->setVisible(visible);
  if (visible) m_titlePanel->raise();
}

// Every change of EditingRecord is followed by a change of stage, and so by this.
// The sheet's paint is left to the event loop, which paints once what the stage
// change and this ask for together: a repaint here would paint it a second time.
void MainWindow::RepaintNow() {
  UpdateFillCommand();
  UpdateVariantCommands();
  UpdateTitle();
  DescribeFramedCells();
  m_client->update();
}

void MainWindow::UpdateTitle() {
  const QString base = QStringLiteral("Лабораторная работа №1");
  const std::string line = m_state.Exercising && !m_state.EditingRecord && m_state.Stage != 0
                               ? m_state.Student.Line()
                               : std::string();
  setWindowTitle(line.empty() ? base : base + QStringLiteral(" — ") + FromCp1251(line));
}

void MainWindow::UpdateFillCommand() { m_fillCommand->setEnabled(m_state.EditingRecord); }

void MainWindow::ShowInformation(const std::string& text) {
  // The frames of the cells just judged show while the box is up.
  FramesChanged();
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const bool framed =
      m_state.Settings.ShowWrongCells &&
      std::any_of(m_state.LastJudgement.cells.begin(), m_state.LastJudgement.cells.end(),
                  [this](const CellVerdict& c) {
                    return c.verdict != Verdict::Right && !CellRect(c.cell).isEmpty();
                  });
  if (framed && !m_framesExplained) {
    shown += QStringLiteral("\n\n") + QString::fromUtf8(kFramesLegend);
    m_framesExplained = true;
  }
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kInformationCaption), shown,
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("InformationBox"));
  box.exec();
}

void MainWindow::ShowSavedWarning(const Message& warning) {
  ShowInformation(MessageText(warning).toStdString());
}

// A group not made yet is as empty as this leaves a made one.
void MainWindow::ClearAnswers() {
  auto reset = [](AnswerBox* box, const QStringList& items) {
    if (box) box->ResetItems(items);
  };
  for (auto* box : m_fullTableBoxes) reset(box, m_tableOptions1);
  for (auto* box : m_reducedTableBoxes) reset(box, m_reducedOptions);
  for (const auto& column : m_karnaughBoxes)
    for (auto* box : column) reset(box, m_tableOptions2);
  for (const auto& row : m_matrixEdits)
    for (auto* edit : row) PutText(edit, QString());
  for (const auto& row : m_alphabetEdits)
    for (auto* edit : row) PutText(edit, QString());
  for (auto* edit : m_graphEdits) PutText(edit, QString());
  PutText(m_formulaEdit, QString());
}

void MainWindow::LoadAnswers(const TriggerRecord& record) {
  if (&record != &m_state.CurrentTrigger) m_state.CurrentTrigger = record;
  ShowSheet(m_state.CurrentTrigger.Answers);
}

void MainWindow::ShowEnteredAnswers(const EnteredAnswers& entered) {
  AnswerSheet sheet{};
  StoreEnteredAnswers(entered, sheet);
  ShowSheet(sheet);
}

void MainWindow::BeginExercise() {
  if (m_taskCard) m_taskCard->hide();
  // A library trigger is nobody's variant; without the student's name it does not start.
  if (!AskStudentName()) return;
  m_progress->BeginExercise();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  m_progress->Leave();
  QMainWindow::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // The fields and closed drop-downs leave Enter to their window.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && m_acceptButton->isVisible() && m_acceptButton->isEnabled() &&
      m_client->isAncestorOf(focusWidget())) {
    event->accept();
    SpeedButton1Click();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void MainWindow::MakeGroupsFor(const AnswerSheet& sheet) {
  if (HasText(sheet.FullTable)) MakeAnswerControls(1);
  if (HasText(sheet.ReducedTable)) MakeAnswerControls(2);
  if (HasText(sheet.Alphabet)) MakeAnswerControls(3);
  if (HasText(sheet.Matrix)) MakeAnswerControls(4);
  if (HasText(sheet.Karnaugh)) MakeAnswerControls(6);
}

void MainWindow::ShowSheet(const AnswerSheet& sheet) {
  // An empty text leaves a control as it is, and a group not made yet is empty.
  MakeGroupsFor(sheet);
  auto text = [](const ShortString255& s) { return FromCp1251(s.View()); };
  for (int k = 0; k < 16; ++k) PickText(m_fullTableBoxes[k], text(sheet.FullTable[k]));
  for (int k = 0; k < 8; ++k) PickText(m_reducedTableBoxes[k], text(sheet.ReducedTable[k]));
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) PickText(m_karnaughBoxes[c][r], text(sheet.Karnaugh[c][r]));
  for (int i = 0; i < 3; ++i)
    for (int t = 0; t < 4; ++t) PutText(m_matrixEdits[i][t], text(sheet.Matrix[i][t]));
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 3; ++i) PutText(m_alphabetEdits[t][i], text(sheet.Alphabet[t][i]));
  for (int a = 0; a < 4; ++a) PutText(m_graphEdits[a], text(sheet.GraphArcs[a]));
  PutText(m_formulaEdit, text(sheet.Formula));
}

void MainWindow::CollectEnteredAnswers(EnteredAnswers& out) const {
  // A group not made yet holds no answer.
  auto boxText = [](const AnswerBox* box) {
    return box ? Bytes(box->SelectedText()) : std::string();
  };
  for (int k = 0; k < 16; ++k) out.FullTable[k] = boxText(m_fullTableBoxes[k]);
  for (int k = 0; k < 8; ++k) out.ReducedTable[k] = boxText(m_reducedTableBoxes[k]);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out.Karnaugh[c][r] = boxText(m_karnaughBoxes[c][r]);
  for (int i = 0; i < 3; ++i)
    for (int t = 0; t < 4; ++t) out.Matrix[i][t] = Text(m_matrixEdits[i][t]);
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 3; ++i) out.Alphabet[t][i] = Text(m_alphabetEdits[t][i]);
  for (int a = 0; a < 4; ++a) out.GraphArcs[a] = Text(m_graphEdits[a]);
  out.Formula = Text(m_formulaEdit);
}

void MainWindow::ShowDerivedStages(const EnteredAnswers& derived) {
  const int n = m_state.InputCount();
  if (HasText(derived.ReducedTable)) MakeAnswerControls(2);
  if (HasText(derived.Alphabet)) MakeAnswerControls(3);
  if (HasText(derived.Matrix)) MakeAnswerControls(4);
  if (HasText(derived.Karnaugh)) MakeAnswerControls(6);
  auto text = [](const std::string& bytes) { return FromCp1251(bytes); };
  for (int r = 0; r < ReducedTableRows(n); ++r)
    PickText(m_reducedTableBoxes[r], text(derived.ReducedTable[r]));
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < AlphabetRows(n); ++i)
      PutText(m_alphabetEdits[t][i], text(derived.Alphabet[t][i]));
  for (int i = 0; i < MatrixColumns(n); ++i)
    for (int t = 0; t < 4; ++t) PutText(m_matrixEdits[i][t], text(derived.Matrix[i][t]));
  for (int a = 0; a < 4; ++a) PutText(m_graphEdits[a], text(derived.GraphArcs[a]));
  for (int c = 0; c < KarnaughColumns(n); ++c)
    for (int r = 0; r < KarnaughRows(n); ++r)
      PickText(m_karnaughBoxes[c][r], text(derived.Karnaugh[c][r]));
  PutText(m_formulaEdit, text(derived.Formula));
}

void MainWindow::SetEditingCommandsEnabled(bool enabled) {
  for (QAction* action : m_editingCommands) action->setEnabled(enabled);
  m_editorUnlocked = enabled;
  UpdateExamplesCommand();
}

void MainWindow::UpdateExamplesCommand() {
  m_examplesCommand->setEnabled(m_editorUnlocked || m_state.Settings.ExamplesEnabled);
}

void MainWindow::LabSettingsChanged() {
  UpdateExamplesCommand();
  UpdateVariantCommands();
  m_frames->update();
  FramesChanged();
}

void MainWindow::UpdateVariantCommands() {
  const bool enabled = m_state.Settings.Variants.Enabled;
  m_variantCommand->setEnabled(enabled);
  m_variantCommand->setStatusTip(enabled ? QString()
                                         : QStringLiteral("Индивидуальные варианты не включены"));
  m_cardCommand->setEnabled(m_state.Exercising && m_state.Student.variant > 0 &&
                            m_state.Stage != 0);
}

const VariantSet& MainWindow::Variants() {
  const VariantSettings& settings = m_state.Settings.Variants;
  const VariantKind kind{settings.Synchronous, settings.Inputs};
  if (!m_variants || m_variants->Key() != settings.Key || !(m_variants->Kind() == kind))
    m_variants = std::make_unique<VariantSet>(settings.Key, kind);
  return *m_variants;
}

void MainWindow::N25Click() {
  if (!m_state.Settings.Variants.Enabled) return;
  m_progress->Save();
  if (!m_variantDialog) m_variantDialog = new VariantDialog(this);
  int distinct = 0;
  if (!RunCommand(this, [&] { distinct = Variants().PoolSize(); })) return;
  m_variantDialog->Prepare(true, distinct);
  if (m_variantDialog->exec() != QDialog::Accepted) return;
  m_studentAsked = true;
  StartVariant(m_variantDialog->StudentName(), m_variantDialog->StudentGroup(),
               m_variantDialog->Number());
}

void MainWindow::StartVariant(const std::string& name, const std::string& group, int k) {
  RunCommand(this, [&] {
    const VariantSet& set = Variants();
    const TriggerRecord record = set.Record(k);
    // Nothing is written: the record lives in memory, hashed as a written one would be.
    m_state.CurrentTrigger = record;
    m_state.CurrentRecordHash =
        RecordHash(std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
    m_state.Student = {name, group, k, VariantKeyId(set.Key(), set.Kind())};
    ClearAnswers();
    m_state.HideAllAnswers();
    m_progress->BeginExercise();
    if (!m_taskCard) m_taskCard = new TaskCard(this);
    m_taskCard->ShowVariant(m_state.Student, set.Kind(), set.Table(k));
    RepaintNow();
  });
}

void MainWindow::N29Click() {
  if (!m_state.Exercising || m_state.Student.variant <= 0 || !m_taskCard) return;
  RunCommand(this, [&] {
    const VariantSet& set = Variants();
    m_taskCard->ShowVariant(m_state.Student, set.Kind(), set.Table(m_state.Student.variant));
  });
}

bool MainWindow::AskStudentName() {
  if (!m_state.Settings.AskStudentName) {
    m_state.Student = {};
    return true;
  }
  m_state.Student.variant = 0;
  m_state.Student.variantKey.clear();
  if (m_studentAsked) return true;
  if (!m_variantDialog) m_variantDialog = new VariantDialog(this);
  m_variantDialog->Prepare(false, 0);
  if (m_variantDialog->exec() != QDialog::Accepted) return false;
  m_state.Student.name = m_variantDialog->StudentName();
  m_state.Student.group = m_variantDialog->StudentGroup();
  m_studentAsked = true;
  return true;
}

void MainWindow::LoadLabSettings() {
  quorvane::LoadLabSettings(m_state, this);
  LabSettingsChanged();
}

QImage MainWindow::RenderWorksheet() const {
  QImage picture(kClientWidth, kClientHeight, QImage::Format_RGB32);
  picture.setDevicePixelRatio(1.0);
  picture.fill(m_client->palette().color(QPalette::Window));
  // On a scaled screen the widgets and the style are told, so they draw the
  // pixels of 100 %.
  std::optional<OneXPainting> oneX;
  if (m_client->devicePixelRatioF() != 1.0) oneX.emplace(picture, m_client);
  m_client->render(&picture, QPoint(0, 0), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return picture;
}

SaveResult MainWindow::ExportWorksheet(const QString& path) const {
  const SaveResult saved =
      WriteJpegFile(path, RenderWorksheet(), HandinComment(m_state, QDateTime::currentDateTime()));
  m_progress->Exported();
  return saved;
}

void MainWindow::SpeedButton1Click() {
  RunCommand(this, [this] {
    EnteredAnswers entered;
    CollectEnteredAnswers(entered);
    if (m_state.EditingRecord && !ConfirmSaving(entered)) return;
    const std::uint8_t before = m_state.Stage;
    m_state.AcceptAnswers(entered);
    if (m_state.Stage != before) m_progress->Save();
  });
}

// One wrong stored cell fails every student who answers right, so the editor
// checks the worksheet against its full table before it is saved.
bool MainWindow::ConfirmSaving(const EnteredAnswers& entered) {
  const std::vector<CheckIssue> findings = CheckEnteredWorksheet(m_state.CurrentTrigger, entered);
  if (findings.empty()) return true;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvane"),
                  SaveQuestionText(findings, m_state.CurrentTrigger,
                                   DiagnoseEnteredWorksheet(m_state.CurrentTrigger, entered)),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("SaveQuestionBox"));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void MainWindow::N2Click() {
  if (!m_saveDialog) m_saveDialog = new ExportDialog(this);
  m_saveDialog->ResetFilter();
  m_saveDialog->selectFile(m_exportFileName);
  if (m_saveDialog->exec() != QDialog::Accepted) return;
  const QStringList files = m_saveDialog->selectedFiles();
  // A pattern filters the dialog's list; it is never a file to write.
  if (files.isEmpty() || ExportDialog::HasWildcard(QFileInfo(files.front()).fileName())) return;
  m_exportFileName = files.front();
  RunCommand(this, [this] { ShowSaveWarning(ExportWorksheet(m_exportFileName).warning, this); });
}

void MainWindow::N3Click() { close(); }

void MainWindow::OpenChooser(std::uint8_t mode) {
  // Opening the chooser empties the worksheet, cancelled or not.
  m_progress->Leave();
  m_state.ChooserMode = mode;
  if (TriggerChooser* chooser = Chooser()) chooser->exec();
}

void MainWindow::N7Click() {
  if (TriggerChooser* chooser = Chooser()) chooser->SelectGroup(/*synchronous=*/true);
  OpenChooser(0);
}

void MainWindow::N8Click() {
  if (TriggerChooser* chooser = Chooser()) chooser->SelectGroup(/*synchronous=*/false);
  OpenChooser(0);
}

void MainWindow::N11Click() { OpenChooser(3); }
void MainWindow::N18Click() { OpenChooser(1); }
void MainWindow::N19Click() { OpenChooser(2); }

void MainWindow::N16Click() {
  m_progress->Leave();
  if (AddTriggerDialog* add = AddDialog()) add->exec();
}

void MainWindow::N17Click() {
  m_state.PasswordMode = 0;
  if (PasswordDialog* password = Password()) password->exec();
}

void MainWindow::N22Click() {
  m_state.PasswordMode = 1;
  if (PasswordDialog* password = Password()) password->exec();
}

void MainWindow::N20Click() {
  m_progress->Leave();
  m_state.StopFilling();
}

void MainWindow::N23Click() {
  if (!m_labSettings) m_labSettings = new LabSettingsDialog(m_state, *this);
  m_labSettings->exec();
}

void MainWindow::N24Click() {
  if (!m_state.EditingRecord) return;
  EnteredAnswers entered;
  CollectEnteredAnswers(entered);
  const TableFill fill = FillFromFullTable(m_state.CurrentTrigger, entered.FullTable);
  if (fill.refusal != TableFill::Refusal::None) {
    ShowStandardErrorBox(TableFillRefusalText(fill, m_state.CurrentTrigger), this);
    return;
  }
  ShowDerivedStages(fill.derived);
}

void MainWindow::OpenHelpTopic(const QString& topic, int page) {
  if (HelpViewer* help = Help()) RunCommand(this, [&] { help->OpenHelpTopic(topic, page); });
}

void MainWindow::HelpForStage() {
  const HelpPlace place = HelpPlaceForStage(
      m_state.Stage, m_state.Stage == 0 ? 0 : m_state.InputCount(), m_state.EditingRecord);
  OpenHelpTopic(place.topic, place.page);
}

void MainWindow::SetScale(int percent) {
  m_scale = percent;
  UpdateScaleCommands();
}

namespace {

int NextScaleStep(int current, int direction) {
  const auto* begin = std::begin(kScaleSteps);
  const auto* end = std::end(kScaleSteps);
  if (direction > 0) {
    const auto* next = std::upper_bound(begin, end, current);
    return next == end ? current : *next;
  }
  const auto* next = std::lower_bound(begin, end, current);
  return next == begin ? current : *(next - 1);
}

}  // namespace

QString MainWindow::ScaleRefusal(int percent) const {
  if (percent == m_scale) return QStringLiteral("Окно уже показано в размере %1 %").arg(percent);
  if (m_state.EditingRecord)
    return QStringLiteral(
        "Сначала сохраните триггер или прекратите заполнение: при смене размера программа "
        "запускается заново");
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!shown) return {};
  // In this run's logical pixels: the window grows by percent / m_scale.
  const QSize window = frameGeometry().size().expandedTo(sizeHint());
  const QSize wanted = window * (double(percent) / m_scale);
  const QSize room = shown->availableGeometry().size();
  if (wanted.width() <= room.width() && wanted.height() <= room.height()) return {};
  const double ratio = devicePixelRatioF();
  const QSize wantedPixels = wanted * ratio;
  const QSize roomPixels = room * ratio;
  return QStringLiteral("В размере %1 % окно (%2 × %3) не помещается на экране (%4 × %5)")
      .arg(percent)
      .arg(wantedPixels.width())
      .arg(wantedPixels.height())
      .arg(roomPixels.width())
      .arg(roomPixels.height());
}

void MainWindow::UpdateScaleCommands() {
  const int targets[] = {NextScaleStep(m_scale, 1), NextScaleStep(m_scale, -1), 100};
  const QString tips[] = {QStringLiteral("Показать окна крупнее; программа запустится заново"),
                          QStringLiteral("Показать окна мельче; программа запустится заново"),
                          QStringLiteral("Показать окна в размере 100 %")};
  for (std::size_t k = 0; k < m_scaleCommands.size(); ++k) {
    const QString refusal = ScaleRefusal(targets[k]);
    QAction* command = m_scaleCommands[k];
    command->setEnabled(refusal.isEmpty());
    command->setStatusTip(refusal.isEmpty() ? tips[k] : refusal);
    command->setToolTip(command->statusTip());
  }
}

void MainWindow::N26Click() { StepScale(NextScaleStep(m_scale, 1)); }
void MainWindow::N27Click() { StepScale(NextScaleStep(m_scale, -1)); }
void MainWindow::N28Click() { StepScale(100); }

void MainWindow::StepScale(int percent) {
  // The screen may have changed since the menu was opened.
  UpdateScaleCommands();
  if (!ScaleRefusal(percent).isEmpty()) return;
  const QString resume =
      m_state.KeepsProgress() ? FromCp1251(m_state.CurrentTrigger.FilePath.Str()) : QString();
  m_progress->HandOver();
  QSettings().setValue(QStringLiteral("Scale"), percent);
  std::vector<std::string> arguments;
  for (const QString& argument : QCoreApplication::arguments().mid(1))
    arguments.push_back(argument.toStdString());
  QStringList restart;
  for (const std::string& argument : WithScaleArgument(arguments, percent))
    restart << QString::fromStdString(argument);
  if (!m_restarter(restart, resume)) {
    m_progress->TakeBack();
    ShowStandardErrorBox(QStringLiteral("Программа не запустилась заново; размер окна прежний"),
                         this);
    return;
  }
  close();
}

bool MainWindow::ResumeAfterRestart(const std::string& storedPath) {
  return m_progress->ResumeWithoutAsking(storedPath);
}

void MainWindow::N10Click() { OpenHelpTopic(QStringLiteral("common")); }
void MainWindow::RS1Click() { OpenHelpTopic(QStringLiteral("rs1vrs2vrs3vrs4vrs5")); }
void MainWindow::CT1Click() { OpenHelpTopic(QStringLiteral("ct1vct2vct3vct4")); }
void MainWindow::N12Click() { OpenHelpTopic(QStringLiteral("stp")); }
void MainWindow::N13Click() { OpenHelpTopic(QStringLiteral("matrvmatr2")); }
void MainWindow::N14Click() { OpenHelpTopic(QStringLiteral("grafvgraf2")); }
void MainWindow::N15Click() { OpenHelpTopic(QStringLiteral("karnovfunctvkarno3vfunct3")); }
void MainWindow::N21Click() { OpenHelpTopic(QStringLiteral("infovinfo2")); }
void MainWindow::N9Click() { OpenHelpTopic(QStringLiteral("about")); }

}  // namespace quorvane
