/*
 * Joins the worksheet window's parts and turns its commands into calls on the shared exercise
 * state. The state reaches the window through the view attached in the constructor; the window
 * passes work on cells to the answer grid and brings menus, title and keyboard focus into line in
 * RepaintNow. Accepted answers go from the grid into a plain structure, then to the state, and a
 * change of stage saves the progress. Commands that abandon the sheet tell the progress keeper
 * first. An export draws the client area into an image and writes it together with the hand-in
 * comment.
 */
#include "mainwindow/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>
#include <optional>

#include "dialogs/add_trigger_dialog.h"
#include "dialogs/lab_settings_dialog.h"
#include "dialogs/password_dialog.h"
#include "dialogs/trigger_chooser.h"
#include "help/help_viewer.h"
#include "mainwindow/active_clock.h"
#include "mainwindow/answer_grid.h"
#include "mainwindow/canvas.h"
#include "mainwindow/command_set.h"
#include "mainwindow/editor_texts.h"
#include "mainwindow/export_dialog.h"
#include "mainwindow/handin_comment.h"
#include "mainwindow/jpeg_export.h"
#include "mainwindow/latin_mnemonics.h"
#include "mainwindow/progress_keeper.h"
#include "mainwindow/status_message.h"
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
    // The drawing is made anew for each paint and keeps nothing between paints, so the sheet shows
    // the state as it is at that moment.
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

// The order of the steps counts. The client must exist before FormCreate lays the grid on it, the
// menus before InstallLatinMnemonics walks them, and m_progress before m_scale, which is given a
// reference to it. FollowState dereferences both m_commands and m_scale, so it cannot run until
// they are made.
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
  m_commands = std::make_unique<CommandSet>(*this);
  InstallLatinMnemonics(*this);
  // The client area is fixed at 592 x 434 under the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  FormCreate();
  m_state.AttachView(this);
  m_progress = std::make_unique<ProgressKeeper>(state, *this);
  m_scale = std::make_unique<ScaleSwitcher>(state, *this, *m_progress);
  connect(m_scale.get(), &ScaleSwitcher::RoomChanged, this, &MainWindow::FollowState);
  FollowState();
  new ActiveClock(
      state,
      [this] {
        const QWidget* active = QApplication::activeWindow();
        // HelpIfMade, because Help() would build the help window merely to compare it. The null
        // test comes first: with no window active and no help made, two null pointers would
        // otherwise compare equal and count as activity.
        return active && (active == this || active == m_dialogs.HelpIfMade());
      },
      this);
}

// The state is held by reference and may outlive the window, so it must drop its pointer before
// the members the view calls rely on are destroyed.
MainWindow::~MainWindow() { m_state.AttachView(nullptr); }

void MainWindow::FormCreate() {
  m_grid = std::make_unique<AnswerGrid>(m_state, m_client);
  // A click here and Enter in keyPressEvent both end in acceptStage.
  connect(m_grid->AcceptButton(), &QToolButton::clicked, this, &MainWindow::acceptStage);
}

// Hands the commands the three things they depend on together. Code here that changes the editor
// lock, the settings or the scale calls this afterwards, or the menus would show the old state.
void MainWindow::FollowState() { m_commands->Follow({m_state, m_editorUnlocked, *m_scale}); }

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

// Every change of EditingRecord is followed by a change of stage, and so by this.
// The sheet's paint is left to the event loop, which paints once what the stage
// change and this ask for together: a repaint here would paint it a second time.
void MainWindow::RepaintNow() {
  FollowState();
  UpdateTitle();
  m_grid->DescribeFramedCells();
  // A stage entered (chosen, passed or taken up again) takes the keyboard at its
  // first empty cell, so the first key typed goes into the work.
  if (m_state.Exercising && !m_state.EditingRecord && m_state.Stage.IsChecked())
    m_grid->FocusFirstEmptyCell(m_state.Stage.Number(), m_state.InputCount());
  m_client->update();
}

// Null on the title page, in the editor and outside an exercise, so callers must test it. The
// pointer is borrowed from m_state and is meant for use at once. The window title and the offered
// export name both go by it, so they agree on when a student is named.
const StudentWork* MainWindow::WorksheetStudent() const {
  return m_state.Exercising && !m_state.EditingRecord && !m_state.Stage.IsNone() ? &m_state.Student
                                                                                 : nullptr;
}

