#include "mainwindow/progress_keeper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>

#include "data/atomic_file.h"
#include "data/error.h"
#include "mainwindow/main_window.h"
#include "widgets/error_box.h"

namespace quorvane {

namespace {

QString HashHex(const QByteArray& bytes) {
  return QString::fromLatin1(
      QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32));
}

// The same library reached by another spelling of its path is the same library.
QString RootKey(const std::string& root) {
  const QString path = QFile::decodeName(QByteArray::fromStdString(root.empty() ? "." : root));
  return HashHex(QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath())));
}

std::string HostName(const QString& file) { return QFile::encodeName(file).toStdString(); }

// Nothing for a file that cannot be opened or parsed: a link, a FIFO or a
// folder in its place is never read.
std::optional<ExerciseProgress> ReadProgress(const QString& file) {
  return ReadProgressFile(HostName(file));
}

// What names a kept exercise: the stored path, and for a variant the lab's key,
// kind and number as well, since every lab's "SYNC\17.tgr" is another trigger;
// an exercise other than the analysis on the same trigger is kept apart.
std::string Identity(const std::string& storedPath, const std::string& variantId,
                     const Exercise& exercise) {
  std::string identity = variantId.empty() ? storedPath : storedPath + '\n' + variantId;
  if (&exercise != &AnalysisExercise()) identity.append("\n").append(exercise.Id());
  return identity;
}

// The stage named as the help names it.
QString ResumeQuestion(const Exercise& exercise, StageId stage) {
  if (stage.IsDone()) return QStringLiteral("Открыть выполненное задание?");
  return QStringLiteral("Продолжить выполнение с этапа %1 (%2)?")
      .arg(stage.Number())
      .arg(QString::fromUtf8(exercise.Stage(stage.Number()).name));
}

bool Ask(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvane"), question,
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setObjectName(QStringLiteral("ProgressQuestion"));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace

ProgressKeeper::ProgressKeeper(ExerciseState& state, MainWindow& window)
    : m_state(state), m_window(window) {
  Prune();
}

QString ProgressKeeper::Folder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return data.isEmpty() ? QString() : data + QStringLiteral("/progress");
}

QString ProgressKeeper::FileFor(const std::string& root, const std::string& storedPath) {
  const QString folder = Folder();
  if (folder.isEmpty()) return QString();
  return folder + QLatin1Char('/') + RootKey(root) + QLatin1Char('-') +
         HashHex(QByteArray::fromStdString(storedPath)) + QStringLiteral(".progress");
}

QStringList ProgressKeeper::FilesOf(const std::string& root) {
  const QString folder = Folder();
  if (folder.isEmpty()) return {};
  const QDir dir(folder);
  QStringList files;
  for (const QString& name :
       dir.entryList({RootKey(root) + QStringLiteral("-*.progress")}, QDir::Files | QDir::Hidden))
    files << dir.filePath(name);
  return files;
}

std::optional<ExerciseProgress> ProgressKeeper::Read(const QString& file,
                                                     const std::string& storedPath,
                                                     const std::string& variantId) {
  if (!QFileInfo::exists(file)) return std::nullopt;
  std::optional<ExerciseProgress> progress = ReadProgress(file);
  if (!progress || progress->storedPath != storedPath || progress->variant != variantId ||
      progress->exercise != &m_state.CurrentExercise()) {
    QFile::remove(file);
    return std::nullopt;
  }
  return progress;
}

void ProgressKeeper::Prune() {
  const std::string& root = m_state.LibraryRoot();
  for (const QString& file : FilesOf(root)) {
    const std::optional<ExerciseProgress> progress = ReadProgress(file);
    if (!progress || FileFor(root, Identity(progress->storedPath, progress->variant,
                                            *progress->exercise)) != file) {
      QFile::remove(file);
      continue;
    }
    // A variant has no file: it is made again from the lab's key.
    if (!progress->variant.empty()) continue;
    // A group folder that is missing altogether is more likely a share not yet
    // mounted than a deleted trigger: the work is kept for then.
    const QFileInfo trigger(
        QFile::decodeName(QByteArray::fromStdString(HostPath(root, progress->storedPath))));
    if (!trigger.exists() && trigger.absoluteDir().exists()) QFile::remove(file);
  }
}

