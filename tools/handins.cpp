#include "tools/handins.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "analysis/variants.h"
#include "data/error.h"
#include "data/handin_record.h"
#include "data/jpeg_markers.h"
#include "data/lab_settings.h"
#include "data/stage_tally.h"
#include "data/terminal_text.h"
#include "data/trigger_library.h"
#include "data/trigger_record.h"
#include "exercise/exercise.h"
#include "tools/record_text.h"
#include "tools/tool_common.h"

namespace quorvane {

namespace {

QString Utf(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// At most kMaxHandinField bytes, never in the middle of a UTF-8 character.
std::string Cut(std::string_view text) {
  if (text.size() <= kMaxHandinField) return std::string(text);
  std::size_t end = kMaxHandinField;
  while (end > 0 && (std::uint8_t(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "\xE2\x80\xA6";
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

std::string LibraryStatus(const std::string& library, const HandinRecord& record) {
  if (record.file.empty()) return std::string();
  const std::optional<std::string> stored = StoredPath(Utf(record.file));
  if (!stored) return "not in the library";
  TriggerRecord loaded;
  std::string hash;
  try {
    hash = LoadHashedTriggerRecord(library, *stored, loaded);
  } catch (const Error& error) {
    if (error.kind() == MessageKind::FileNotFound || error.kind() == MessageKind::InvalidFilename)
      return "not in the library";
    return error.what();
  }
  return hash == record.record ? "matches" : "changed";
}

// The library's variants as its lab.ini gives them, made once for every hand-in.
class LabVariants {
 public:
  explicit LabVariants(std::string library) : m_library(std::move(library)) {}

  std::string Status(const HandinRecord& record) {
    if (!m_read) Read();
    bool number = false;
    const int k = Utf(record.variant).toInt(&number);
    if (!m_set || record.variantkey != m_keyId || !number || k < 1) return "other lab";
    const TriggerRecord made = m_set->Record(k);
    const std::string hash =
        RecordHash(std::string_view(reinterpret_cast<const char*>(&made), sizeof made));
    return hash == record.record ? "matches" : "differs";
  }

 private:
  void Read() {
    m_read = true;
    const LabSettingsReading reading = ReadLabSettings(m_library);
    const VariantSettings& v = reading.settings.Variants;
    if (v.Key.empty()) return;
    const VariantKind kind{v.Synchronous, v.Inputs};
    m_set.emplace(v.Key, kind);
    m_keyId = VariantKeyId(v.Key, kind);
  }

  std::string m_library;
  bool m_read = false;
  std::optional<VariantSet> m_set;
  std::string m_keyId;
};

// A file or folder that could not be read; only a file counts among the files.
void Unreadable(HandinPile& pile, const std::string& path, const std::string& message,
                bool file = true) {
  pile.files += file;
  HandinRow row;
  row.file = path;
  row.stage = message;
  row.read = false;
  ++pile.unreadable;
  pile.rows.push_back(std::move(row));
}

// One regular file; a row unless it is no JPEG met in a folder.
void ReadOne(HandinPile& pile, const std::string& path, bool named,
             const std::optional<std::string>& library, LabVariants& variants) {
  JpegMarkers markers;
  try {
    markers = ReadJpegMarkers(path);
  } catch (const NotRegularFileError&) {
    Unreadable(pile, path, "not a regular file");
    return;
  } catch (const Error& error) {
    Unreadable(pile, path, error.what());
    return;
  }
  ++pile.files;
  HandinRow row;
  row.file = path;
  if (!markers.isJpeg) {
    ++pile.otherFiles;
    if (!named) return;
    row.stage = "not a JPEG";
    pile.rows.push_back(std::move(row));
    return;
  }
  std::optional<HandinRecord> record;
  for (const std::string& comment : markers.comments)
    if ((record = ParseHandinComment(comment))) break;
  markers.comments.clear();
  if (!record) {
    row.stage = "no record";
    pile.rows.push_back(std::move(row));
    return;
  }
  row.trigger = Cut(record->trigger);
  row.group = Cut(record->group);
  row.stage = Cut(record->stage);
  row.complete = Cut(record->complete);
  row.example = record->stage == "example" ? "yes" : "no";
  row.exported = Cut(record->exported);
  // Only what reads as one number per stage of its exercise: a damaged field,
  // or one of an exercise this program does not know, is shown empty.
  const Exercise* exercise = ExerciseById(record->exercise);
  const auto numbers = [exercise](const std::string& text) {
    return exercise && ParseStageNumbers(text, exercise->StageCount()) ? text : std::string();
  };
  row.attempts = numbers(record->attempts);
  row.errors = numbers(record->errors);
  row.seconds = numbers(record->seconds);
  row.student = Cut(record->student);
  row.studentgroup = Cut(record->studentgroup);
  row.variant = Cut(record->variant);
  row.variantKey = Cut(record->variantkey);
  if (library)
    row.library =
        record->variant.empty() ? LibraryStatus(*library, *record) : variants.Status(*record);
  pile.rows.push_back(std::move(row));
}

// Every regular file below folder, by bytes. A link to a folder is not
// followed, so a loop of links ends; anything that is no regular file (a FIFO,
// a socket, a dangling link) is named unopened.
void ReadFolder(HandinPile& pile, const std::string& top, bool recursive,
                const std::optional<std::string>& library, LabVariants& variants) {
  std::vector<std::string> folders = {top};
  while (!folders.empty()) {
    const std::string folder = std::move(folders.back());
    folders.pop_back();
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) {
      Unreadable(pile, folder, IoErrorMessage(errno), false);
      continue;
    }
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    // The names first, in the order the rows are listed: the rows are then
    // made once, in place, and already in order for the folder alone.
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (const dirent* entry = readdir(dir.get())) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..")
        entries.emplace_back(prefix + std::string(name), entry->d_type);
    }
    std::sort(entries.begin(), entries.end());
    // Grown by at least half again, so that many small folders still cost a
    // few moves of the rows, not one a folder.
    const std::size_t wanted = pile.rows.size() + entries.size();
    if (wanted > pile.rows.capacity())
      pile.rows.reserve(std::max(wanted, pile.rows.capacity() + pile.rows.capacity() / 2));
    for (const auto& [path, type] : entries) {
      // The folder's own word on the kind spares a stat per file; the reader
      // checks a regular file again once it is open.
      if (type == DT_REG) {
        ReadOne(pile, path, false, library, variants);
        continue;
      }
      if (type == DT_DIR) {
        if (recursive) folders.push_back(path);
        continue;
      }
      if (type != DT_LNK && type != DT_UNKNOWN) {
        Unreadable(pile, path, "not a regular file");
        continue;
      }
      struct stat own {};
      struct stat target {};
      if (lstat(path.c_str(), &own) != 0) {
        Unreadable(pile, path, IoErrorMessage(errno));
        continue;
      }
      const bool link = S_ISLNK(own.st_mode);
      if (link && stat(path.c_str(), &target) != 0) {
        Unreadable(pile, path, IoErrorMessage(errno));
        continue;
      }
      const mode_t mode = link ? target.st_mode : own.st_mode;
      if (S_ISDIR(mode)) {
        if (recursive && !link) folders.push_back(path);
      } else if (S_ISREG(mode)) {
        ReadOne(pile, path, false, library, variants);
      } else {
        Unreadable(pile, path, "not a regular file");
      }
    }
  }
}

// Appends the row's fields, in the columns' order, to fields. Nothing a file
// or its name holds reaches the terminal as a control sequence, and a byte of
// a name that is no UTF-8 shows as "\xNN". The fields stay UTF-8: a pile's
// listing never needs them as QStrings.
void AddFields(std::vector<std::string>& fields, const HandinRow& row, bool withLibrary, bool table,
               bool withStudents) {
  const auto add = [&fields](std::string_view text) { fields.push_back(EscapeForTerminal(text)); };
  add(row.file);
  add(row.trigger);
  add(row.group);
  if (table && row.stage == "8")
    fields.emplace_back("done");
  else
    add(row.stage);
  add(row.complete);
  add(row.example);
  add(LocalExportTime(row.exported, !table));
  add(row.attempts);
  // The table has room for the attempts; CSV takes the errors and seconds too.
  if (!table) {
    add(row.errors);
    add(row.seconds);
  }
  if (withStudents) {
    add(row.student);
    add(row.studentgroup);
    add(row.variant);
  }
  if (withLibrary) add(row.library);
}

// The student's columns come with the first hand-in that names a student or a
// variant; a pile from before they were kept reads as it did.
bool NamesStudents(const HandinPile& pile) {
  return std::any_of(pile.rows.begin(), pile.rows.end(), [](const HandinRow& row) {
    return !row.student.empty() || !row.studentgroup.empty() || !row.variant.empty();
  });
}

std::vector<std::string> Header(bool withLibrary, bool table, bool withStudents) {
  std::vector<std::string> header = {"file",     "trigger", "group",    "stage",
                                     "complete", "example", "exported", "attempts"};
  if (!table) header.insert(header.end(), {"errors", "seconds"});
  if (withStudents) header.insert(header.end(), {"student", "studentgroup", "variant"});
  if (withLibrary) header.emplace_back("library");
  return header;
}

// A field a spreadsheet would take for a formula gets a leading "'"; one with
// a comma or a quote is quoted.
void AppendCsvField(std::string& line, std::string_view field) {
  const bool formula =
      !field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos;
  const bool quoted = field.find_first_of(",\"") != std::string_view::npos;
  if (quoted) line += '"';
  if (formula) line += '\'';
  for (const char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  if (quoted) line += '"';
}

// UTF-16 units of valid UTF-8: the columns are as wide as they always were.
std::size_t Units(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0) != 0x80;
    units += byte >= 0xF0;
  }
  return units;
}

QString Count(int count, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

}  // namespace

HandinPile ReadHandins(const std::vector<std::string>& paths, bool recursive,
                       const std::optional<std::string>& library) {
  HandinPile pile;
  LabVariants variants(library.value_or(std::string()));
  for (const std::string& path : paths) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
      Unreadable(pile, path, IoErrorForPath(errno, path).English());
    else if (S_ISDIR(info.st_mode))
      ReadFolder(pile, path, recursive, library, variants);
    else if (!S_ISREG(info.st_mode))
      Unreadable(pile, path, "not a regular file");
    else
      ReadOne(pile, path, true, library, variants);
  }
  const auto byFile = [](const HandinRow& a, const HandinRow& b) { return a.file < b.file; };
  if (!std::is_sorted(pile.rows.begin(), pile.rows.end(), byFile)) {
    // Sorted by moving each row once: a row is fifteen strings, and moving
    // rows about in the sort itself cost a tenth of a large pile's listing.
    std::vector<std::size_t> order(pile.rows.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return byFile(pile.rows[a], pile.rows[b]);
    });
    std::vector<HandinRow> sorted;
    sorted.reserve(order.size());
    for (const std::size_t k : order) sorted.push_back(std::move(pile.rows[k]));
    pile.rows = std::move(sorted);
  }
  // One variant handed in by two students: both are worth a look. The students
  // of each variant are gathered first, so a pile costs one pass, not a pass a row.
  if (library) {
    std::map<std::pair<std::string, std::string>, std::set<QString>> students;
    const auto who = [](const HandinRow& row) { return Utf(row.student).trimmed().toCaseFolded(); };
    for (const HandinRow& row : pile.rows)
      if (!row.variant.empty()) students[{row.variant, row.variantKey}].insert(who(row));
    for (HandinRow& row : pile.rows)
      if (!row.variant.empty() && students[{row.variant, row.variantKey}].size() > 1)
        row.library += ", shared variant";
  }
  return pile;
}

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - int(era * 400);
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The form every export writes, "2026-12-22T05:20:00Z" or "…+03:00", read and
// turned into local time by the C library: QDateTime takes a hundred times as
// long, and a pile has thousands. Anything else is left to QDateTime.
std::optional<std::string> FastLocalExportTime(const std::string& text, bool iso) {
  const std::size_t size = text.size();
  if (size != 20 && size != 25) return std::nullopt;
  auto number = [&text](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t k = at; k < at + digits; ++k) {
      if (text[k] < '0' || text[k] > '9') return -1;
      value = value * 10 + (text[k] - '0');
    }
    return value;
  };
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  static constexpr int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1] ||
      hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return std::nullopt;
  long offset = 0;
  if (size == 20) {
    if (text[19] != 'Z') return std::nullopt;
  } else {
    const int oh = number(20, 2), om = number(23, 2);
    if ((text[19] != '+' && text[19] != '-') || text[22] != ':' || oh < 0 || om < 0 || oh > 14 ||
        om > 59)
      return std::nullopt;
    offset = (text[19] == '-' ? -1 : 1) * (oh * 3600L + om * 60L);
  }
  const time_t utc = time_t(DaysFromCivil(year, month, day) * 86400L + hour * 3600L + minute * 60L +
                            second - offset);
  tm local{};
  if (!localtime_r(&utc, &local)) return std::nullopt;
  const long zone = local.tm_gmtoff;
  char out[96];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d%c%02d:%02d:%02d%s%c%02ld:%02ld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, iso ? 'T' : ' ',
                local.tm_hour, local.tm_min, local.tm_sec, iso ? "" : " ", zone < 0 ? '-' : '+',
                std::labs(zone) / 3600, std::labs(zone) % 3600 / 60);
  return std::string(out);
}

}  // namespace

