#pragma once

#include <QApplication>
#include <QString>
#include <string>

#include "data/error.h"

class QWidget;

namespace quorvane {

// The standard error box: stop icon, one OK button, caption "Quorvane", the
// message with a full stop appended unless it ends in one.
void ShowStandardErrorBox(const QString& message, QWidget* parent = nullptr);
// The same for a message of the core, in the interface's language.
void ShowStandardErrorBox(const Message& message, QWidget* parent = nullptr);
// An error as the box words it: a core error by its kind, any other by its text.
QString ErrorText(const std::exception& error);

// A save that happened but could not be confirmed durable: a warning icon,
// one OK button, caption "Quorvane". Shows nothing for an empty warning.
void ShowSaveWarning(const Message& warning, QWidget* parent = nullptr);

// Shows an error that escapes an event handler in the standard error box and
// carries on.
class QuorvaneApplication : public QApplication {
 public:
  QuorvaneApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quorvane

#include <exception>

namespace quorvane {

// Runs one command; an error ends it and is shown in the standard error box.
// Handlers use this instead of letting exceptions cross Qt's event loop.
template <typename F>
bool RunCommand(QWidget* parent, F&& command) {
  try {
    command();
    return true;
  } catch (const std::exception& error) {
    ShowStandardErrorBox(ErrorText(error), parent);
    return false;
  }
}

}  // namespace quorvane
