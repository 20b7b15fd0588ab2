#include "tools/handins.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "analysis/variants.h"
#include "data/error.h"
#include "data/handin_record.h"
#include "data/jpeg_markers.h"
#include "data/lab_settings.h"
#include "data/terminal_text.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "tools/record_text.h"

namespace quorvane {

namespace {

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString Utf(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The record's stored path in the program's code page, if it is one: it comes
// from a student's file, and HostPath keeps it inside its group folder.
std::optional<std::string> StoredPath(const QString& stored) {
  try {
    std::string bytes = ToCp1251(stored, "the stored path");
    if (GroupOfStoredPath(bytes).empty()) return std::nullopt;
    return bytes;
  } catch (const ToolError&) {
    return std::nullopt;
  }
}

QString LibraryStatus(const QString& library, const HandinRecord& record) {
  if (record.file.empty()) return QString();
  const std::optional<std::string> stored = StoredPath(Utf(record.file));
  if (!stored) return QStringLiteral("not in the library");
  TriggerRecord loaded;
  std::string hash;
  try {
    hash = LoadHashedTriggerRecord(Bytes(library), *stored, loaded);
  } catch (const Error& error) {
    const std::string message = error.what();
    if (message == IoErrorMessage(ENOENT) || message == IoErrorMessage(ENOTDIR))
      return QStringLiteral("not in the library");
    return Utf(message);
  }
  return hash == record.record ? QStringLiteral("matches") : QStringLiteral("changed");
}

// The library's variants as its lab.ini gives them, made once for every hand-in.
class LabVariants {
 public:
  explicit LabVariants(QString library) : m_library(std::move(library)) {}

  QString Status(const HandinRecord& record) {
    if (!m_read) Read();
    bool number = false;
    const int k = Utf(record.variant).toInt(&number);
    if (!m_set || record.variantkey != m_keyId || !number || k < 1)
      return QStringLiteral("other lab");
    const TriggerRecord made = m_set->Record(k);
    const std::string hash =
        RecordHash(std::string_view(reinterpret_cast<const char*>(&made), sizeof made));
    return hash == record.record ? QStringLiteral("matches") : QStringLiteral("differs");
  }

 private:
  void Read() {
    m_read = true;
    const LabSettingsReading reading = ReadLabSettings(Bytes(m_library));
    const VariantSettings& v = reading.settings.Variants;
    if (v.Key.empty()) return;
    const VariantKind kind{v.Synchronous, v.Inputs};
    m_set.emplace(v.Key, kind);
    m_keyId = VariantKeyId(v.Key, kind);
  }

  QString m_library;
  bool m_read = false;
  std::optional<VariantSet> m_set;
  std::string m_keyId;
};

HandinRow ReadOne(const QString& shown, const QString& path, const std::optional<QString>& library,
                  LabVariants* variants) {
  HandinRow row;
  row.file = shown;
  JpegMarkers markers;
  try {
    markers = ReadJpegMarkers(Bytes(path));
  } catch (const NotRegularFileError&) {
    row.stage = QStringLiteral("not a regular file");
    row.read = false;
    return row;
  } catch (const Error& error) {
    row.stage = Utf(error.what());
    row.read = false;
    return row;
  }
  if (!markers.isJpeg) {
    row.stage = QStringLiteral("not a JPEG");
    return row;
  }
  std::optional<HandinRecord> record;
  for (const std::string& comment : markers.comments)
    if ((record = ParseHandinComment(comment))) break;
  if (!record) {
    row.stage = QStringLiteral("no record");
    return row;
  }
  row.trigger = Utf(record->trigger);
  row.group = Utf(record->group);
  row.stage = Utf(record->stage);
  row.complete = Utf(record->complete);
  row.example = record->stage == "example" ? QStringLiteral("yes") : QStringLiteral("no");
  row.exported = Utf(record->exported);
  row.student = Utf(record->student);
  row.studentgroup = Utf(record->studentgroup);
  row.variant = Utf(record->variant);
  row.variantKey = Utf(record->variantkey);
  if (library)
    row.library =
        record->variant.empty() ? LibraryStatus(*library, *record) : variants->Status(*record);
  return row;
}

bool IsJpegName(const QString& name) {
  return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

// No symbolic link to a folder is followed, so a loop of links ends.
QStringList FolderEntries(const QString& folder, bool recursive) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                  recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) {
    const QString path = it.next();
    if (IsJpegName(it.fileName())) files << path;
  }
  return files;
}

// Nothing a file holds reaches the terminal as a control sequence.
QString Printable(const QString& text) {
  return QString::fromStdString(EscapeForTerminal(text.toStdString()));
}

QStringList Fields(const HandinRow& row, bool withLibrary) {
  QStringList fields = {row.file,    row.trigger,  row.group,   row.stage,        row.complete,
                        row.example, row.exported, row.student, row.studentgroup, row.variant};
  if (withLibrary) fields << row.library;
  for (QString& field : fields) field = Printable(field);
  return fields;
}

QStringList Header(bool withLibrary) {
  QStringList header = {"file",    "trigger",  "group",   "stage",        "complete",
                        "example", "exported", "student", "studentgroup", "variant"};
  if (withLibrary) header << "library";
  return header;
}

QString CsvField(QString field) {
  if (!field.isEmpty() && QStringLiteral("=+-@").contains(field.front()))
    field.prepend(QLatin1Char('\''));
  if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')))
    field = QLatin1Char('"') + field.replace(QLatin1String("\""), QLatin1String("\"\"")) +
            QLatin1Char('"');
  return field;
}

}  // namespace

std::vector<HandinRow> ReadHandins(const QStringList& paths, bool recursive,
                                   const std::optional<QString>& library) {
  std::vector<HandinRow> rows;
  LabVariants variants(library.value_or(QString()));
  for (const QString& path : paths) {
    if (QFileInfo(path).isDir()) {
      for (const QString& file : FolderEntries(path, recursive))
        rows.push_back(ReadOne(file, file, library, &variants));
    } else {
      rows.push_back(ReadOne(path, path, library, &variants));
    }
  }
  // One variant handed in by two students: both are worth a look.
  if (library)
    for (HandinRow& row : rows) {
      if (row.variant.isEmpty()) continue;
      const bool shared = std::any_of(rows.begin(), rows.end(), [&row](const HandinRow& other) {
        return other.variant == row.variant && other.variantKey == row.variantKey &&
               other.student.trimmed().compare(row.student.trimmed(), Qt::CaseInsensitive) != 0;
      });
      if (shared) row.library += QStringLiteral(", shared variant");
    }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const HandinRow& a, const HandinRow& b) { return a.file < b.file; });
  return rows;
}

QString HandinTable(const std::vector<HandinRow>& rows, bool withLibrary) {
  std::vector<QStringList> lines = {Header(withLibrary)};
  for (const HandinRow& row : rows) lines.push_back(Fields(row, withLibrary));
  std::vector<qsizetype> widths(lines.front().size(), 0);
  for (const QStringList& line : lines)
    for (qsizetype k = 0; k < line.size(); ++k) widths[k] = std::max(widths[k], line[k].size());
  QString out;
  for (const QStringList& line : lines) {
    QString text;
    for (qsizetype k = 0; k < line.size(); ++k)
      text += k + 1 < line.size() ? line[k].leftJustified(widths[k] + 2) : line[k];
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    out += text + QLatin1Char('\n');
  }
  return out;
}

QString HandinCsv(const std::vector<HandinRow>& rows, bool withLibrary) {
  QString out = Header(withLibrary).join(QLatin1Char(',')) + QStringLiteral("\r\n");
  for (const HandinRow& row : rows) {
    QStringList fields = Fields(row, withLibrary);
    for (QString& field : fields) field = CsvField(field);
    out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  }
  return out;
}

}  // namespace quorvane
