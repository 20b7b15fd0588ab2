#pragma once
// Keeps a student's exercise across runs: one small file per library root,
// trigger (or variant) and named student in the user's data folder, written
// atomically whenever the worksheet is about to be lost, and offered back when
// the same student opens the same trigger again.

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
  // record and student is offered back, otherwise it begins at stage 1. While another
  // window (of this or another program) has the same trigger's exercise open,
  // that is said once and this one runs without keeping anything.
  void BeginExercise();
  // The program started again at another scale: the kept exercise HandOver
  // named becomes the worksheet, stage and cells, and its student the one named,
  // without asking. False (nothing changed) when the trigger cannot be read, none
  // was kept or the trigger has changed since.
  bool ResumeWithoutAsking(const std::string& handedOver);
  // Before the program starts again: the exercise is saved and its lock let go,
  // for the new program to take; nothing more is saved here. Returns what names
  // it to the new program (Windows-1251 bytes): its stored path, with a named
  // student's the key of their file after a line feed; "" when nothing is kept.
  std::string HandOver();
  // The new program did not start: this one keeps the exercise after all.
  void TakeBack();
  // After an export: a finished exercise has been handed in, its file goes.
  void Exported();

  // Where the files of every root are, and the one of this root and trigger
  // (its stored path, and for a variant also its VariantId after a line feed;
  // nobody named).
  static QString Folder();
  static QString FileFor(const std::string& root, const std::string& identity);
  // The file a kept exercise belongs in: its trigger, variant, exercise and student's.
  static QString FileOf(const std::string& root, const ExerciseProgress& progress);
  // Every file kept for this root, full paths.
  static QStringList FilesOf(const std::string& root);

 private:
  // Nothing for a missing file; a file that cannot be read, or is not the file
  // of what it keeps, is removed.
  std::optional<ExerciseProgress> Read(const QString& file);
  // What names the exercise on the worksheet, and its file.
  std::string CurrentIdentity() const;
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