void MainWindow::UpdateTitle() {
  const QString base = QStringLiteral("Лабораторная работа №1");
  const StudentWork* student = WorksheetStudent();
  // No student and a student with an empty line both lead to the bare title.
  const std::string line = student ? student->Line() : std::string();
  setWindowTitle(line.empty() ? base : base + QStringLiteral(" — ") + FromCp1251(line));
}

void MainWindow::ShowInformation(const std::string& text) {
  // The frames of the cells just judged show while the box is up.
  m_grid->FramesChanged();
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The legend is added once in the window's life, to the first box that opens while frames are on
  // view.
  if (m_grid->ShowsFrames() && !m_framesExplained) {
    shown += QStringLiteral("\n\n") + QString::fromUtf8(kFramesLegend);
    m_framesExplained = true;
  }
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kInformationCaption), shown,
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("InformationBox"));
  // The box runs its own event loop, so the caller goes on after the user has closed it.
  box.exec();
}

void MainWindow::ShowSavedWarning(const Message& warning) {
  ShowInformation(MessageText(warning).toStdString());
}

// The way into an exercise with a library trigger. openVariant does not come through here: it asks
// its own questions and calls the progress keeper's BeginExercise directly.
void MainWindow::BeginExercise() {
  m_session.HideTaskCard();
  // A library trigger is nobody's variant; without the student's name it does not start.
  if (!m_session.AskStudentName()) return;
  m_progress->BeginExercise();
}

void MainWindow::SetEditingCommandsEnabled(bool enabled) {
  m_editorUnlocked = enabled;
  FollowState();
}

void MainWindow::LabSettingsChanged() {
  FollowState();
  m_grid->FramesChanged();
}

