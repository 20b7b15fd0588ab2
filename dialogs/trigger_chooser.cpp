#include "dialogs/trigger_chooser.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>

#include "data/library_location.h"
#include "data/trigger_library.h"
#include "dialogs/worksheet_host.h"
#include "widgets/cp1251.h"
#include "widgets/error_box.h"
#include "widgets/interface_language.h"

namespace quorvane {

TriggerChooser::TriggerChooser(ExerciseState& state, WorksheetHost& main)
    : FormDialog(main.HostWindow(), FormPlacement::CentredOnScreen()),
      m_state(state),
      m_main(main) {
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Выбор триггера"));
  setFixedSize(261, 196);

  auto* label = new QLabel(QStringLiteral("Тип триггера:"), this);
  label->setObjectName(QStringLiteral("Label1"));
  // DejaVu Sans runs wider than the 8-point font the layout was drawn for: the
  // label keeps its place and grows to its text.
  label->setGeometry(8, 16, std::max(70, label->sizeHint().width()), 13);
  m_radioSync = new QRadioButton(QStringLiteral("Синхронный"), this);
  m_radioSync->setObjectName(QStringLiteral("RadioButton1"));
  m_radioSync->setGeometry(16, 32, 97, 17);
  m_radioSync->setChecked(true);
  m_radioAsync = new QRadioButton(QStringLiteral("Асинхронный"), this);
  m_radioAsync->setObjectName(QStringLiteral("RadioButton2"));
  m_radioAsync->setGeometry(16, 48, 97, 17);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("ListBox1"));
  m_list->setAccessibleName(QStringLiteral("Триггеры"));
  m_list->setGeometry(120, 8, 121, 177);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setUniformItemSizes(true);
  m_list->setStyleSheet(QStringLiteral("QListWidget::item { height: 13px; }"));
  MakeKeyButtons(
      {QStringLiteral("Выбрать"), QStringLiteral(":/glyphs/choose.svg"), {23, 139, 89, 33}},
      &TriggerChooser::ChooseTrigger);

  // The list shown always belongs to the selected group, whoever changes it.
  connect(m_radioSync, &QRadioButton::toggled, this, &TriggerChooser::ShowGroupNames);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &TriggerChooser::ChooseTrigger);
}

void TriggerChooser::SelectGroup(bool synchronous) {
  if (synchronous) {
    m_radioAsync->setChecked(false);
    m_radioSync->setChecked(true);
  } else {
    m_radioAsync->setChecked(true);
  }
}

void TriggerChooser::showEvent(QShowEvent* event) {
  FormDialog::showEvent(event);
  // A window restored by the system is no new opening.
  if (!event->spontaneous()) FormShow();
}

void TriggerChooser::FormShow() {
  m_main.ClearAnswers();
  m_state.HideAllAnswers();
  m_main.RepaintNow();
  m_syncNames.clear();
  m_syncPaths.clear();
  m_asyncNames.clear();
  m_asyncPaths.clear();

  QStringList failures;
  auto list = [&](std::string_view folder, QStringList& names, QStringList& paths) {
    const TriggerListing listing = ListTriggers(m_state.LibraryRoot(), folder);
    for (const std::string& name : listing.names) names << FromCp1251(name);
    for (const std::string& path : listing.paths) paths << FromCp1251(path);
    for (const ListingFailure& f : listing.failures)
      failures << FromCp1251(f.path) + QStringLiteral(": ") + MessageText(f.message);
  };
  list(kSyncFolder, m_syncNames, m_syncPaths);
  list(kAsyncFolder, m_asyncNames, m_asyncPaths);
  ShowGroupNames();

  // A library folder gone since start-up (a share unmounted) lists nothing; say why.
  const Message missing = MissingLibraryMessage(m_state.LibraryRoot());
  if (!missing.empty() || !failures.isEmpty()) {
    // Named together once the chooser is on screen; the readable triggers stay listed.
    const QString message = !missing.empty()
                                ? MessageText(missing)
                                : QStringLiteral("Не удалось прочитать файлы триггеров:\n") +
                                      failures.join(QLatin1Char('\n'));
    QMetaObject::invokeMethod(
        this, [this, message] { ShowStandardErrorBox(message, this); }, Qt::QueuedConnection);
  }
  // Down picks the first name and Enter chooses it.
  m_list->setFocus();
}

void TriggerChooser::ShowGroupNames() {
  m_list->clear();
  m_list->addItems(m_radioSync->isChecked() ? m_syncNames : m_asyncNames);
  m_list->setCurrentRow(-1);
  m_list->clearSelection();
}

void TriggerChooser::ChooseTrigger() {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  // Moved to by the arrow keys, a name is the cursor's even where the list has
  // not selected it.
  QListWidgetItem* chosen = selected.isEmpty() ? m_list->currentItem() : selected.front();
  if (!chosen) return;
  const int k = m_list->row(chosen);
  const QStringList& paths = m_radioSync->isChecked() ? m_syncPaths : m_asyncPaths;
  if (k < 0 || k >= paths.size()) return;
  const std::string path = ToCp1251(paths[k]).value_or(std::string());

  const bool done = RunCommand(this, [&] {
    const std::uint8_t mode = m_state.ChooserMode;
    if (mode != 2)
      m_state.CurrentRecordHash =
          LoadHashedTriggerRecord(m_state.LibraryRoot(), path, m_state.CurrentTrigger);
    switch (mode) {
      case 0:
        m_main.BeginExercise();
        break;
      case 1:
        m_state.EditingRecord = true;
        m_state.EditingNewTrigger = false;
        m_main.LoadAnswers(m_state.CurrentTrigger);
        m_state.ShowAllForEditing();
        break;
      case 2:
        DeleteTriggerFile(m_state.LibraryRoot(), path);
        break;
      case 3:
        m_state.EditingRecord = false;
        m_main.LoadAnswers(m_state.CurrentTrigger);
        m_state.BeginExample();
        break;
      default:
        break;
    }
  });
  // A trigger that cannot be loaded leaves the dialog open with nothing changed.
  if (!done) return;
  m_main.RepaintNow();
  accept();
}

}  // namespace quorvane
