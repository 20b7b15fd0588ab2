#pragma once

class QWidget;

namespace quorvane {

class ExerciseState;

// Reads lab.ini from the state's library root into its Settings. A file that
// cannot be used is named once in the standard error box, and the defaults hold.
void LoadLabSettings(ExerciseState& state, QWidget* parent);

}  // namespace quorvane
