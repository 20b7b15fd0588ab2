#include "data/lab_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/file_io.h"
#include "data/file_lock.h"
#include "data/trigger_record.h"

namespace quorvane {

namespace {

constexpr std::size_t kShownValue = 40;

std::optional<LabSection> SectionNamed(std::string_view name) {
  for (LabSection section : {LabSection::General, LabSection::Variants})
    if (name == SectionName(section)) return section;
  return std::nullopt;
}

// A line of the file, read once for parsing and for rewriting.
struct Line {
  std::string_view text;   // without its line end, untrimmed
  std::string_view end;    // "\n", "\r\n", or "" for a last line without one
  bool header = false;     // "[...]"
  bool ungrouped = false;  // before any group's header
  // The group a header opens or a line is in, [General] before any header;
  // nullopt in another group and after a header without its "]".
  std::optional<LabSection> section;
  bool comment = false;  // blank, ";..." or "#..."
  std::string_view key, value;
  bool hasEquals = false;
};

// Editors on some systems start a UTF-8 file with a byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// With the mark left on, a first line "[General]" would not begin with "[" and would not be taken
// for a header. Joined puts the mark back when a file is rewritten.
std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// Lines end at "\n", a "\r" before it belonging to the line end; a lone "\r"
// is part of its line.
std::vector<Line> SplitLines(std::string_view text) {
  text = WithoutByteOrderMark(text);
  std::vector<Line> lines;
  std::optional<LabSection> section = LabSection::General;
  bool ungrouped = true;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::size_t length = newline == std::string_view::npos ? text.size() : newline;
    const std::size_t whole = newline == std::string_view::npos ? text.size() : newline + 1;
    if (newline != std::string_view::npos && length > 0 && text[length - 1] == '\r') --length;
    Line line;
    line.text = text.substr(0, length);
    line.end = text.substr(length, whole - length);
    text.remove_prefix(whole);
    const std::string_view trimmed = TrimmedLabText(line.text);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') {
      line.comment = true;
    } else if (trimmed.front() == '[') {
      line.header = true;
      ungrouped = false;
      section = trimmed.back() == ']'
                    ? SectionNamed(TrimmedLabText(trimmed.substr(1, trimmed.size() - 2)))
                    : std::nullopt;
    } else if (const std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
      line.hasEquals = true;
      line.key = TrimmedLabText(trimmed.substr(0, equals));
      line.value = TrimmedLabText(trimmed.substr(equals + 1));
    }
    line.ungrouped = ungrouped;
    line.section = section;
    lines.push_back(line);
  }
  return lines;
}

// Makes a piece of the file fit for a one-line message: control characters become "?" and text
// over 40 bytes is cut and marked with "...". The cast to unsigned char matters, since where char
// is signed the bytes of UTF-8 letters would be negative and be replaced too.
std::string Shown(std::string_view text) {
  std::string shown(text.substr(0, kShownValue));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  if (text.size() > kShownValue) shown += "...";
  return shown;
}

}  // namespace

Message VariantSettingsProblem(std::string_view group, std::string_view inputs,
                               std::string_view key) {
  LabSettings read;
  if (!SetLabValue(read, LabKey::VariantsGroup, group))
    return Message(MessageKind::VariantsGroup)
        .With(QualifiedName(LabKey::VariantsGroup))
        .With(Shown(group));
  // A synchronous kind has the clock and at least one data input.
  const bool sync = read.Variants.Synchronous;
  if (!SetLabValue(read, LabKey::VariantsInputs, inputs) || (sync && read.Variants.Inputs < 2))
    return Message(sync ? MessageKind::VariantsInputsSync : MessageKind::VariantsInputsAsync)
        .With(QualifiedName(LabKey::VariantsInputs))
        .With(Shown(inputs));
  if (key.empty())
    return Message(MessageKind::VariantsKeyEmpty).With(QualifiedName(LabKey::VariantsKey));
  if (key.size() > kMaxVariantKeyBytes)
    return Message(MessageKind::VariantsKeyTooLong)
        .With(QualifiedName(LabKey::VariantsKey))
        .With(std::to_string(key.size()))
        .With(std::to_string(kMaxVariantKeyBytes));
  return {};
}

