#pragma once
// The lab's settings, kept in lab.ini in the library root beside SYNC and ASYNC:
// one shared library governs every machine of a lab, and students who may only
// read the share cannot change them there (a guide, not a lock). The file is
// INI text; the keys live in the group [General], booleans are "true" or
// "false" in any letter case. Rewriting keeps every other line as it was.

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/atomic_file.h"

namespace quorvane {

struct LabSettings {
  bool AcceptEquivalentAnswers = false;  // an answer right in meaning counts as right
  bool ShowWrongCells = false;           // wrong cells are framed after Accept
  bool ExamplesEnabled = true;  // "Пример триггеров" while the editor is locked
  bool ExplainMistakes = true;  // the error box says where and why, not only how many
  bool operator==(const LabSettings&) const = default;
};

inline constexpr const char* kLabSettingsFile = "lab.ini";
// More than this is no settings file; reading stops there, so start-up never stalls.
inline constexpr std::size_t kMaxLabSettingsBytes = 64 * 1024;

inline constexpr std::size_t kLabSettingCount = 4;

// The keys in the file's order, with their defaults.
struct LabSettingKey {
  const char* name;
  bool LabSettings::*field;
};
extern const LabSettingKey kLabSettingKeys[kLabSettingCount];

struct LabSettingsReading {
  LabSettings settings;  // the defaults when problem is not empty
  Message problem;       // what could not be used, empty when nothing
};

// Never throws. A missing file is every default without a problem; a file that
// cannot be read, is too large, or holds a line that cannot be used (a known
// key given twice, a value other than true/false, a line that is no key=value)
// gives every default and the first problem found.
LabSettingsReading ReadLabSettings(const std::string& root);
// The same on the file's text; `name` is the problem's path.
LabSettingsReading ParseLabSettings(std::string_view text, const std::string& name);

// A value for each of kLabSettingKeys, in its order; nullopt leaves that key as it is.
using LabSettingChanges = std::array<std::optional<bool>, kLabSettingCount>;
LabSettingChanges AllOf(const LabSettings& settings);

// The text of `previous` with the keys changed in [General]: each replaced
// where it stands (a repeat dropped), missing ones added at the end of the
// group, the group made at the top when there is none; every other line, key
// and group kept byte for byte, each line with its own line end (a byte-order
// mark too). Rewriting the result with the same changes gives it again.
std::string RewriteLabSettings(std::string_view previous, const LabSettingChanges& changes);

// How long a change waits for another one to finish.
inline constexpr std::chrono::milliseconds kLabSettingsLockWait{10000};

// A change that would leave a file the program refuses to read (larger than
// kMaxLabSettingsBytes, or a line it cannot use kept): nothing was written.
class LabSettingsRefused : public Error {
 public:
  using Error::Error;
};

// Reads, changes and writes lab.ini in root as one step under the lock on
// lab.ini.lock beside it, so that changes made at once are all kept; the file is
// replaced atomically (the old one is kept on failure). Throws Error:
// FileLockedError when another change held the lock for all of lockWait,
// LabSettingsRefused, or the failure of a step. A warning of a save that
// happened comes back. The lines of the old file are kept as RewriteLabSettings
// says; one larger than kMaxLabSettingsBytes is no settings file and is replaced.
SaveResult WriteLabSettings(const std::string& root, const LabSettingChanges& changes,
                            std::chrono::milliseconds lockWait = kLabSettingsLockWait);
inline SaveResult WriteLabSettings(const std::string& root, const LabSettings& settings) {
  return WriteLabSettings(root, AllOf(settings));
}

// A key=value word for one setting: "true" or "false" in any case, else false.
bool ParseLabBoolean(std::string_view text, bool& value);

}  // namespace quorvane
