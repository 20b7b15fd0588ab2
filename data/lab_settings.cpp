#include "data/lab_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/file_io.h"
#include "data/file_lock.h"
#include "data/trigger_record.h"

namespace quorvane {

const LabSettingKey kLabSettingKeys[kLabSettingCount] = {
    {"AcceptEquivalentAnswers", &LabSettings::AcceptEquivalentAnswers},
    {"ShowWrongCells", &LabSettings::ShowWrongCells},
    {"ExamplesEnabled", &LabSettings::ExamplesEnabled},
    {"ExplainMistakes", &LabSettings::ExplainMistakes},
};

namespace {

constexpr std::string_view kGeneral = "General";
constexpr std::size_t kShownValue = 40;

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&fold](char x, char y) { return fold(x) == fold(y); });
}

const LabSettingKey* KnownKey(std::string_view name) {
  for (const LabSettingKey& key : kLabSettingKeys)
    if (name == key.name) return &key;
  return nullptr;
}

// A line of the file, read once for parsing and for rewriting.
struct Line {
  std::string_view text;  // without its line end, untrimmed
  std::string_view end;   // "\n", "\r\n", or "" for a last line without one
  bool header = false;    // "[...]"
  bool general = false;   // in [General], or before any group
  bool comment = false;   // blank, ";..." or "#..."
  std::string_view key, value;
  bool hasEquals = false;
};

// Editors on some systems start a UTF-8 file with a byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// Lines end at "\n", a "\r" before it belonging to the line end; a lone "\r"
// is part of its line.
std::vector<Line> SplitLines(std::string_view text) {
  text = WithoutByteOrderMark(text);
  std::vector<Line> lines;
  bool general = true;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::size_t length = newline == std::string_view::npos ? text.size() : newline;
    const std::size_t whole = newline == std::string_view::npos ? text.size() : newline + 1;
    if (newline != std::string_view::npos && length > 0 && text[length - 1] == '\r') --length;
    Line line;
    line.text = text.substr(0, length);
    line.end = text.substr(length, whole - length);
    text.remove_prefix(whole);
    const std::string_view trimmed = Trimmed(line.text);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
      line.comment = true;
    } else if (trimmed.front() == '[') {
      line.header = true;
      general = trimmed.back() == ']' && Trimmed(trimmed.substr(1, trimmed.size() - 2)) == kGeneral;
    } else if (const std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
      line.hasEquals = true;
      line.key = Trimmed(trimmed.substr(0, equals));
      line.value = Trimmed(trimmed.substr(equals + 1));
    }
    line.general = general;
    lines.push_back(line);
  }
  return lines;
}

std::string Shown(std::string_view text) {
  std::string shown(text.substr(0, kShownValue));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  if (text.size() > kShownValue) shown += "...";
  return shown;
}

}  // namespace

bool ParseLabBoolean(std::string_view text, bool& value) {
  if (EqualIgnoringAsciiCase(text, "true")) {
    value = true;
    return true;
  }
  if (EqualIgnoringAsciiCase(text, "false")) {
    value = false;
    return true;
  }
  return false;
}

namespace {

// What a problem of the text means for the settings in force.
Message KeepsDefaults(Message problem) {
  return Message(MessageKind::LabSettingsIgnored).Because(std::move(problem));
}

// The settings of the text and the first problem without what follows from it.
LabSettingsReading Parse(std::string_view text, const std::string& name) {
  LabSettingsReading reading;
  LabSettings settings;
  bool seen[kLabSettingCount] = {};
  const std::vector<Line> lines = SplitLines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    const auto problem = [&](MessageKind kind, std::vector<std::string> words = {}) {
      reading.problem = Message(kind).At(name).OnLine(int(n + 1));
      reading.problem.words = std::move(words);
    };
    if (line.header) {
      if (Trimmed(line.text).back() != ']') {
        problem(MessageKind::LabGroupUnclosed);
        break;
      }
      continue;
    }
    if (!line.general || line.comment) continue;
    if (!line.hasEquals) {
      problem(MessageKind::LabNotKeyValue, {Shown(Trimmed(line.text))});
      break;
    }
    const LabSettingKey* key = KnownKey(line.key);
    if (!key) continue;  // kept for whoever wrote it
    const std::size_t k = std::size_t(key - kLabSettingKeys);
    if (seen[k]) {
      problem(MessageKind::LabKeyRepeated, {key->name});
      break;
    }
    seen[k] = true;
    if (!ParseLabBoolean(line.value, settings.*(key->field))) {
      problem(MessageKind::LabNotBoolean, {key->name, Shown(line.value)});
      break;
    }
  }
  if (reading.problem.empty()) reading.settings = settings;
  return reading;
}

Message TooLarge(const std::string& path) {
  return Message(MessageKind::LabSettingsTooLarge)
      .At(path)
      .With(std::to_string(kMaxLabSettingsBytes / 1024));
}

}  // namespace

LabSettingsReading ParseLabSettings(std::string_view text, const std::string& name) {
  LabSettingsReading reading = Parse(text, name);
  if (!reading.problem.empty()) reading.problem = KeepsDefaults(reading.problem);
  return reading;
}

