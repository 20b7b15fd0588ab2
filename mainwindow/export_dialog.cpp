#include "mainwindow/export_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>

namespace quorvane {

namespace {

const QString kFilter = QStringLiteral("JPEG file (*.jpg)");

}  // namespace

ExportDialog::ExportDialog(QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Выберите файл для записи")) {
  setObjectName(QStringLiteral("SaveDialog1"));
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilter(kFilter);
  // No overwrite question and no extension added; the process's folder is left as it is.
  setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  setDefaultSuffix(QString());
  setSizeGripEnabled(true);
}

void ExportDialog::ResetFilter() { selectNameFilter(kFilter); }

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

}  // namespace quorvane
