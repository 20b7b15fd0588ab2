#include "mainwindow/progress_keeper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <cerrno>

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

// Nothing for a file that cannot be opened or parsed; never more than a progress
// file can hold is read.
std::optional<ExerciseProgress> ReadProgressFile(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = in.read(qint64(kMaxProgressSize) + 1);
  return ParseProgress(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// What names a kept exercise: the stored path, and for a variant the lab's key,
// kind and number as well, since every lab's "SYNC\17.tgr" is another trigger.
std::string Identity(const std::string& storedPath, const std::string& variantId) {
  return variantId.empty() ? storedPath : storedPath + '\n' + variantId;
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
  std::optional<ExerciseProgress> progress = ReadProgressFile(file);
  if (!progress || progress->storedPath != storedPath || progress->variant != variantId) {
    QFile::remove(file);
    return std::nullopt;
  }
  return progress;
}

void ProgressKeeper::Prune() {
  const std::string& root = m_state.LibraryRoot();
  for (const QString& file : FilesOf(root)) {
    const std::optional<ExerciseProgress> progress = ReadProgressFile(file);
    if (!progress || FileFor(root, Identity(progress->storedPath, progress->variant)) != file) {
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
  if (!m_state.KeepsProgress() || (m_state.Stage == 8 && m_handedIn)) return;
  const QString file = CurrentFile();
  if (file.isEmpty()) return;
  ExerciseProgress progress;
  progress.storedPath = m_state.CurrentTrigger.FilePath.Str();
  progress.variant = m_state.Student.VariantId();
  progress.recordHash = m_state.CurrentRecordHash;
  progress.stage = m_state.Stage;
  m_window.CollectEnteredAnswers(progress.cells);
  try {
    if (!QDir().mkpath(Folder())) ThrowIoError(EACCES);
    // A durability warning is not worth a box here: the next save writes it again.
    WriteFileAtomically(QFile::encodeName(file).toStdString(), SerializeProgress(progress));
  } catch (const Error& error) {
    ShowFailureOnce(error.what());
  }
}

// A data folder that cannot be written fails every time; once a run is enough.
void ProgressKeeper::ShowFailureOnce(const char* message) {
  if (m_failureShown) return;
  m_failureShown = true;
  ShowStandardErrorBox(QString::fromUtf8(message), &m_window);
}

void ProgressKeeper::BeginExercise() {
  m_handedIn = false;
  const std::string stored = m_state.CurrentTrigger.FilePath.Str();
  const QString file = CurrentFile();
  const std::optional<ExerciseProgress> kept =
      file.isEmpty() ? std::nullopt : Read(file, stored, m_state.Student.VariantId());
  if (kept && kept->recordHash == m_state.CurrentRecordHash) {
    const QString question =
        kept->stage == 8 ? QStringLiteral("Открыть выполненное задание?")
                         : QStringLiteral("Продолжить выполнение с этапа %1?").arg(kept->stage);
    if (Ask(&m_window, question)) {
      m_window.ShowEnteredAnswers(kept->cells);
      m_state.ResumeExercise(kept->stage);
      return;
    }
  }
  // Declined, or the teacher has changed the trigger since: it starts afresh.
  if (kept) QFile::remove(file);
  m_state.BeginExercise();
}

void ProgressKeeper::Exported() {
  if (m_state.Stage != 8 || !m_state.KeepsProgress()) return;
  QFile::remove(CurrentFile());
  m_handedIn = true;
}

QString ProgressKeeper::CurrentFile() const {
  return FileFor(m_state.LibraryRoot(),
                 Identity(m_state.CurrentTrigger.FilePath.Str(), m_state.Student.VariantId()));
}

}  // namespace quorvane
