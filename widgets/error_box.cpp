/*
 * Shows errors and save warnings in message boxes, and catches standard exceptions that escape
 * event delivery. Core messages are worded by MessageText before display. Each box runs through
 * exec(), so the caller waits until it is closed.
 */
#include "widgets/error_box.h"

#include <QMessageBox>
#include <exception>

#include "widgets/interface_language.h"

namespace quorvane {

void ShowStandardErrorBox(const QString& message, QWidget* parent) {
  QString text = message;
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvane"), text, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

void ShowStandardErrorBox(const Message& message, QWidget* parent) {
  ShowStandardErrorBox(MessageText(message), parent);
}

QString ErrorText(const std::exception& error) {
  // Core errors carry a message that can be put in the interface's language; for other exceptions
  // what() is read as UTF-8.
  if (const auto* ours = dynamic_cast<const Error*>(&error)) return MessageText(ours->message());
  return QString::fromUtf8(error.what());
}

void ShowSaveWarning(const Message& warning, QWidget* parent) {
  if (warning.empty()) return;
  QString text = MessageText(warning);
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Quorvane"), text, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("WarningBox"));
  box.exec();
}

QuorvaneApplication::QuorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuorvaneApplication::notify(QObject* receiver, QEvent* event) {
  // An error ends the command in progress; the program carries on.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    // An open modal dialog becomes the box's parent; with none open the box has no parent. The
    // event is then reported as not handled.
    ShowStandardErrorBox(ErrorText(error), activeModalWidget());
  }
  return false;
}

}  // namespace quorvane
