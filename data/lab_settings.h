#pragma once
// The lab's settings, kept in lab.ini in the library root beside SYNC and ASYNC:
// one shared library governs every machine of a lab, and students who may only
// read the share cannot change them there (a guide, not a lock). The file is
// INI text; the keys live in the group [General], booleans are "true" or
// "false" in any letter case, and the individual variants in [Variants].
// Rewriting keeps every other line as it was. The keys are declared once, in
// lab_setting_keys.h's table.

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/lab_setting_keys.h"

namespace quorvane {

// [Variants]: every student a trigger of their own, chosen by number.
struct VariantSettings {
  bool Enabled = false;
  bool Synchronous = true;  // Group=SYNC or ASYNC
  int Inputs = 3;           // 2..3 synchronous, 1..3 asynchronous
  std::string Key;          // 1 to kMaxVariantKeyBytes bytes; seeds the lab's shuffle
  bool operator==(const VariantSettings&) const = default;
};
inline constexpr std::size_t kMaxVariantKeyBytes = 200;

struct LabSettings {
  bool AcceptEquivalentAnswers = false;  // an answer right in meaning counts as right
  bool ShowWrongCells = false;           // wrong cells are framed after Accept
  bool ExamplesEnabled = true;  // "Пример триггеров" while the editor is locked
  bool ExplainMistakes = true;  // the error box says where and why, not only how many
  bool AskStudentName = false;  // a library trigger's exercise asks name and group first
  VariantSettings Variants;
  bool operator==(const LabSettings&) const = default;
};

inline constexpr const char* kLabSettingsFile = "lab.ini";
// More than this is no settings file; reading stops there, so start-up never stalls.
inline constexpr std::size_t kMaxLabSettingsBytes = 64 * 1024;

struct LabSettingsReading {
  LabSettings settings;  // the defaults when problem is not empty
  Message problem;       // what could not be used, empty when nothing
};

// Never throws. A missing file is every default without a problem; a file that
// cannot be read, is too large, or holds a line that cannot be used (a known
// key given twice, a value other than true/false, a line that is no key=value)
// gives every default and the first problem found. A problem in [Variants]
// alone turns the variants off and keeps [General] as read.
LabSettingsReading ReadLabSettings(const std::string& root);
// The same on the file's text; `name` is the problem's path.
LabSettingsReading ParseLabSettings(std::string_view text, const std::string& name);

// The values to write, as the file holds them (LabValueText), by key; a key
// without one stays as the file has it.
class LabSettingChanges {
 public:
  LabSettingChanges& Set(LabKey key, std::string value) {
    m_values[std::size_t(key)] = std::move(value);
    return *this;
  }
  const std::optional<std::string>& operator[](LabKey key) const {
    return m_values[std::size_t(key)];
  }
  bool Any(LabSection section) const;

 private:
  std::array<std::optional<std::string>, kLabKeyCount> m_values;
};
// Every key of the settings. The variants without a key are left as the file has
// them: there is nothing to keep of them, and they stay off.
LabSettingChanges AllOf(const LabSettings& settings);

// The text of `previous` with the keys changed: each replaced where it stands in
// its group (a repeat dropped), missing ones added at the end of the group's
// first block, a missing group made ([General] at the top, [Variants] at the
// end); every other line, key and group kept byte for byte, each line with its
// own line end (a byte-order mark too). Rewriting the result with the same
// changes gives it again.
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
// LabSettingsRefused (a change to [Variants] that the reading would turn off
// is refused too), or the failure of a step. A warning of a save that
// happened comes back. The lines of the old file are kept as RewriteLabSettings
// says; one larger than kMaxLabSettingsBytes is no settings file and is replaced.
SaveResult WriteLabSettings(const std::string& root, const LabSettingChanges& changes,
                            std::chrono::milliseconds lockWait = kLabSettingsLockWait);

inline SaveResult WriteLabSettings(const std::string& root, const LabSettings& settings) {
  return WriteLabSettings(root, AllOf(settings));
}

// What is wrong with the group, the input count or the key, empty when
// nothing: the one judgement the reading, the tool and the dialog make.
Message VariantSettingsProblem(std::string_view group, std::string_view inputs,
                               std::string_view key);

}  // namespace quorvane
