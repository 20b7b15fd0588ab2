/*
 * Turns the INI text of lab.ini into settings and writes changed settings back into it. SplitLines
 * cuts the text into lines that are views into it; Parse judges [General] and ParseVariants judges
 * [Variants], while the two rewriting functions walk the same lines and copy or replace them one
 * by one. Reading hands a problem back beside usable settings, but writing throws and leaves the
 * old file. A write takes the lock, reads the old text, rewrites it, parses the result as a reader
 * would and only then replaces the file.
 */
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

// A key's position here is also its index in LabSettingChanges and in the seen and written arrays,
// so the order ties them together. A new key needs kLabSettingCount raised with it; a count larger
// than the list would leave a null name for KnownKey to compare.
const LabSettingKey kLabSettingKeys[kLabSettingCount] = {
    {"AcceptEquivalentAnswers", &LabSettings::AcceptEquivalentAnswers},
    {"ShowWrongCells", &LabSettings::ShowWrongCells},
    {"ExamplesEnabled", &LabSettings::ExamplesEnabled},
    {"ExplainMistakes", &LabSettings::ExplainMistakes},
    {"AskStudentName", &LabSettings::AskStudentName},
};

namespace {

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kVariants = "Variants";
// [Variants]' keys in the file's order.
constexpr const char* kVariantKeys[4] = {"Enabled", "Group", "Inputs", "Key"};
constexpr std::size_t kShownValue = 40;

// Strips spaces and tabs only, so a lone "\r" stays part of the text. The result is a view into
// the argument; blank text gives an empty one, which must be ruled out before front() or back() is
// used.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Folds A to Z by hand, so the locale has no say and UTF-8 bytes compare as they are. Passing both
// ends to std::equal makes different lengths unequal: "tru" does not match "true".
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&fold](char x, char y) { return fold(x) == fold(y); });
}

// Key names match in exact letter case, unlike the boolean values. The pointer goes into
// kLabSettingKeys itself, and callers subtract the table's start from it to get the key's index.
const LabSettingKey* KnownKey(std::string_view name) {
  for (const LabSettingKey& key : kLabSettingKeys)
    if (name == key.name) return &key;
  return nullptr;
}

// A line of the file, read once for parsing and for rewriting.
struct Line {
  // The views here point into the text given to SplitLines, which must outlive the lines.
  std::string_view text;   // without its line end, untrimmed
  std::string_view end;    // "\n", "\r\n", or "" for a last line without one
  bool header = false;     // "[...]"
  bool general = false;    // in [General], or before any group
  std::string_view group;  // the name of the group the line is in, "" before any
  bool comment = false;    // blank, ";..." or "#..."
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
  // Keys above the first header count as [General], though the group name is still empty there.
  bool general = true;
  std::string_view group;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::size_t length = newline == std::string_view::npos ? text.size() : newline;
    const std::size_t whole = newline == std::string_view::npos ? text.size() : newline + 1;
    // For "A=1\r\n" the newline is at 4, so length goes from 4 to 3 and whole is 5: the text is
    // "A=1" and the end is "\r\n". Text and end together cover each byte of the line, which lets a
    // rewrite give untouched lines back exactly.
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
      // An unclosed header gets an empty group name, so the lines below it belong to neither known
      // group; Parse reports it. A lone "[" fails the test for "]", so size() - 2 cannot wrap
      // below zero.
      group = trimmed.back() == ']' ? Trimmed(trimmed.substr(1, trimmed.size() - 2))
                                    : std::string_view();
      general = group == kGeneral;
    } else if (const std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
      line.hasEquals = true;
      line.key = Trimmed(trimmed.substr(0, equals));
      line.value = Trimmed(trimmed.substr(equals + 1));
    }
    line.general = general;
    line.group = line.header ? std::string_view() : group;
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

