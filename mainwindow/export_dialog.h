#pragma once
// SaveDialog1, the export's save dialog: Qt's own file dialog, whose name box
// treats wildcards as file dialogs do. A name with "*" or "?" filters the list
// and keeps the dialog open; it never becomes a file's name.

#include <QFileDialog>

namespace quorvane {

class ExportDialog : public QFileDialog {
  Q_OBJECT
  Q_DISABLE_COPY(ExportDialog)

 public:
  explicit ExportDialog(QWidget* parent);

  // Back to the one filter "Изображение JPEG", for the next opening.
  void ResetFilter();
  // Opens at the folder of the last export outside libraryRoot (this run's, else
  // the settings'), else the user's documents, else home, offering name ("" offers none).
  void Prepare(const QString& libraryRoot, const QString& name);
  // The folder of a file just exported is where the next export starts, in this
  // run and the next, unless it is in the library.
  void Remember(const QString& exported, const QString& libraryRoot);

  static bool HasWildcard(const QString& name);

 public slots:
  void accept() override;

 private:
  // Shows the folder of pattern, listing only the files its last part matches.
  void FilterBy(const QString& pattern);

  QString m_lastFolder;
};

// The folder an export starts in: lastFolder if it is one outside libraryRoot,
// else the user's documents folder if it is, else home.
QString ExportStartFolder(const QString& lastFolder, const QString& libraryRoot);
// Whether path is folder or below it, links resolved.
bool IsWithinFolder(const QString& path, const QString& folder);
// The name offered for a worksheet: the surname (the first word of studentName)
// and the trigger's name joined by "_", or the one of them there is, with
// ".jpg"; what a file name cannot hold becomes "_". "" when both are empty.
QString ProposedExportName(const QString& studentName, const QString& triggerName);
// path with ".jpg" when its file name has no extension.
QString WithJpegExtension(const QString& path);

}  // namespace quorvane
