#pragma once
// What the dialogs need of the window that shows the worksheet. The main window
// implements it, so the dialogs never include the main window's header.

#include "data/trigger_record.h"

class QWidget;

namespace quorvane {

class WorksheetHost {
 public:
  virtual ~WorksheetHost() = default;
  // The window the dialogs are modal over.
  virtual QWidget* HostWindow() = 0;
  virtual void ClearAnswers() = 0;
  virtual void LoadAnswers(const TriggerRecord& record) = 0;
  // The exercise on the CurrentTrigger just loaded: from stage 1, or from where a
  // kept one of the same record stopped.
  virtual void BeginExercise() = 0;
  virtual void RepaintNow() = 0;
  // N16, N18, N19, N22 and every other editing command together.
  virtual void SetEditingCommandsEnabled(bool enabled) = 0;
  // The ExerciseState's lab settings changed: what follows them is updated.
  virtual void LabSettingsChanged() = 0;
};

}  // namespace quorvane