// The limit of three digits keeps std::stoi, which the callers run next, from throwing on a number
// out of range.
bool IsDecimal(std::string_view text) {
  return !text.empty() && text.size() <= 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The group is judged first because the lowest input count depends on it: "1" passes with ASYNC
// but gives VariantsInputsSync with SYNC. Text that is no short decimal counts as -1 and so falls
// below either minimum. Only the first problem found is returned.
Message VariantSettingsProblem(std::string_view group, std::string_view inputs,
                               std::string_view key) {
  const bool sync = EqualIgnoringAsciiCase(group, "SYNC");
  if (!sync && !EqualIgnoringAsciiCase(group, "ASYNC"))
    return Message(MessageKind::VariantsGroup).With(Shown(group));
  const int count = IsDecimal(inputs) ? std::stoi(std::string(inputs)) : -1;
  if (count < (sync ? 2 : 1) || count > 3)
    return Message(sync ? MessageKind::VariantsInputsSync : MessageKind::VariantsInputsAsync)
        .With(Shown(inputs));
  if (key.empty()) return Message(MessageKind::VariantsKeyEmpty);
  if (key.size() > kMaxVariantKeyBytes)
    return Message(MessageKind::VariantsKeyTooLong)
        .With(std::to_string(key.size()))
        .With(std::to_string(kMaxVariantKeyBytes));
  return {};
}

namespace {

// [Variants] of the lines; on a problem, the defaults (variants off).
VariantSettings ParseVariants(const std::vector<Line>& lines, const std::string& name,
                              Message& problem) {
  std::string_view values[4] = {"false", "SYNC", "3", ""};
  bool seen[4] = {};
  for (std::size_t n = 0; n < lines.size() && problem.empty(); ++n) {
    const Line& line = lines[n];
    if (line.group != kVariants || line.comment || line.header) continue;
    if (!line.hasEquals) {
      problem = Message(MessageKind::LabNotKeyValue)
                    .At(name)
                    .OnLine(int(n + 1))
                    .With(Shown(Trimmed(line.text)));
      break;
    }
    // A key that matches none of the four falls through and is ignored. A repeat sets the problem,
    // which ends the outer loop through its condition.
    for (std::size_t k = 0; k < 4; ++k) {
      if (line.key != kVariantKeys[k]) continue;
      if (seen[k])
        problem = Message(MessageKind::LabKeyRepeated)
                      .At(name)
                      .OnLine(int(n + 1))
                      .With(std::string("Variants/") + kVariantKeys[k]);
      seen[k] = true;
      values[k] = line.value;
    }
  }
  VariantSettings settings;
  if (!problem.empty()) return {};
  if (!ParseLabBoolean(values[0], settings.Enabled)) {
    problem = Message(MessageKind::VariantsInFile)
                  .At(name)
                  .Because(Message(MessageKind::VariantsEnabledNotBoolean).With(Shown(values[0])));
    return {};
  }
  // An unused key is no fault while the variants are off and none of it is given.
  if (!settings.Enabled && !seen[1] && !seen[2] && !seen[3]) return {};
  // Reached also with Enabled=false when the group, the inputs or the key is given: Group=SYNC
  // without a key is then still a problem. Passing this check is what makes the std::stoi below
  // sure to get a number from 1 to 3.
  if (Message p = VariantSettingsProblem(values[1], values[2], values[3]); !p.empty()) {
    problem = Message(MessageKind::VariantsInFile).At(name).Because(std::move(p));
    return {};
  }
  settings.Synchronous = EqualIgnoringAsciiCase(values[1], "SYNC");
  settings.Inputs = std::stoi(std::string(values[2]));
  settings.Key = std::string(values[3]);
  return settings;
}

}  // namespace

// When the word is neither of the two, value keeps what it held.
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
  // Parse returns the bare problem and this wrapping is added by the reading side, because
  // WriteLabSettings reports the same problem with a different consequence.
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
      // An unclosed header is a problem wherever it stands, as the group of the lines after it is
      // unknown. A header line is never blank, so back() has a character to look at.
      if (Trimmed(line.text).back() != ']') {
        problem(MessageKind::LabGroupUnclosed);
        break;
      }
      continue;
    }
    // Lines of other groups are passed over unjudged, even malformed ones; those of [Variants] are
    // left to ParseVariants.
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
  // The settings are handed over only when the whole text passed, so values read before a bad line
  // do not take effect on their own.
  if (reading.problem.empty()) reading.settings = settings;
  return reading;
}

Message TooLarge(const std::string& path) {
  return Message(MessageKind::LabSettingsTooLarge)
      .At(path)
      .With(std::to_string(kMaxLabSettingsBytes / 1024));
}

}  // namespace

