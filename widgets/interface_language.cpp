/*
 * Turns a message's kind and arguments into text, with the wording looked up through Qt's
 * installed translators. Composing recurses through the chain of causes, innermost first, and
 * translates each template before filling it, because the lookup key is the unfilled English text.
 * Where no translator has an entry, Qt hands that English back, so one path serves both languages.
 */
#include "widgets/interface_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quorvane {

namespace {

constexpr const char* kTermContext = "Term";
// A reason for an errno value that has no name of its own.
constexpr const char* kUnnamedReason = "error number {errno}";

// The separators keep other codes out: en_GB.UTF-8 passes, eng does not.
bool IsEnglish(std::string_view language) {
  return language == "en" || language.starts_with("en_") || language.starts_with("en.") ||
         language.starts_with("en@");
}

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

bool EnglishWanted(const std::optional<std::string>& langOption, const char* languageVariable) {
  if (langOption) return IsEnglish(*langOption);
  if (!languageVariable) return false;
  const std::string_view list(languageVariable);
  // For en_GB:ru this tests en_GB; without a colon, find gives npos and substr keeps the whole
  // value.
  return IsEnglish(list.substr(0, list.find(':')));
}

bool InstallTranslations(QCoreApplication& app, bool english, const QString& qmFile) {
  if (english) return false;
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