namespace {

using LabValues = std::array<std::optional<std::string_view>, kLabKeyCount>;

// [Variants]' keys are judged together once read, the switch first: with the
// variants off and nothing else of them given, an unused key is no fault.
Message ReadVariants(const LabValues& values, const std::string& name, LabSettings& settings) {
  const auto value = [&values](LabKey key) {
    return values[std::size_t(key)].value_or(KeyOf(key).defaultValue);
  };
  const auto inFile = [&name](Message cause) {
    return Message(MessageKind::VariantsInFile).At(name).Because(std::move(cause));
  };
  if (!SetLabValue(settings, LabKey::VariantsEnabled, value(LabKey::VariantsEnabled)))
    return inFile(Message(MessageKind::VariantsEnabledNotBoolean)
                      .With(QualifiedName(LabKey::VariantsEnabled))
                      .With(Shown(value(LabKey::VariantsEnabled))));
  bool given = false;
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (entry.section == LabSection::Variants && entry.key != LabKey::VariantsEnabled)
      given |= values[std::size_t(entry.key)].has_value();
  if (!settings.Variants.Enabled && !given) return {};
  if (Message problem = VariantSettingsProblem(
          value(LabKey::VariantsGroup), value(LabKey::VariantsInputs), value(LabKey::VariantsKey));
      !problem.empty())
    return inFile(std::move(problem));
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (entry.section == LabSection::Variants) SetLabValue(settings, entry.key, value(entry.key));
  return {};
}

// The settings of the text, and the first problem of each group without what
// follows from it.
struct Reading {
  LabSettings settings;  // [General] as far as read, [Variants] when it has no problem
  Message general;       // a line of [General] or any group's header: every default
  Message variants;      // a line or a value of [Variants]: the variants off
};

Reading Read(std::string_view text, const std::string& name) {
  Reading reading;
  reading.settings = DefaultLabSettings();
  LabValues values;
  const std::vector<Line> lines = SplitLines(text);
  for (std::size_t n = 0; n < lines.size() && reading.general.empty(); ++n) {
    const Line& line = lines[n];
    const auto at = [&](MessageKind kind) { return Message(kind).At(name).OnLine(int(n + 1)); };
    if (line.header) {
      if (TrimmedLabText(line.text).back() != ']')
        reading.general = at(MessageKind::LabGroupUnclosed);
      continue;
    }
    if (!line.section || line.comment) continue;
    const bool general = *line.section == LabSection::General;
    Message& problem = general ? reading.general : reading.variants;
    if (!problem.empty()) continue;  // [Variants] is read up to its first problem
    if (!line.hasEquals) {
      problem = at(MessageKind::LabNotKeyValue).With(Shown(TrimmedLabText(line.text)));
      continue;
    }
    const std::optional<LabKey> key = FindLabKey(*line.section, line.key);
    if (!key) continue;  // kept for whoever wrote it
    std::optional<std::string_view>& value = values[std::size_t(*key)];
    if (value) {
      problem = at(MessageKind::LabKeyRepeated).With(QualifiedName(*key));
      continue;
    }
    value = line.value;
    // [General]'s values count line by line.
    if (general && !SetLabValue(reading.settings, *key, line.value))
      problem = at(MessageKind::LabNotBoolean).With(QualifiedName(*key)).With(Shown(line.value));
  }
  if (reading.general.empty() && reading.variants.empty())
    reading.variants = ReadVariants(values, name, reading.settings);
  return reading;
}

// What a problem of the text means for the settings in force.
Message KeepsDefaults(Message problem) {
  // Parse returns the bare problem and this wrapping is added by the reading side, because
  // WriteLabSettings reports the same problem with a different consequence.
  return Message(MessageKind::LabSettingsIgnored).Because(std::move(problem));
}

Message TooLarge(const std::string& path) {
  return Message(MessageKind::LabSettingsTooLarge)
      .At(path)
      .With(std::to_string(kMaxLabSettingsBytes / 1024));
}

}  // namespace

