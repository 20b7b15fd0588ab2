/*
 * Triggers the main window's N2 action under AnswerModal and works on the file dialog from inside
 * a callback. Export types a name, presses Enter and collects the text of boxes that follow;
 * InFileDialog hands the dialog to the caller's steps, where Listed can read its rows. Results
 * come back through locals captured by reference.
 */
#include "export_util.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "mainwindow/main_window.h"

namespace testutil {

QString Export(Program& p, const QString& typed, QString* offered, QString* other) {
  QString error;
  QTimer* watcher = nullptr;
  AnswerModal([&] { Action(*p.main, "N2")->trigger(); },
              [&](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                QVERIFY(dialog);
                auto* name = Child<QLineEdit>(dialog, QStringLiteral("fileNameEdit"));
                if (offered) *offered = name->text();
                // The export runs after the dialog has closed, so the watcher outlives it.
                watcher = WhenModal(
                    [&](QWidget* box) {
                      auto* message = qobject_cast<QMessageBox*>(box);
                      // A box that is no QMessageBox has no message text, so its window title
                      // stands in and goes to *other.
                      const QString text = message ? message->text() : box->windowTitle();
                      if (message && message->objectName() == QLatin1String("ErrorBox"))
                        error = text;
                      else if (other)
                        *other = text;
                      box->close();
                    },
                    dialog);
                name->setText(typed);
                QTest::keyClick(name, Qt::Key_Return);
                // A name the dialog did not accept leaves it open; rejecting it ends the dialog
                // with nothing chosen.
                if (dialog->isVisible()) dialog->reject();
              });
  // The watcher writes to this function's locals, so it must go before they do. It is still null
  // if the callback stopped early, and deleting null does nothing.
  delete watcher;
  return error;
}

QStringList Listed(QFileDialog* dialog) {
  auto* list = Child<QAbstractItemView>(dialog, QStringLiteral("listView"));
  QStringList names;
  const QModelIndex root = list->rootIndex();
  for (int r = 0; r < list->model()->rowCount(root); ++r)
    names << list->model()->index(r, 0, root).data().toString();
  names.sort();
  return names;
}

void InFileDialog(Program& p, const std::function<void(QFileDialog*)>& steps) {
  AnswerModal([&] { Action(*p.main, "N2")->trigger(); },
              [&](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (dialog) steps(dialog);
                // Closing comes before the check because a failed QVERIFY leaves the callback at
                // once.
                if (w->isVisible()) w->close();
                QVERIFY(dialog);
              });
}

}  // namespace testutil
