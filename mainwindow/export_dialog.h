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

  // Back to the one filter "JPEG file", for the next opening.
  void ResetFilter();

  static bool HasWildcard(const QString& name);

 public slots:
  void accept() override;

 private:
  // Shows the folder of pattern, listing only the files its last part matches.
  void FilterBy(const QString& pattern);
};

}  // namespace quorvane
