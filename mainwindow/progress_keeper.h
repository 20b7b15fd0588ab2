#pragma once
// Keeps a student's exercise across runs: one small file per library root and
// trigger in the user's data folder, written atomically whenever the worksheet
// is about to be lost, and offered back when the same trigger is opened again.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "data/file_lock.h"
#include "exercise/progress.h"
#include "exercise/stage_model.h"

class QWidget;

namespace quorvane {

class MainWindow;

class ProgressKeeper {
 public:
  // Removes the files of this root that cannot be read or whose trigger is gone.
  ProgressKeeper(ExerciseState& state, MainWindow& window);

  // Writes the exercise on the worksheet, when there is one worth keeping and
  // this window keeps it. The first failure of a run is shown in the standard
  // error box; none stops anything.
  void Save();
  // Save, before the worksheet is emptied: the exercise is no longer this
  // window's, and another window may keep it now.
  void Leave();
  // The chooser's exercise, after the record was loaded: a kept one of the same
  // record is offered back, otherwise it begins at stage 1. While another
  // window (of this or another program) has the same trigger's exercise open,
  // that is said once and this one runs without keeping anything.
  void BeginExercise();
  // The program started again at another scale: the kept exercise of the trigger
  // at storedPath becomes the worksheet, stage and cells, without asking. False
  // (nothing changed) when the trigger cannot be read, none was kept or the
  // trigger has changed since.
  bool ResumeWithoutAsking(const std::string& storedPath);
  // Before the program starts again: the exercise is saved and its lock let go,
  // for the new program to take; nothing more is saved here.
  void HandOver();
  // The new program did not start: this one keeps the exercise after all.
  void TakeBack();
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
  // Takes the lock of the exercise's file; false (said once) when another window holds it.
  bool Claim(const QString& file);
  void ShowFailureOnce(const Message& message);

  ExerciseState& m_state;
  MainWindow& m_window;
  bool m_handedIn = false;  // the finished exercise on view was exported
  bool m_failureShown = false;
  // Held while this window keeps the exercise on view; a crashed program's
  // lock goes with it.
  FileLock m_lock;
  bool m_keeping = false;
};

}  // namespace quorvane