void ProgressKeeper::Save() {
  if (!m_keeping || !m_state.KeepsProgress() || (m_state.Stage.IsDone() && m_handedIn)) return;
  const QString file = CurrentFile();
  if (file.isEmpty()) return;
  ExerciseProgress progress;
  progress.storedPath = m_state.CurrentTrigger.FilePath.Str();
  progress.variant = m_state.Student.VariantId();
  progress.recordHash = m_state.CurrentRecordHash;
  progress.exercise = &m_state.CurrentExercise();
  progress.fields = m_state.CurrentExercise().RecordFields(m_state.CurrentTrigger);
  progress.stage = m_state.Stage;
  progress.tally = m_state.Tally;
  m_window.CollectEnteredAnswers(progress.cells);
  try {
    if (!QDir().mkpath(Folder())) ThrowIoError(EACCES);
    // A durability warning is not worth a box here: the next save writes it again.
    WriteProgressFile(HostName(file), progress);
  } catch (const Error& error) {
    ShowFailureOnce(error.message());
  }
}

// A data folder that cannot be written fails every time; once a run is enough.
void ProgressKeeper::ShowFailureOnce(const Message& message) {
  if (m_failureShown) return;
  m_failureShown = true;
  ShowStandardErrorBox(message, &m_window);
}

void ProgressKeeper::Leave() {
  Save();
  m_lock.Release();
  m_keeping = false;
}

// Another window has this exercise open: a save here would overwrite its work.
bool ProgressKeeper::Claim(const QString& file) {
  m_lock.Release();
  try {
    if (!QDir().mkpath(Folder())) ThrowIoError(EACCES);
    m_lock = TakeFileLock(LockPathFor(HostName(file)), std::chrono::milliseconds(0));
  } catch (const Error&) {
    // No lock to be had here means no save either; the save says why.
    return true;
  }
  if (m_lock.Held()) return true;
  QMessageBox box(QMessageBox::Information, QStringLiteral("Quorvane"),
                  QStringLiteral("Это задание уже открыто в другом окне Quorvane: ход выполнения "
                                 "здесь не сохраняется."),
                  QMessageBox::Ok, &m_window);
  box.setObjectName(QStringLiteral("ProgressLockedBox"));
  box.exec();
  return false;
}

void ProgressKeeper::BeginExercise() {
  m_handedIn = false;
  const std::string stored = m_state.CurrentTrigger.FilePath.Str();
  const QString file = CurrentFile();
  m_keeping = !file.isEmpty() && Claim(file);
  if (!m_keeping) {
    m_lock.Release();
    m_state.BeginExercise();
    return;
  }
  const std::optional<ExerciseProgress> kept = Read(file, stored, m_state.Student.VariantId());
  // The first stage with nothing entered is where a fresh start begins: nothing to ask.
  const bool worthAsking =
      kept && !(kept->stage == StageId::Checked(1) && kept->cells == EnteredAnswers{});
  if (worthAsking && kept->recordHash == m_state.CurrentRecordHash) {
    if (Ask(&m_window, ResumeQuestion(m_state.CurrentExercise(), kept->stage))) {
      m_window.ShowEnteredAnswers(kept->cells);
      m_state.Tally = kept->tally;
      m_state.ResumeExercise(kept->stage);
      return;
    }
  }
  // Declined, or the teacher has changed the trigger since: it starts afresh.
  if (kept) QFile::remove(file);
  m_state.BeginExercise();
}

bool ProgressKeeper::ResumeWithoutAsking(const std::string& storedPath) {
  TriggerRecord record;
  std::string hash;
  try {
    hash = LoadHashedTriggerRecord(m_state.LibraryRoot(), storedPath, record);
  } catch (const Error&) {
    return false;
  }
  const QString file = FileFor(m_state.LibraryRoot(), storedPath);
  if (file.isEmpty() || !Claim(file)) {
    m_lock.Release();
    return false;
  }
  const std::optional<ExerciseProgress> kept = Read(file, storedPath, std::string());
  if (!kept || kept->recordHash != hash) {
    m_lock.Release();
    return false;
  }
  m_keeping = true;
  m_state.CurrentTrigger = record;
  m_state.CurrentRecordHash = hash;
  m_handedIn = false;
  m_window.ShowEnteredAnswers(kept->cells);
  m_state.ResumeExercise(kept->stage);
  return true;
}

void ProgressKeeper::HandOver() {
  Save();
  m_lock.Release();
  m_keeping = false;
}

void ProgressKeeper::TakeBack() {
  if (!m_state.KeepsProgress()) return;
  const QString file = FileFor(m_state.LibraryRoot(), m_state.CurrentTrigger.FilePath.Str());
  m_keeping = !file.isEmpty() && Claim(file);
  if (!m_keeping) m_lock.Release();
}

void ProgressKeeper::Exported() {
  if (!m_state.Stage.IsDone() || !m_state.KeepsProgress() || !m_keeping) return;
  QFile::remove(CurrentFile());
  m_handedIn = true;
}

QString ProgressKeeper::CurrentFile() const {
  return FileFor(m_state.LibraryRoot(),
                 Identity(m_state.CurrentTrigger.FilePath.Str(), m_state.Student.VariantId(),
                          m_state.CurrentExercise()));
}

}  // namespace quorvane
