#include "mainwindow/progress_keeper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>

#include "data/atomic_file.h"
#include "data/error.h"
#include "mainwindow/main_window.h"
#include "widgets/cp1251.h"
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

// A student's name or group as the hand-ins' list compares students: letter
// case and the spaces at either end do not count.
std::string Folded(const std::string& text) {
  return FromCp1251(text).trimmed().toCaseFolded().toStdString();
}

// What names a kept exercise: the stored path, and for a variant the lab's key,
// kind and number as well, since every lab's "SYNC\17.tgr" is another trigger;
// an exercise other than the analysis on the same trigger is kept apart. A
// named student's work is theirs alone: on a lab's shared account the next
// student of the same trigger or variant has an exercise of their own.
std::string Identity(const std::string& storedPath, const std::string& variantId,
                     const Exercise& exercise, const std::string& student,
                     const std::string& group) {
  std::string identity = variantId.empty() ? storedPath : storedPath + '\n' + variantId;
  if (&exercise != &AnalysisExercise()) identity.append("\n").append(exercise.Id());
  if (!student.empty())
    identity.append("\nstudent=")
        .append(Folded(student))
        .append("\nstudentgroup=")
        .append(Folded(group));
  return identity;
}

std::string IdentityOf(const ExerciseProgress& progress) {
  return Identity(progress.storedPath, progress.variant, *progress.exercise, progress.student,
                  progress.studentGroup);
}

// What a file's name holds of its identity.
QString FileKey(const std::string& identity) {
  return HashHex(QByteArray::fromStdString(identity));
}

QString FileWithKey(const std::string& root, const QString& key) {
  const QString folder = ProgressKeeper::Folder();
  if (folder.isEmpty()) return QString();
  return folder + QLatin1Char('/') + RootKey(root) + QLatin1Char('-') + key +
         QStringLiteral(".progress");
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

QString ProgressKeeper::FileFor(const std::string& root, const std::string& identity) {
  return FileWithKey(root, FileKey(identity));
}

QString ProgressKeeper::FileOf(const std::string& root, const ExerciseProgress& progress) {
  return FileFor(root, IdentityOf(progress));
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

// The file's name is made from what it says it keeps: the trigger, the variant,
// the exercise and the student. So a file is taken only for the exercise it
// holds, and one that says it is another student's is never anyone's.
std::optional<ExerciseProgress> ProgressKeeper::Read(const QString& file) {
  if (!QFileInfo::exists(file)) return std::nullopt;
  std::optional<ExerciseProgress> progress = ReadProgress(file);
  if (!progress || FileOf(m_state.LibraryRoot(), *progress) != file) {
    QFile::remove(file);
    return std::nullopt;
  }
  return progress;
}

void ProgressKeeper::Prune() {
  const std::string& root = m_state.LibraryRoot();
  for (const QString& file : FilesOf(root)) {
    const std::optional<ExerciseProgress> progress = Read(file);
    if (!progress) continue;
    if (!progress->variant.empty()) {
      // A variant has no file: it is made again from the lab's key. It is only
      // ever worked under a student's name, so one kept for nobody is nobody's.
      if (progress->student.empty()) QFile::remove(file);
      continue;
    }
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
  progress.student = m_state.Student.name;
  progress.studentGroup = m_state.Student.group;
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
  const QString file = CurrentFile();
  m_keeping = !file.isEmpty() && Claim(file);
  if (!m_keeping) {
    m_lock.Release();
    m_state.BeginExercise();
    return;
  }
  const std::optional<ExerciseProgress> kept = Read(file);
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

bool ProgressKeeper::ResumeWithoutAsking(const std::string& handedOver) {
  // The stored path, and for a named student their file's key after a line feed:
  // a key is hex digits, a name could hold anything.
  const std::size_t feed = handedOver.rfind('\n');
  const std::string storedPath = handedOver.substr(0, feed);
  const QString key = feed == std::string::npos
                          ? FileKey(storedPath)
                          : QString::fromStdString(handedOver.substr(feed + 1));
  TriggerRecord record;
  std::string hash;
  try {
    hash = LoadHashedTriggerRecord(m_state.LibraryRoot(), storedPath, record);
  } catch (const Error&) {
    return false;
  }
  static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
  const QString file = FileWithKey(m_state.LibraryRoot(), key);
  if (!hex.match(key).hasMatch() || file.isEmpty() || !Claim(file)) {
    m_lock.Release();
    return false;
  }
  const std::optional<ExerciseProgress> kept = Read(file);
  if (!kept || kept->storedPath != storedPath || !kept->variant.empty() ||
      kept->exercise != &m_state.CurrentExercise() || kept->recordHash != hash) {
    m_lock.Release();
    return false;
  }
  m_keeping = true;
  m_state.CurrentTrigger = record;
  m_state.CurrentRecordHash = hash;
  // The file says whose work it is.
  m_state.Student = {kept->student, kept->studentGroup, 0, {}};
  m_handedIn = false;
  m_window.ShowEnteredAnswers(kept->cells);
  m_state.ResumeExercise(kept->stage);
  return true;
}

std::string ProgressKeeper::HandOver() {
  Save();
  m_lock.Release();
  m_keeping = false;
  if (!m_state.KeepsProgress()) return {};
  std::string handed = m_state.CurrentTrigger.FilePath.Str();
  if (!m_state.Student.name.empty())
    handed.append("\n").append(FileKey(CurrentIdentity()).toStdString());
  return handed;
}

void ProgressKeeper::TakeBack() {
  if (!m_state.KeepsProgress()) return;
  const QString file = CurrentFile();
  m_keeping = !file.isEmpty() && Claim(file);
  if (!m_keeping) m_lock.Release();
}

void ProgressKeeper::Exported() {
  if (!m_state.Stage.IsDone() || !m_state.KeepsProgress() || !m_keeping) return;
  QFile::remove(CurrentFile());
  m_handedIn = true;
}

std::string ProgressKeeper::CurrentIdentity() const {
  return Identity(m_state.CurrentTrigger.FilePath.Str(), m_state.Student.VariantId(),
                  m_state.CurrentExercise(), m_state.Student.name, m_state.Student.group);
}

QString ProgressKeeper::CurrentFile() const {
  return FileFor(m_state.LibraryRoot(), CurrentIdentity());
}

}  // namespace quorvane
