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
#include "mainwindow/answer_grid.h"
#include "mainwindow/editor_texts.h"
#include "mainwindow/export_dialog.h"
#include "mainwindow/handin_comment.h"
#include "mainwindow/jpeg_export.h"
#include "mainwindow/progress_keeper.h"
#include "mainwindow/scale_switcher.h"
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

constexpr char kFramesLegend[] =
    "Красная сплошная рамка — ошибка; жёлтая пунктирная — верно по смыслу, но записано "
    "не по правилам ввода.";

}  // namespace

MainWindow::MainWindow(ExerciseState& state)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state),
      m_dialogs(state, *this),
      m_session(state, this) {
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
  m_grid = std::make_unique<AnswerGrid>(state, m_client);
  connect(m_grid->AcceptButton(), &QToolButton::clicked, this, &MainWindow::SpeedButton1Click);
  m_state.AttachView(this);
  m_progress = std::make_unique<ProgressKeeper>(state, *this);
  m_scale = std::make_unique<ScaleSwitcher>(state, *this, *m_progress);
  UpdateScaleCommands();
  new ActiveClock(
      state,
      [this] {
        const QWidget* active = QApplication::activeWindow();
        return active && (active == this || active == m_dialogs.HelpIfMade());
      },
      this);
}

MainWindow::~MainWindow() { m_state.AttachView(nullptr); }

void MainWindow::AttachDialogs(AddTriggerDialog* add, TriggerChooser* chooser,
                               PasswordDialog* password, HelpViewer* help) {
  m_dialogs.Attach(add, chooser, password, help);
}

void MainWindow::AttachDialogs(std::function<AddTriggerDialog*()> makeAdd,
                               std::function<TriggerChooser*()> makeChooser,
                               std::function<PasswordDialog*()> makePassword,
                               std::function<HelpViewer*()> makeHelp) {
  m_dialogs.Attach(std::move(makeAdd), std::move(makeChooser), std::move(makePassword),
                   std::move(makeHelp));
}

AddTriggerDialog* MainWindow::AddDialog() { return m_dialogs.AddDialog(); }
TriggerChooser* MainWindow::Chooser() { return m_dialogs.Chooser(); }
PasswordDialog* MainWindow::Password() { return m_dialogs.Password(); }
HelpViewer* MainWindow::Help() { return m_dialogs.Help(); }

QWidget* MainWindow::ClientArea() const { return m_client; }

void MainWindow::MakeAnswerControls(int group) { m_grid->MakeAnswerControls(group); }
void MainWindow::ClearAnswers() { m_grid->ClearAnswers(); }
void MainWindow::LoadAnswers(const TriggerRecord& record) { m_grid->LoadAnswers(record); }
void MainWindow::ShowEnteredAnswers(const EnteredAnswers& entered) {
  m_grid->ShowEnteredAnswers(entered);
}
void MainWindow::CollectEnteredAnswers(EnteredAnswers& out) const {
  m_grid->CollectEnteredAnswers(out);
}

void MainWindow::ShowGroupControls(int group, int n) { m_grid->ShowGroupControls(group, n); }
void MainWindow::HideGroupControls(int group) { m_grid->HideGroupControls(group); }
void MainWindow::DisableGroupControls(int group) { m_grid->DisableGroupControls(group); }
void MainWindow::SetAcceptButtonVisible(bool visible) { m_grid->SetAcceptButtonVisible(visible); }
void MainWindow::SetTitlePanelVisible(bool visible) { m_grid->SetTitlePanelVisible(visible); }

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

// Every change of EditingRecord is followed by a change of stage, and so by this.
// The sheet's paint is left to the event loop, which paints once what the stage
// change and this ask for together: a repaint here would paint it a second time.
void MainWindow::RepaintNow() {
  UpdateFillCommand();
  UpdateVariantCommands();
  UpdateTitle();
  m_grid->DescribeFramedCells();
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
  m_grid->FramesChanged();
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (m_grid->ShowsFrames() && !m_framesExplained) {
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

void MainWindow::BeginExercise() {
  m_session.HideTaskCard();
  // A library trigger is nobody's variant; without the student's name it does not start.
  if (!m_session.AskStudentName()) return;
  m_progress->BeginExercise();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  m_progress->Leave();
  QMainWindow::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // The fields and closed drop-downs leave Enter to their window.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const QToolButton* accept = m_grid->AcceptButton();
  if (enter && accept->isVisible() && accept->isEnabled() &&
      m_client->isAncestorOf(focusWidget())) {
    event->accept();
    SpeedButton1Click();
    return;
  }
  QMainWindow::keyPressEvent(event);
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
  m_grid->FramesChanged();
}

void MainWindow::UpdateVariantCommands() {
  const bool enabled = m_state.Settings.Variants.Enabled;
  m_variantCommand->setEnabled(enabled);
  m_variantCommand->setStatusTip(enabled ? QString()
                                         : QStringLiteral("Индивидуальные варианты не включены"));
  m_cardCommand->setEnabled(m_state.Exercising && m_state.Student.variant > 0 &&
                            m_state.Stage != 0);
}

void MainWindow::N25Click() {
  if (!m_state.Settings.Variants.Enabled) return;
  m_progress->Save();
  const std::optional<StudentSession::VariantChoice> choice = m_session.AskVariant();
  if (!choice) return;
  RunCommand(this, [&] {
    m_session.TakeVariant(*choice);
    ClearAnswers();
    m_state.HideAllAnswers();
    m_progress->BeginExercise();
    m_session.ShowTaskCard();
    RepaintNow();
  });
}

void MainWindow::N29Click() { m_session.ShowTaskCardAgain(); }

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
  ExportDialog& dialog = m_dialogs.Export();
  dialog.ResetFilter();
  dialog.selectFile(m_exportFileName);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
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

void MainWindow::N23Click() { m_dialogs.LabSettings().exec(); }

void MainWindow::N24Click() {
  if (!m_state.EditingRecord) return;
  EnteredAnswers entered;
  CollectEnteredAnswers(entered);
  const TableFill fill = FillFromFullTable(m_state.CurrentTrigger, entered.FullTable);
  if (fill.refusal != TableFill::Refusal::None) {
    ShowStandardErrorBox(TableFillRefusalText(fill, m_state.CurrentTrigger), this);
    return;
  }
  m_grid->ShowDerivedStages(fill.derived);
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
  m_scale->SetScale(percent);
  UpdateScaleCommands();
}

int MainWindow::Scale() const { return m_scale->Scale(); }
QString MainWindow::ScaleRefusal(int percent) const { return m_scale->Refusal(percent); }
void MainWindow::SetRestarter(Restarter restarter) { m_scale->SetRestarter(std::move(restarter)); }

void MainWindow::UpdateScaleCommands() {
  const int targets[] = {m_scale->Target(ScaleSwitcher::Step::Larger),
                         m_scale->Target(ScaleSwitcher::Step::Smaller),
                         m_scale->Target(ScaleSwitcher::Step::Normal)};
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

void MainWindow::N26Click() { StepScale(ScaleSwitcher::Step::Larger); }
void MainWindow::N27Click() { StepScale(ScaleSwitcher::Step::Smaller); }
void MainWindow::N28Click() { StepScale(ScaleSwitcher::Step::Normal); }

void MainWindow::StepScale(ScaleSwitcher::Step step) {
  // The screen may have changed since the menu was opened.
  UpdateScaleCommands();
  if (m_scale->StartAt(m_scale->Target(step))) close();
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
