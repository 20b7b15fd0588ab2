#include "mainwindow/export_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace quorvane {

namespace {

const QString kFilter = QStringLiteral("Изображение JPEG (*.jpg)");
constexpr char kFolderKey[] = "ExportFolder";

// The path with its links resolved when it exists, else made absolute and clean.
QString Resolved(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool UsableFolder(const QString& folder, const QString& libraryRoot) {
  return !folder.isEmpty() && QFileInfo(folder).isDir() && !IsWithinFolder(folder, libraryRoot);
}

}  // namespace

ExportDialog::ExportDialog(QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Выберите файл для записи")) {
  setObjectName(QStringLiteral("SaveDialog1"));
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilter(kFilter);
  // No overwrite question; ".jpg" is added after, where a wildcard is told from
  // a name. The process's folder is left as it is.
  setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  setDefaultSuffix(QString());
  setSizeGripEnabled(true);
}

void ExportDialog::ResetFilter() { selectNameFilter(kFilter); }

void ExportDialog::Prepare(const QString& libraryRoot, const QString& name) {
  const QString last = m_lastFolder.isEmpty()
                           ? QSettings().value(QLatin1String(kFolderKey)).toString()
                           : m_lastFolder;
  setDirectory(ExportStartFolder(last, libraryRoot));
  if (!name.isEmpty()) {
    selectFile(name);
  } else if (auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    nameEdit->clear();
  }
}

void ExportDialog::Remember(const QString& exported, const QString& libraryRoot) {
  const QString folder = QFileInfo(exported).absolutePath();
  if (IsWithinFolder(folder, libraryRoot)) return;
  m_lastFolder = folder;
  QSettings().setValue(QLatin1String(kFolderKey), folder);
}

bool ExportDialog::HasWildcard(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

void ExportDialog::accept() {
  // Qt's dialog would take the box's text as it stands, "*.jpg" included.
  auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = nameEdit ? nameEdit->text() : QString();
  if (nameEdit && typed.trimmed().isEmpty()) return;
  if (HasWildcard(typed)) {
    FilterBy(typed);
    return;
  }
  QFileDialog::accept();
}

void ExportDialog::FilterBy(const QString& pattern) {
  const QFileInfo typed(QDir(directory()).filePath(pattern));
  const QString folder = typed.path();
  // A wildcard in the folder part names no one folder: leave the dialog as it is.
  if (HasWildcard(folder) || !QFileInfo(folder).isDir()) return;
  if (QDir(folder) != directory()) setDirectory(folder);
  // The list's own model; choosing a filter in the type box puts its filter back.
  if (auto* model = findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model")))
    model->setNameFilters({typed.fileName()});
  if (auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    nameEdit->setText(typed.fileName());
}

QString ExportStartFolder(const QString& lastFolder, const QString& libraryRoot) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  for (const QString& folder : {lastFolder, documents})
    if (UsableFolder(folder, libraryRoot)) return folder;
  return QDir::homePath();
}

bool IsWithinFolder(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString relative = QDir(Resolved(folder)).relativeFilePath(Resolved(path));
  return relative == QLatin1String(".") ||
         (relative != QLatin1String("..") && !relative.startsWith(QLatin1String("../")) &&
          !QDir::isAbsolutePath(relative));
}

QString ProposedExportName(const QString& studentName, const QString& triggerName) {
  QStringList parts;
  const QString surname = studentName.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0,
                                              QString::SectionSkipEmpty);
  for (const QString& part : {surname, triggerName.trimmed()})
    if (!part.isEmpty()) parts << part;
  if (parts.isEmpty()) return QString();
  QString name = parts.join(QLatin1Char('_'));
  // What POSIX or Windows refuses in a name, so the file can be handed in anywhere.
  static const QString kRefused = QStringLiteral("/\\<>:\"|?*");
  for (QChar& c : name)
    if (c.category() == QChar::Other_Control || kRefused.contains(c)) c = QLatin1Char('_');
  return name + QStringLiteral(".jpg");
}

QString WithJpegExtension(const QString& path) {
  const QFileInfo info(path);
  if (!info.suffix().isEmpty()) return path;
  return path + (info.fileName().endsWith(QLatin1Char('.')) ? QStringLiteral("jpg")
                                                            : QStringLiteral(".jpg"));
}

}  // namespace quorvane
