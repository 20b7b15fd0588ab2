#include "widgets/interface_language.h"

#include <QtCore/private/qlocale_p.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvane {

namespace {

constexpr const char* kTermContext = "Term";
// A reason for an errno value that has no name of its own.
constexpr const char* kUnnamedReason = "error number {errno}";

// The system locale as Qt sees it, Russian: asked nothing of the environment,
// Qt takes every format, name and sign from its own Russian data.
class RussianSystemLocale : public QSystemLocale {
 public:
  QVariant query(QueryType, QVariant) const override { return {}; }
  QLocale fallbackLocale() const override { return QLocale(QLocale::Russian, QLocale::Russia); }
};

std::string Translated(const char* context, const char* english) {
  return QCoreApplication::translate(context, english).toStdString();
}

std::string Composed(const Message& message) {
  MessageParts parts;
  if (message.cause) parts.cause = Composed(*message.cause);
  if (!message.term.empty()) parts.term = Translated(kTermContext, message.term.c_str());
  const char* reason = ErrnoReason(message.err);
  parts.reason = Translated(kReasonContext, reason ? reason : kUnnamedReason);
  // The fallback has a placeholder of its own, so it is filled before it becomes a part of the
  // message.
  if (!reason) parts.reason = FillMessage(parts.reason, message, {});
  return FillMessage(Translated(kMessageContext, MessageTemplate(message.kind)), message, parts);
}

}  // namespace

bool InstallRussian(QCoreApplication& app, const QString& qmFile) {
  // Qt's file dialog dates and sizes its files in the system locale, which it
  // would read from the environment; this one answers Russian. Set once, for
  // the program's life.
  static const RussianSystemLocale russianSystem;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  // Qt's own dialogs (the export's file dialog, the boxes' buttons) follow the interface.
  auto* qt = new QTranslator(&app);
  if (qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  auto* ours = new QTranslator(&app);
  if (!ours->load(qmFile.isEmpty() ? QStringLiteral(":/i18n/quorvane_ru.qm") : qmFile)) {
    delete ours;
    return false;
  }
  QCoreApplication::installTranslator(ours);
  return true;
}

QString MessageText(const Message& message) { return QString::fromStdString(Composed(message)); }

}  // namespace quorvane
