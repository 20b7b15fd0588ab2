#pragma once
// The trigger chooser (Form3): picks a trigger of the library by group and name
// for an exercise, for editing, for deletion or as a worked example.

#include <QStringList>

#include "exercise/stage_model.h"
#include "widgets/form_dialog.h"

class QListWidget;
class QRadioButton;

namespace quorvane {

class WorksheetHost;

class TriggerChooser : public FormDialog {
  Q_OBJECT
  Q_DISABLE_COPY(TriggerChooser)

 public:
  TriggerChooser(ExerciseState& state, WorksheetHost& main);

  // The group buttons as the exercise commands set them before opening.
  void SelectGroup(bool synchronous);

  // The parallel lists of the last opening, as stored paths and record names.
  const QStringList& SyncNames() const { return m_syncNames; }
  const QStringList& SyncPaths() const { return m_syncPaths; }
  const QStringList& AsyncNames() const { return m_asyncNames; }
  const QStringList& AsyncPaths() const { return m_asyncPaths; }

 public slots:
  // "Выбрать" (or a double click): takes the trigger picked in the list for what
  // the chooser was opened for.
  void ChooseTrigger();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void ShowGroupNames();

  ExerciseState& m_state;
  WorksheetHost& m_main;
  QRadioButton* m_radioSync = nullptr;
  QRadioButton* m_radioAsync = nullptr;
  QListWidget* m_list = nullptr;
  QStringList m_syncNames, m_syncPaths, m_asyncNames, m_asyncPaths;
};

}  // namespace quorvane
