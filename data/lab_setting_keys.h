#pragma once
// Every key of lab.ini, declared once: its group, its name, the kind of value it
// takes, its default, the values it takes as people read them, the caption it has
// in the settings dialog and a line of help. The reader and the rewriter of the
// file, the settings dialog, and the workbench's settings command with its help
// are all made from this table, so a key is named in this table's source alone.
// A value is handled as the file holds it (text); the kinds say which texts a key
// takes and how a LabSettings field holds them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quorvane {

struct LabSettings;

// lab.ini's groups. [General] holds the lab's choices and the lines before any
// group; [Variants] holds the individual variants.
enum class LabSection { General, Variants };
inline constexpr std::size_t kLabSectionCount = 2;
std::string_view SectionName(LabSection section);

enum class LabValueKind {
  Boolean,     // "true" or "false" in any letter case
  Group,       // "SYNC" or "ASYNC" in any letter case
  InputCount,  // 1, 2 or 3, in at most three decimal digits
  Text,        // any bytes
};

// The keys in the file's order, [General]'s first; kLabSettingKeys has them in this order.
enum class LabKey : std::size_t {
  AcceptEquivalentAnswers,
  ShowWrongCells,
  ExamplesEnabled,
  ExplainMistakes,
  AskStudentName,
  VariantsEnabled,
  VariantsGroup,
  VariantsInputs,
  VariantsKey,
};
inline constexpr std::size_t kLabKeyCount = 9;

// Where a LabSettings holds a key's value: a Boolean in a bool, a Group in a bool
// (true for SYNC), an InputCount in an int, a Text in a string.
using LabField = std::variant<bool*, int*, std::string*>;

struct LabSettingKey {
  LabKey key;
  LabSection section;
  const char* name;
  LabValueKind kind;
  const char* defaultValue;  // as the file holds it
  const char* allowed;       // the values it takes, as a refusal says them
  const char* label;         // its caption in the settings dialog (UTF-8), nullptr for none
  const char* box;           // the object name of its check box there, nullptr for none
  const char* help;          // one line for the workbench's help
  LabField (*field)(LabSettings&);
};
extern const std::array<LabSettingKey, kLabKeyCount> kLabSettingKeys;

inline const LabSettingKey& KeyOf(LabKey key) { return kLabSettingKeys[std::size_t(key)]; }

// The name the workbench gives a key: the bare name in [General], GROUP/NAME elsewhere.
std::string QualifiedName(LabKey key);
// The key of a section by its name (letter case counts), or nullopt.
std::optional<LabKey> FindLabKey(LabSection section, std::string_view name);
// The key the workbench names so, or nullopt.
std::optional<LabKey> FindLabKeyByQualifiedName(std::string_view name);

// The value of a key as the file holds it.
std::string LabValueText(const LabSettings& settings, LabKey key);
// Sets a key from a text its kind takes (spaces and tabs around it as the file
// allows them); false, nothing changed, for a text the kind refuses.
bool SetLabValue(LabSettings& settings, LabKey key, std::string_view text);
// Every key at its default.
LabSettings DefaultLabSettings();

// A key=value word for one setting: "true" or "false" in any case, else false.
bool ParseLabBoolean(std::string_view text, bool& value);

// Spaces and tabs off both ends, as the file's keys and values are read.
std::string_view TrimmedLabText(std::string_view text);

}  // namespace quorvane
