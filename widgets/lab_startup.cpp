/*
 * Stores the settings in the state before reporting a problem, so they are already in place while
 * the box is shown.
 */
#include "widgets/lab_startup.h"

#include <QString>

#include "data/lab_settings.h"
#include "exercise/stage_model.h"
#include "widgets/error_box.h"

namespace quorvane {

void LoadLabSettings(ExerciseState& state, QWidget* parent) {
  const LabSettingsReading reading = ReadLabSettings(state.LibraryRoot());
  state.Settings = reading.settings;
  if (!reading.problem.empty()) ShowStandardErrorBox(reading.problem, parent);
}

}  // namespace quorvane