LabSettingsReading ReadLabSettings(const std::string& root) {
  const std::string path = LibraryPath(root, kLabSettingsFile);
  LabSettingsReading reading;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return reading;  // no file: every default
    reading.problem = Message(MessageKind::LabSettingsUnreadable).At(path).Because(IoError(errno));
    return reading;
  }
  if (S_ISDIR(st.st_mode)) {
    reading.problem = Message(MessageKind::LabSettingsFolder).At(path);
    return reading;
  }
  std::string text(kMaxLabSettingsBytes + 1, '\0');
  try {
    FileReader file(path);
    text.resize(file.Read(text.data(), text.size()));
  } catch (const NotRegularFileError&) {
    reading.problem = KeepsDefaults(Message(MessageKind::LabSettingsNotRegular).At(path));
    return reading;
  } catch (const Error& error) {
    reading.problem = Message(MessageKind::LabSettingsUnreadable).At(path).Because(error.message());
    return reading;
  }
  if (text.size() > kMaxLabSettingsBytes) {
    reading.problem = KeepsDefaults(TooLarge(path));
    return reading;
  }
  return ParseLabSettings(text, path);
}

LabSettingChanges AllOf(const LabSettings& settings) {
  LabSettingChanges changes;
  for (std::size_t k = 0; k < kLabSettingCount; ++k)
    changes[k] = settings.*(kLabSettingKeys[k].field);
  return changes;
}

std::string RewriteLabSettings(std::string_view previous, const LabSettingChanges& changes) {
  const std::vector<Line> lines = SplitLines(previous);
  // A line made here ends as the line before it, else the file's first line, or with "\n".
  std::string_view eol = "\n";
  for (const Line& line : lines)
    if (!line.end.empty()) {
      eol = line.end;
      break;
    }
  auto keyLine = [&changes](std::size_t k) {
    return std::string(kLabSettingKeys[k].name) + "=" + (*changes[k] ? "true" : "false");
  };

  struct OutLine {
    std::string text;
    std::string_view end;
  };
  std::vector<OutLine> out;
  bool written[kLabSettingCount] = {};
  // Where missing keys go: after the last setting line of the first [General]
  // group, or of the lines before any group.
  std::size_t insertAt = std::string::npos;
  bool inFirstGeneralHeader = false, sawGeneralHeader = false, sawHeader = false;
  for (const Line& line : lines) {
    if (line.header) {
      sawHeader = true;
      inFirstGeneralHeader = line.general && !sawGeneralHeader;
      sawGeneralHeader |= line.general;
      out.push_back({std::string(line.text), line.end});
      if (inFirstGeneralHeader) insertAt = out.size();
      continue;
    }
    const LabSettingKey* key = line.general && line.hasEquals ? KnownKey(line.key) : nullptr;
    const std::size_t k = key ? std::size_t(key - kLabSettingKeys) : 0;
    if (key && changes[k]) {
      if (written[k]) continue;  // a repeat goes
      written[k] = true;
      out.push_back({keyLine(k), line.end});
    } else {
      out.push_back({std::string(line.text), line.end});
    }
    if (!line.comment && (inFirstGeneralHeader || !sawHeader)) insertAt = out.size();
  }
  // Added lines end as the line before them does.
  if (insertAt != std::string::npos && insertAt > 0 && !out[insertAt - 1].end.empty())
    eol = out[insertAt - 1].end;
  std::vector<OutLine> missing;
  for (std::size_t k = 0; k < kLabSettingCount; ++k)
    if (changes[k] && !written[k]) missing.push_back({keyLine(k), eol});
  if (!missing.empty()) {
    if (insertAt == std::string::npos) {
      missing.insert(missing.begin(), {"[" + std::string(kGeneral) + "]", eol});
      if (!out.empty()) missing.push_back({std::string(), eol});
      insertAt = 0;
    }
    out.insert(out.begin() + long(insertAt), missing.begin(), missing.end());
  }
  std::string text(previous.starts_with(kByteOrderMark) ? kByteOrderMark : std::string_view());
  for (std::size_t n = 0; n < out.size(); ++n) {
    text += out[n].text;
    // A last line without an end gets one when lines now follow it.
    text += out[n].end.empty() && n + 1 < out.size() ? eol : out[n].end;
  }
  return text;
}

SaveResult WriteLabSettings(const std::string& root, const LabSettingChanges& changes,
                            std::chrono::milliseconds lockWait) {
  const std::string path = LibraryPath(root, kLabSettingsFile);
  // Another writer's change is read before this one is made, never written over.
  const FileLock lock = TakeFileLock(LockPathFor(path), lockWait);
  if (!lock.Held()) throw FileLockedError();
  std::string previous;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    FileReader file(path);
    previous.resize(kMaxLabSettingsBytes + 1);
    previous.resize(file.Read(previous.data(), previous.size()));
    if (previous.size() > kMaxLabSettingsBytes) previous.clear();  // noise, not settings
  } else if (errno != ENOENT) {
    ThrowIoError(errno);
  }
  const std::string text = RewriteLabSettings(previous, changes);
  // What the program would refuse to read is not written: the old file stays.
  if (text.size() > kMaxLabSettingsBytes)
    throw LabSettingsRefused(Message(MessageKind::LabSettingsUnchanged).Because(TooLarge(path)));
  const LabSettingsReading check = Parse(text, path);
  if (!check.problem.empty())
    throw LabSettingsRefused(Message(MessageKind::LabSettingsUnchanged).Because(check.problem));
  return WriteFileAtomically(path, text);
}

}  // namespace quorvane
