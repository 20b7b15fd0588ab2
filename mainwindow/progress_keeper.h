#pragma once
// Keeps a student's exercise across runs: one small file per library root and
// trigger in the user's data folder, written atomically whenever the worksheet
// is about to be lost, and offered back when the same trigger is opened again.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "exercise/progress.h"
#include "exercise/stage_model.h"

class QWidget;

namespace quorvane {

class MainWindow;

class ProgressKeeper {
 public:
  // Removes the files of this root that cannot be read or whose trigger is gone.
  ProgressKeeper(ExerciseState& state, MainWindow& window);

  // Writes the exercise on the worksheet, when there is one worth keeping. The
  // first failure of a run is shown in the standard error box; none stops anything.
  void Save();
  // The chooser's exercise, after the record was loaded: a kept one of the same
  // record is offered back, otherwise it begins at stage 1.
  void BeginExercise();
  // After an export: a finished exercise has been handed in, its file goes.
  void Exported();

  // Where the files of every root are, and the one of this root and trigger
  // (its stored path, and for a variant also its VariantId after a line feed).
  static QString Folder();
  static QString FileFor(const std::string& root, const std::string& identity);
  // Every file kept for this root, full paths.
  static QStringList FilesOf(const std::string& root);

 private:
  // Nothing for a missing file; a file that cannot be read is removed.
  std::optional<ExerciseProgress> Read(const QString& file, const std::string& storedPath,
                                       const std::string& variantId);
  // The file of the exercise on the worksheet.
  QString CurrentFile() const;
  void Prune();
  void ShowFailureOnce(const char* message);

  ExerciseState& m_state;
  MainWindow& m_window;
  bool m_handedIn = false;  // the finished exercise on view was exported
  bool m_failureShown = false;
};

}  // namespace quorvane