// A problem in [General] returns before [Variants] is looked at, so the variants stay off as well.
// A problem in [Variants] replaces only that member, and the booleans already read remain.
LabSettingsReading ParseLabSettings(std::string_view text, const std::string& name) {
  LabSettingsReading reading = Parse(text, name);
  if (!reading.problem.empty()) {
    reading.problem = KeepsDefaults(reading.problem);
    return reading;
  }
  Message variantsProblem;
  reading.settings.Variants = ParseVariants(SplitLines(text), name, variantsProblem);
  if (!variantsProblem.empty())
    reading.problem = Message(MessageKind::VariantsOff).Because(std::move(variantsProblem));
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

// Each entry gets a value, so a rewrite with the result writes out all the keys, those at their
// defaults too.
LabSettingChanges AllOf(const LabSettings& settings) {
  LabSettingChanges changes;
  for (std::size_t k = 0; k < kLabSettingCount; ++k)
    changes[k] = settings.*(kLabSettingKeys[k].field);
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
    // A last line without an end gets one when lines now follow it.
    text += out[n].end.empty() && n + 1 < out.size() ? eol : out[n].end;
  }
  return text;
}

}  // namespace

// One pass copies the lines, replaces changed keys in place and notes where missing ones belong.
// Take "[General]", "ShowWrongCells=false", a blank line and "[X]", with ShowWrongCells and
// AskStudentName set to true: the second line is replaced, insertAt stops at 2 as the blank line
// does not move it, and "AskStudentName=true" goes in before the blank line.
std::string RewriteLabSettings(std::string_view previous, const LabSettingChanges& changes) {
  const std::vector<Line> lines = SplitLines(previous);
  std::string_view eol = LineEnd(lines);
  // Reads the change without testing it, so it may be called only for a key that has a value in
  // changes.
  auto keyLine = [&changes](std::size_t k) {
    return std::string(kLabSettingKeys[k].name) + "=" + (*changes[k] ? "true" : "false");
  };

  std::vector<OutLine> out;
  bool written[kLabSettingCount] = {};
  // Where missing keys go: after the last setting line of the first [General]
  // group, or of the lines before any group.
  std::size_t insertAt = std::string::npos;
  // Lines above any header can set insertAt, but a later [General] header overrides it. A second
  // [General] group has its keys replaced where they stand, yet takes no new ones.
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
    // Only a key being changed loses its repeats. Repeats of another key are copied, and the check
    // in WriteLabSettings then refuses the text.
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
    // There is neither a [General] header nor a setting above the first header. The new group goes
    // to the very top, since bare keys placed after another header would belong to that group; the
    // empty line sets it off from what follows.
    if (insertAt == std::string::npos) {
      missing.insert(missing.begin(), {"[" + std::string(kGeneral) + "]", eol});
      if (!out.empty()) missing.push_back({std::string(), eol});
      insertAt = 0;
    }
    out.insert(out.begin() + long(insertAt), missing.begin(), missing.end());
  }
  return Joined(previous, out, eol);
}

VariantSettingChanges AllOf(const VariantSettings& settings) {
  // Without a key there is nothing to keep: the variants stay off and the file as it is.
  if (settings.Key.empty() && !settings.Enabled) return {};
  // The order must follow the members of VariantSettingChanges, as they are filled by position.
  return {settings.Enabled, settings.Synchronous, settings.Inputs, settings.Key};
}

