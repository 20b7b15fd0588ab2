/*
 * Holds the single analysis object and the list of exercises, and looks one up by its id.
 */
#include "exercise/exercise.h"

#include "exercise/analysis_exercise.h"

namespace quorvane {

const Exercise& AnalysisExercise() {
  // One object for the whole run, so exercises can be compared by address, as SerializeProgress
  // does.
  static const AnalysisOfTrigger analysis;
  return analysis;
}

// A new exercise is one more entry here.
std::span<const Exercise* const> Exercises() {
  static const Exercise* const kAll[] = {&AnalysisExercise()};
  return kAll;
}

const Exercise* ExerciseById(std::string_view id) {
  if (id.empty()) return &AnalysisExercise();
  for (const Exercise* exercise : Exercises())
    if (exercise->Id() == id) return exercise;
  return nullptr;
}

}  // namespace quorvane