std::string LocalExportTime(const std::string& exported, bool iso) {
  if (std::optional<std::string> fast = FastLocalExportTime(exported, iso)) return *fast;
  const QDateTime stored = QDateTime::fromString(Utf(exported), Qt::ISODate);
  if (!stored.isValid() || stored.timeSpec() == Qt::LocalTime) return exported;
  const QDateTime local = stored.toLocalTime();
  const int offset = local.offsetFromUtc();
  const QString zone = QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+',
                                         std::abs(offset) / 3600, std::abs(offset) % 3600 / 60);
  return (local.toString(iso ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                             : QStringLiteral("yyyy-MM-dd HH:mm:ss ")) +
          zone)
      .toStdString();
}

QString HandinSummary(const HandinPile& pile) {
  int complete = 0, examples = 0, noRecord = 0;
  for (const HandinRow& row : pile.rows) {
    complete += row.complete == "yes";
    examples += row.example == "yes";
    noRecord += row.stage == "no record";
  }
  QString summary = Count(pile.files, "file", "files") + ": " + QString::number(complete) +
                    " complete, " + Count(examples, "example", "examples") + ", " +
                    QString::number(noRecord) + " no record, " +
                    Count(pile.otherFiles, "other file", "other files");
  if (pile.unreadable) summary += QStringLiteral(", %1 unreadable").arg(pile.unreadable);
  return summary;
}