std::string RewriteVariantSettings(std::string_view previous,
                                   const VariantSettingChanges& changes) {
  if (!changes.Any()) return std::string(previous);
  const std::vector<Line> lines = SplitLines(previous);
  const std::string_view eol = LineEnd(lines);
  // Indexed like kVariantKeys: enabled, group, inputs, key. An empty entry means that the key's
  // line is left alone and not added.
  std::optional<std::string> values[4];
  if (changes.Enabled) values[0] = *changes.Enabled ? "true" : "false";
  if (changes.Synchronous) values[1] = *changes.Synchronous ? "SYNC" : "ASYNC";
  if (changes.Inputs) values[2] = std::to_string(*changes.Inputs);
  if (changes.Key) values[3] = *changes.Key;
  auto keyLine = [&values](std::size_t k) {
    return std::string(kVariantKeys[k]) + "=" + *values[k];
  };

  std::vector<OutLine> out;
  bool written[4] = {};
  std::size_t insertAt = std::string::npos;
  bool inFirstGroup = false, sawGroup = false;
  for (const Line& line : lines) {
    if (line.header) {
      const std::string_view trimmed = Trimmed(line.text);
      // The name is worked out again here because SplitLines leaves the group of a header line
      // empty.
      const bool variants =
          trimmed.back() == ']' && Trimmed(trimmed.substr(1, trimmed.size() - 2)) == kVariants;
      inFirstGroup = variants && !sawGroup;
      sawGroup |= variants;
      out.push_back({std::string(line.text), line.end});
      if (inFirstGroup) insertAt = out.size();
      continue;
    }
    // 4 stands for a line that holds none of the group's keys.
    std::size_t k = 4;
    if (line.group == kVariants && line.hasEquals)
      for (std::size_t j = 0; j < 4; ++j)
        if (line.key == kVariantKeys[j]) k = j;
    if (k < 4 && values[k]) {
      if (written[k]) continue;  // a repeat goes
      written[k] = true;
      out.push_back({keyLine(k), line.end});
    } else {
      out.push_back({std::string(line.text), line.end});
    }
    if (!line.comment && inFirstGroup) insertAt = out.size();
  }
  std::vector<OutLine> missing;
  for (std::size_t k = 0; k < 4; ++k)
    if (values[k] && !written[k]) missing.push_back({keyLine(k), eol});
  if (!missing.empty()) {
    if (insertAt == std::string::npos) {
      missing.insert(missing.begin(), {"[" + std::string(kVariants) + "]", eol});
      // An empty line is put before the new group unless the text already ends with one. If the
      // last line had no line end, Joined supplies it, so the header cannot run on from that line.
      if (!out.empty() && !out.back().text.empty())
        missing.insert(missing.begin(), {std::string(), eol});
      insertAt = out.size();
    }
    out.insert(out.begin() + long(insertAt), missing.begin(), missing.end());
  }
  return Joined(previous, out, eol);
}

SaveResult WriteLabSettings(const std::string& root, const LabSettingChanges& changes,
                            std::chrono::milliseconds lockWait) {
  return WriteLabSettings(root, changes, VariantSettingChanges{}, lockWait);
}

SaveResult WriteLabSettings(const std::string& root, const LabSettingChanges& changes,
                            const VariantSettingChanges& variants,
                            std::chrono::milliseconds lockWait) {
  const std::string path = LibraryPath(root, kLabSettingsFile);
  // Another writer's change is read before this one is made, never written over.
  const FileLock lock = TakeFileLock(LockPathFor(path), lockWait);
  // The lock object stays in scope until the function returns, so reading, checking and replacing
  // the file all happen while it is held.
  if (!lock.Held()) throw FileLockedError();
  std::string previous;
  struct stat st;
  // A missing file leaves previous empty, and the rewrite then builds the file from the changes
  // alone. Other failures of stat are thrown, so that an existing file that could not be looked at
  // is not taken for an absent one.
  if (stat(path.c_str(), &st) == 0) {
    FileReader file(path);
    previous.resize(kMaxLabSettingsBytes + 1);
    previous.resize(file.Read(previous.data(), previous.size()));
    if (previous.size() > kMaxLabSettingsBytes) previous.clear();  // noise, not settings
  } else if (errno != ENOENT) {
    ThrowIoError(errno);
  }
  // The second rewrite works on the result of the first, so both groups' changes end up in one
  // text and are saved together.
  const std::string text = RewriteVariantSettings(RewriteLabSettings(previous, changes), variants);
  // What the program would refuse to read is not written: the old file stays.
  if (text.size() > kMaxLabSettingsBytes)
    throw LabSettingsRefused(Message(MessageKind::LabSettingsUnchanged).Because(TooLarge(path)));
  // Parse is used here, not ParseLabSettings: a fault already present in [Variants] does not block
  // a change to [General] alone, and the problem comes without the words about defaults.
  const LabSettingsReading check = Parse(text, path);
  if (!check.problem.empty())
    throw LabSettingsRefused(Message(MessageKind::LabSettingsUnchanged).Because(check.problem));
  // Nor variants the program would turn off.
  if (variants.Any()) {
    // The settings returned are dropped; only the problem counts. The check runs on the merged
    // text, so a change of Inputs alone is judged together with the Group already in the file.
    Message problem;
    ParseVariants(SplitLines(text), path, problem);
    if (!problem.empty())
      throw LabSettingsRefused(Message(MessageKind::LabSettingsUnchanged).Because(problem));
  }
  return WriteFileAtomically(path, text);
}

}  // namespace quorvane