LabSettingsReading ParseLabSettings(std::string_view text, const std::string& name) {
  Reading read = Read(text, name);
  LabSettingsReading reading;
  if (!read.general.empty()) {
    reading.problem = KeepsDefaults(std::move(read.general));
    return reading;
  }
  reading.settings = read.settings;
  if (!read.variants.empty()) {
    reading.settings.Variants = DefaultLabSettings().Variants;
    reading.problem = Message(MessageKind::VariantsOff).Because(std::move(read.variants));
  }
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
  // One byte more than the limit is asked for, which tells a file of exactly 65536 bytes, still
  // accepted, from a longer one without reading the rest of it.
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

bool LabSettingChanges::Any(LabSection section) const {
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (entry.section == section && (*this)[entry.key]) return true;
  return false;
}

LabSettingChanges AllOf(const LabSettings& settings) {
  const bool variantsKept = settings.Variants.Enabled || !settings.Variants.Key.empty();
  LabSettingChanges changes;
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (entry.section != LabSection::Variants || variantsKept)
      changes.Set(entry.key, LabValueText(settings, entry.key));
  return changes;
}

namespace {

// A line made by a rewrite ends as the file's first line does, or with "\n".
std::string_view LineEnd(const std::vector<Line>& lines) {
  for (const Line& line : lines)
    if (!line.end.empty()) return line.end;
  return "\n";
}

// The text is owned because changed lines are newly made, but the end is still a view into the
// previous text or a literal, so the previous text must live until Joined is done.
struct OutLine {
  std::string text;
  std::string_view end;
};

// The rewritten lines as a file, its byte-order mark kept.
std::string Joined(std::string_view previous, const std::vector<OutLine>& out,
                   std::string_view eol) {
  std::string text(previous.starts_with(kByteOrderMark) ? kByteOrderMark : std::string_view());
  for (std::size_t n = 0; n < out.size(); ++n) {
    text += out[n].text;
    std::string_view end = out[n].end;
    // A last line without an end gets one when lines now follow it; a "\r" it
    // ends in would become part of a "\n" after it, so "\r\n" keeps it the line's.
    if (end.empty() && n + 1 < out.size()) {
      end = eol;
      if (end == "\n" && !out[n].text.empty() && out[n].text.back() == '\r') end = "\r\n";
    }
    text += end;
  }
  return text;
}

// The text with the keys of one group changed.
std::string RewriteSection(std::string_view previous, LabSection section,
                           const LabSettingChanges& changes) {
  if (!changes.Any(section)) return std::string(previous);
  const bool general = section == LabSection::General;
  const std::vector<Line> lines = SplitLines(previous);
  std::string_view eol = LineEnd(lines);
  auto keyLine = [&changes](LabKey key) {
    return std::string(KeyOf(key).name) + "=" + *changes[key];
  };

  std::vector<OutLine> out;
  std::array<bool, kLabKeyCount> written{};
  // Where missing keys go: after the last key line of the group's first block,
  // or, for [General], of the lines before any group.
  std::size_t insertAt = std::string::npos;
  bool inFirstBlock = false, sawBlock = false;
  for (const Line& line : lines) {
    if (line.header) {
      const bool opens = line.section == section;
      inFirstBlock = opens && !sawBlock;
      sawBlock |= opens;
      out.push_back({std::string(line.text), line.end});
      if (inFirstBlock) insertAt = out.size();
      continue;
    }
    const std::optional<LabKey> key =
        line.section == section && line.hasEquals ? FindLabKey(section, line.key) : std::nullopt;
    if (key && changes[*key]) {
      if (written[std::size_t(*key)]) continue;  // a repeat goes
      written[std::size_t(*key)] = true;
      out.push_back({keyLine(*key), line.end});
    } else {
      out.push_back({std::string(line.text), line.end});
    }
    if (!line.comment && (inFirstBlock || (general && line.ungrouped))) insertAt = out.size();
  }
  // Lines added to [General] end as the line before them does; those added to
  // [Variants] have always ended as the file's first line, and still do.
  if (general && insertAt != std::string::npos && insertAt > 0 && !out[insertAt - 1].end.empty())
    eol = out[insertAt - 1].end;
  std::vector<OutLine> missing;
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (entry.section == section && changes[entry.key] && !written[std::size_t(entry.key)])
      missing.push_back({keyLine(entry.key), eol});
  if (missing.empty()) return Joined(previous, out, eol);
  if (insertAt == std::string::npos) {
    // A missing [General] is made at the top, another group at the end; a blank
    // line parts it from the lines beside it.
    missing.insert(missing.begin(), {"[" + std::string(SectionName(section)) + "]", eol});
    if (general) {
      if (!out.empty()) missing.push_back({std::string(), eol});
      insertAt = 0;
    } else {
      if (!out.empty() && !out.back().text.empty())
        missing.insert(missing.begin(), {std::string(), eol});
      insertAt = out.size();
    }
  }
  out.insert(out.begin() + long(insertAt), missing.begin(), missing.end());
  return Joined(previous, out, eol);
}

}  // namespace

std::string RewriteLabSettings(std::string_view previous, const LabSettingChanges& changes) {
  return RewriteSection(RewriteSection(previous, LabSection::General, changes),
                        LabSection::Variants, changes);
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
  const Reading check = Read(text, path);
  if (!check.general.empty())
    throw LabSettingsRefused(Message(MessageKind::LabSettingsUnchanged).Because(check.general));
  // Nor variants the program would turn off.
  if (changes.Any(LabSection::Variants) && !check.variants.empty())
    throw LabSettingsRefused(Message(MessageKind::LabSettingsUnchanged).Because(check.variants));
  return WriteFileAtomically(path, text);
}

}  // namespace quorvane