void HandinTable(const HandinPile& pile, bool withLibrary, const LineSink& line) {
  const bool withStudents = NamesStudents(pile);
  const std::vector<std::string> header = Header(withLibrary, true, withStudents);
  const std::size_t columns = header.size();
  // Every row's fields are worded once, into one list: the widths need them
  // all before the first line.
  std::vector<std::string> fields = header;
  fields.reserve(columns * (pile.rows.size() + 1));
  for (const HandinRow& row : pile.rows) AddFields(fields, row, withLibrary, true, withStudents);
  std::vector<std::size_t> widths(columns, 0);
  for (std::size_t k = 0; k < fields.size(); ++k)
    widths[k % columns] = std::max(widths[k % columns], Units(fields[k]));
  std::string text;
  for (std::size_t first = 0; first < fields.size(); first += columns) {
    text.clear();
    for (std::size_t k = 0; k < columns; ++k) {
      const std::string& field = fields[first + k];
      text += field;
      if (k + 1 < columns) text.append(widths[k] + 2 - Units(field), ' ');
    }
    while (text.ends_with(' ')) text.pop_back();
    text += '\n';
    line(text);
  }
  line(HandinSummary(pile).toStdString() + '\n');
}

void HandinCsv(const HandinPile& pile, bool withLibrary, const LineSink& line) {
  // Asked once: each row asking would make the listing quadratic in the hand-ins.
  const bool withStudents = NamesStudents(pile);
  std::string text;
  for (const std::string& name : Header(withLibrary, false, withStudents))
    text += (text.empty() ? "" : ",") + name;
  line(text + "\r\n");
  std::vector<std::string> fields;
  for (const HandinRow& row : pile.rows) {
    fields.clear();
    AddFields(fields, row, withLibrary, false, withStudents);
    text.clear();
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (k) text += ',';
      AppendCsvField(text, fields[k]);
    }
    text += "\r\n";
    line(text);
  }
}

}  // namespace quorvane