void MainWindow::LoadLabSettings() {
  // The qualified name picks the free function; unqualified, the member of the same name would
  // hide it.
  quorvane::LoadLabSettings(m_state, this);
  LabSettingsChanged();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Done before the base class handles the event. quit and a change of scale both go through
  // close(), so they leave the work here too.
  m_progress->Leave();
  QMainWindow::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // The fields and closed drop-downs leave Enter to their window.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const QToolButton* accept = m_grid->AcceptButton();
  // Enter stands in for the button where a click would work, and only with the focus on the sheet.
  // With no focus widget isAncestorOf gives false, and the key goes to the base class.
  if (enter && accept->isVisible() && accept->isEnabled() &&
      m_client->isAncestorOf(focusWidget())) {
    event->accept();
    acceptStage();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void MainWindow::acceptStage() {
  RunCommand(this, [this] {
    EnteredAnswers entered;
    // The controls are read once, so the check before saving and the acceptance see the same
    // answers.
    CollectEnteredAnswers(entered);
    if (m_state.EditingRecord && !ConfirmSaving(entered)) return;
    // The stage is compared before and after because AcceptAnswers reports nothing here; an
    // attempt that leaves the stage as it was saves nothing at this point.
    const StageId before = m_state.Stage;
    m_state.AcceptAnswers(entered);
    if (m_state.Stage != before) m_progress->Save();
  });
}

// One wrong stored cell fails every student who answers right, so the editor
// checks the worksheet against its full table before it is saved.
bool MainWindow::ConfirmSaving(const EnteredAnswers& entered) {
  // Works on the answers as typed, before the state has taken them, so answering No leaves both
  // the record and the typed cells as they are.
  const std::vector<CheckIssue> findings = CheckEnteredWorksheet(m_state.CurrentTrigger, entered);
  if (findings.empty()) return true;
  return Ask(SaveQuestionText(findings, m_state.CurrentTrigger,
                              DiagnoseEnteredWorksheet(m_state.CurrentTrigger, entered)),
             QStringLiteral("SaveQuestionBox"));
}

// A student who exports before the last stage most likely thinks the work done.
bool MainWindow::ConfirmExportingUnfinished() {
  // Nothing is asked on the title page, on a finished sheet or where no progress is kept.
  if (!m_state.KeepsProgress() || !m_state.Stage.IsChecked()) return true;
  // The current stage is not passed yet, hence the minus one: on stage 3 of 5 the question says 2
  // из 5.
  return Ask(QStringLiteral("Задание не закончено (пройдено этапов: %1 из %2). Экспортировать как "
                            "есть?")
                 .arg(m_state.Stage.Number() - 1)
                 .arg(m_state.CurrentExercise().StageCount()),
             QStringLiteral("ExportQuestionBox"));
}

bool MainWindow::Ask(const QString& text, const QString& objectName) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvane"), text,
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(objectName);
  // Enter pressed out of habit picks No, and so does Escape; a caller goes ahead on an explicit
  // Yes alone.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QImage MainWindow::RenderWorksheet() const {
  // The encoder reads RGB32 rows in place, while another format would first be converted to
  // RGB888.
  QImage picture(kClientWidth, kClientHeight, QImage::Format_RGB32);
  picture.setDevicePixelRatio(1.0);
  picture.fill(m_client->palette().color(QPalette::Window));
  // On a scaled screen the widgets and the style are told, so they draw the
  // pixels of 100 %.
  std::optional<OneXPainting> oneX;
  // Held in an optional so that at 100 % nothing is set up, while otherwise it stays in force
  // until the function returns, past the render call that needs it.
  if (m_client->devicePixelRatioF() != 1.0) oneX.emplace(picture, m_client);
  QWidget* focusFrame = m_grid->FocusLayer();
  const bool framed = focusFrame->isVisible();
  // Rendering with DrawChildren takes in the visible children, the focus layer among them. It is
  // hidden for the drawing, and its earlier visibility is put back afterwards, as an export must
  // not change the screen.
  focusFrame->setVisible(false);
  m_client->render(&picture, QPoint(0, 0), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
  focusFrame->setVisible(framed);
  return picture;
}

SaveResult MainWindow::ExportWorksheetTo(const QString& path) const {
  // A failed write throws, so Exported() is reached only once the file has been written.
  const SaveResult saved =
      WriteJpegFile(path, RenderWorksheet(), HandinComment(m_state, QDateTime::currentDateTime()));
  m_progress->Exported();
  return saved;
}

void MainWindow::exportWorksheet() {
  if (!ConfirmExportingUnfinished()) return;
  // The root is held as file system bytes; decodeName turns it into the form the dialog's folder
  // comparisons take.
  const QString root = QFile::decodeName(QByteArray::fromStdString(m_state.LibraryRoot()));
  const StudentWork* student = WorksheetStudent();
  ExportDialog& dialog = m_dialogs.Export();
  dialog.ResetFilter();
  dialog.Prepare(root, ProposedExportName(student ? FromCp1251(student->name) : QString(),
                                          FromCp1251(m_state.CurrentTrigger.Name.Str())));
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  // A pattern filters the dialog's list; it is never a file to write.
  if (files.isEmpty() || ExportDialog::HasWildcard(QFileInfo(files.front()).fileName())) return;
  // Added after the wildcard test: "work" becomes "work.jpg", while "work.png" has an extension
  // and stays as typed.
  const QString path = WithJpegExtension(files.front());
  RunCommand(this, [&] {
    // First, because it throws on failure: a folder that could not be written to is then neither
    // remembered nor announced as holding the file.
    const SaveResult saved = ExportWorksheetTo(path);
    dialog.Remember(path, root);
    ShowStatusMessage(QStringLiteral("Сохранено: ") + QDir::toNativeSeparators(path));
    ShowSaveWarning(saved.warning, this);
  });
}

void MainWindow::ShowStatusMessage(const QString& text) {
  if (!m_status) m_status = new StatusMessage(menuBar());
  m_status->Show(text);
}

void MainWindow::quit() { close(); }

void MainWindow::OpenChooser(std::uint8_t mode) {
  // Opening the chooser empties the worksheet, cancelled or not.
  m_progress->Leave();
  // Set before the dialog runs. The choosing commands pass 0, editing 1, deleting 2 and the
  // example 3.
  m_state.ChooserMode = mode;
  // With no chooser attached nothing opens, though the current work has already been left.
  if (TriggerChooser* chooser = Chooser()) chooser->exec();
}

void MainWindow::chooseSynchronous() {
  // This call may be the one that makes the chooser; OpenChooser then gets the same dialog, with
  // the group already selected.
  if (TriggerChooser* chooser = Chooser()) chooser->SelectGroup(/*synchronous=*/true);
  OpenChooser(0);
}

void MainWindow::chooseAsynchronous() {
  if (TriggerChooser* chooser = Chooser()) chooser->SelectGroup(/*synchronous=*/false);
  OpenChooser(0);
}

void MainWindow::openExample() { OpenChooser(3); }
void MainWindow::editTrigger() { OpenChooser(1); }
void MainWindow::deleteTrigger() { OpenChooser(2); }

void MainWindow::addTrigger() {
  m_progress->Leave();
  if (AddTriggerDialog* add = AddDialog()) add->exec();
}

void MainWindow::enterPassword() {
  // Entering and changing the password share one dialog, told apart by this mode: 0 here, 1 in
  // changePassword.
  m_state.PasswordMode = 0;
  if (PasswordDialog* password = Password()) password->exec();
}

void MainWindow::changePassword() {
  m_state.PasswordMode = 1;
  if (PasswordDialog* password = Password()) password->exec();
}

void MainWindow::stopFilling() {
  // Leaving comes before StopFilling, while the state still describes the work being left.
  m_progress->Leave();
  m_state.StopFilling();
}

void MainWindow::openLabSettings() { m_dialogs.LabSettings().exec(); }

void MainWindow::fillFromFullTable() {
  if (!m_state.EditingRecord) return;
  EnteredAnswers entered;
  CollectEnteredAnswers(entered);
  // The derivation starts from the full table as typed now, saved or not. If it is refused, the
  // reason is shown and the grid is not touched.
  const TableFill fill = FillFromFullTable(m_state.CurrentTrigger, entered.FullTable);
  if (fill.refusal != TableFill::Refusal::None) {
    ShowStandardErrorBox(TableFillRefusalText(fill, m_state.CurrentTrigger), this);
    return;
  }
  // Nothing is saved by this command; storing the worksheet still goes through acceptStage and its
  // check.
  m_grid->ShowDerivedStages(fill.derived);
}

void MainWindow::openVariant() {
  if (!m_state.Settings.Variants.Enabled) return;
  // Saved rather than left, because the user may yet cancel the choice and go on with the present
  // sheet.
  m_progress->Save();
  const std::optional<StudentSession::VariantChoice> choice = m_session.AskVariant();
  if (!choice) return;
  RunCommand(this, [&] {
    // The variant is taken first, then the old answers are cleared and hidden before the exercise
    // begins, so nothing from the previous sheet stays on the new one. RepaintNow comes last, so
    // that menus, title and focus follow the finished change.
    m_session.TakeVariant(*choice);
    ClearAnswers();
    m_state.HideAllAnswers();
    m_progress->BeginExercise();
    m_session.ShowTaskCard();
    RepaintNow();
  });
}

void MainWindow::showTaskCard() { m_session.ShowTaskCardAgain(); }

void MainWindow::OpenHelpTopic(const QString& topic, int page) {
  if (HelpViewer* help = Help()) RunCommand(this, [&] { help->OpenHelpTopic(topic, page); });
}

void MainWindow::helpForStage() {
  // The title page passes 0 inputs, since CurrentTrigger may still hold a trigger chosen earlier
  // that is no longer on view.
  const HelpPlace place =
      HelpPlaceForStage(m_state.CurrentExercise(), m_state.Stage,
                        m_state.Stage.IsNone() ? 0 : m_state.InputCount(), m_state.EditingRecord);
  OpenHelpTopic(place.topic, place.page);
}

void MainWindow::SetScale(int percent) {
  m_scale->SetScale(percent);
  FollowState();
}

int MainWindow::Scale() const { return m_scale->Scale(); }
QString MainWindow::ScaleRefusal(int percent) const { return m_scale->Refusal(percent); }
int MainWindow::FittingScale(int percent) const { return m_scale->FittingScale(percent); }
void MainWindow::PlaceOnScreen() { m_scale->Place(); }

QString MainWindow::FittedScaleNote(int asked, int fitting) const {
  return m_scale->FittedNote(asked, fitting);
}
void MainWindow::SetRestarter(Restarter restarter) { m_scale->SetRestarter(std::move(restarter)); }

void MainWindow::showLarger() { StepScale(ScaleSwitcher::Step::Larger); }
void MainWindow::showSmaller() { StepScale(ScaleSwitcher::Step::Smaller); }
void MainWindow::showNormalSize() { StepScale(ScaleSwitcher::Step::Normal); }

void MainWindow::StepScale(ScaleSwitcher::Step step) {
  // The screen may have changed since the commands last followed it.
  FollowState();
  // When StartAt returns true this window closes, and closeEvent leaves the work on the way out;
  // otherwise the window stays open.
  if (m_scale->StartAt(m_scale->Target(step))) close();
}

bool MainWindow::ResumeAfterRestart(const std::string& handedOver) {
  return m_progress->ResumeWithoutAsking(handedOver);
}

}  // namespace quorvane
