/*
 * Holds the table of lab settings and the code that turns a setting's text into a LabSettings
 * member and back. A key's number indexes its row, the row's function gives a pointer to the
 * member, and the row's kind says how to parse or print it. Compile-time checks keep the rows in
 * step with the key numbers and with what the file reader and the dialog expect. Values are judged
 * here one at a time; rules that join several keys are left to the callers.
 */
#include "data/lab_setting_keys.h"

#include <algorithm>

#include "data/lab_settings.h"

namespace quorvane {

namespace {

// The member is a template argument, so each use is a plain function whose address fits the
// table's field. The member's type picks the LabField alternative: a bool member gives a bool*.
// The pointer leads into the caller's settings and lasts only as long as they do.
template <auto Member>
LabField General(LabSettings& settings) {
  return &(settings.*Member);
}

template <auto Member>
LabField Variant(LabSettings& settings) {
  return &(settings.Variants.*Member);
}

// Indexed by LabSection's number, so the names must stand in the enum's order.
constexpr const char* kSectionNames[kLabSectionCount] = {"General", "Variants"};

}  // namespace

// A new key is a line here, a field of LabSettings and a name in LabKey; the README
// and the manual pages name it too, as the settings_docs test checks.
constexpr std::array<LabSettingKey, kLabKeyCount> kLabSettingKeys = {{
    {LabKey::AcceptEquivalentAnswers, LabSection::General, "AcceptEquivalentAnswers",
     LabValueKind::Boolean, "false", "true or false", "Засчитывать ответы, верные по смыслу",
     "CheckBox1", "an answer right in meaning but written otherwise counts as right",
     &General<&LabSettings::AcceptEquivalentAnswers>},
    {LabKey::ShowWrongCells, LabSection::General, "ShowWrongCells", LabValueKind::Boolean, "false",
     "true or false", "Показывать студенту ошибочные ячейки", "CheckBox2",
     "after Accept with errors, the wrong cells are framed",
     &General<&LabSettings::ShowWrongCells>},
    {LabKey::ExamplesEnabled, LabSection::General, "ExamplesEnabled", LabValueKind::Boolean, "true",
     "true or false", "Разрешить «Пример триггеров»", "CheckBox3",
     "the worked examples are shown while the editor is locked",
     &General<&LabSettings::ExamplesEnabled>},
    {LabKey::ExplainMistakes, LabSection::General, "ExplainMistakes", LabValueKind::Boolean, "true",
     "true or false", "Объяснять ошибки", "CheckBox4",
     "the box after Accept also says where and why", &General<&LabSettings::ExplainMistakes>},
    {LabKey::AskStudentName, LabSection::General, "AskStudentName", LabValueKind::Boolean, "false",
     "true or false", "Спрашивать фамилию и группу студента", "CheckBox5",
     "a library trigger's exercise first asks the student's name and group",
     &General<&LabSettings::AskStudentName>},
    {LabKey::VariantsEnabled, LabSection::Variants, "Enabled", LabValueKind::Boolean, "false",
     "true or false", "Выдавать индивидуальные варианты", "CheckBox6",
     "every student a trigger of their own, chosen by number", &Variant<&VariantSettings::Enabled>},
    {LabKey::VariantsGroup, LabSection::Variants, "Group", LabValueKind::Group, "SYNC",
     "SYNC or ASYNC", nullptr, nullptr, "the group of the variants' triggers",
     &Variant<&VariantSettings::Synchronous>},
    {LabKey::VariantsInputs, LabSection::Variants, "Inputs", LabValueKind::InputCount, "3",
     "1, 2 or 3", "Входов:", nullptr, "the inputs of the variants' triggers, 2 or 3 for SYNC",
     &Variant<&VariantSettings::Inputs>},
    {LabKey::VariantsKey, LabSection::Variants, "Key", LabValueKind::Text, "",
     "1 to 200 bytes of any text", "Ключ:", nullptr,
     "seeds the lab's shuffle; another key gives other variants", &Variant<&VariantSettings::Key>},
}};

namespace {

// KeyOf indexes the table by key number without a search, so a misplaced row would give one key
// another's name, kind and member. A missing row is caught too: the array's last element would be
// zero-filled, with key 0 where 8 is expected.
constexpr bool InTheirOrder() {
  for (std::size_t k = 0; k < kLabKeyCount; ++k)
    if (std::size_t(kLabSettingKeys[k].key) != k) return false;
  return true;
}
static_assert(InTheirOrder(), "kLabSettingKeys lists the keys in LabKey's order");

// The file reads [General]'s values one line at a time, as booleans.
constexpr bool GeneralKeysAreBooleans() {
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (entry.section == LabSection::General && entry.kind != LabValueKind::Boolean) return false;
  return true;
}
static_assert(GeneralKeysAreBooleans(), "a key of [General] is true or false");

// The settings dialog shows a box's key as ticked or not.
constexpr bool BoxesShowBooleans() {
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (entry.box && (!entry.label || entry.kind != LabValueKind::Boolean)) return false;
  return true;
}
static_assert(BoxesShowBooleans(), "a key with a check box is true or false and has a caption");

}  // namespace

std::string_view SectionName(LabSection section) { return kSectionNames[std::size_t(section)]; }

// VariantsKey gives "Variants/Key", while AskStudentName gives its bare name.
std::string QualifiedName(LabKey key) {
  const LabSettingKey& entry = KeyOf(key);
  if (entry.section == LabSection::General) return entry.name;
  return std::string(SectionName(entry.section)) + "/" + entry.name;
}

// A name is looked up within its section only, so "Enabled" is found in Variants but not in
// General.
std::optional<LabKey> FindLabKey(LabSection section, std::string_view name) {
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (entry.section == section && name == entry.name) return entry.key;
  return std::nullopt;
}

// Compares with the same text QualifiedName makes, so the two stay inverse; a bare "Key" finds
// nothing.
std::optional<LabKey> FindLabKeyByQualifiedName(std::string_view name) {
  for (const LabSettingKey& entry : kLabSettingKeys)
    if (name == QualifiedName(entry.key)) return entry.key;
  return std::nullopt;
}

namespace {

// Only A to Z are folded, whatever the locale. The four-iterator form of std::equal also compares
// lengths, so "tru" does not match "true".
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&fold](char x, char y) { return fold(x) == fold(y); });
}

// The limit of three digits keeps std::stoi from overflowing on the result. Signs and inner spaces
// are refused; "003" passes, "0003" does not.
bool IsDecimal(std::string_view text) {
  return !text.empty() && text.size() <= 3 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr std::string_view kSync = "SYNC", kAsync = "ASYNC";

}  // namespace

// The result is a view into the given text and must not outlive its bytes. A "\r" is not trimmed.
std::string_view TrimmedLabText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // A blank text has to return here, since substr from npos would throw.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Leaves value untouched when it returns false. It does not trim, so " true" is refused here,
// though SetLabValue accepts it after trimming.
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

// The row's kind must agree with the type of the member its function points to; otherwise std::get
// throws std::bad_variant_access. The same holds in SetLabValue.
std::string LabValueText(const LabSettings& settings, LabKey key) {
  // The field is only read here.
  const LabField field = KeyOf(key).field(const_cast<LabSettings&>(settings));
  switch (KeyOf(key).kind) {
    case LabValueKind::Boolean:
      return *std::get<bool*>(field) ? "true" : "false";
    case LabValueKind::Group:
      return std::string(*std::get<bool*>(field) ? kSync : kAsync);
    case LabValueKind::InputCount:
      return std::to_string(*std::get<int*>(field));
    case LabValueKind::Text:
      return *std::get<std::string*>(field);
  }
  return {};
}

// Checks the key by itself: one input is accepted even while the group is SYNC, and a Text may be
// empty or of any length. VariantSettingsProblem judges those rules. Each case tests the text
// before it stores, so a refusal leaves the settings as they were.
bool SetLabValue(LabSettings& settings, LabKey key, std::string_view text) {
  text = TrimmedLabText(text);
  const LabField field = KeyOf(key).field(settings);
  switch (KeyOf(key).kind) {
    case LabValueKind::Boolean:
      return ParseLabBoolean(text, *std::get<bool*>(field));
    case LabValueKind::Group: {
      const bool sync = EqualIgnoringAsciiCase(text, kSync);
      if (!sync && !EqualIgnoringAsciiCase(text, kAsync)) return false;
      *std::get<bool*>(field) = sync;
      return true;
    }
    case LabValueKind::InputCount: {
      // Text that is no decimal becomes 0, which the range test below refuses: "02" gives 2 and is
      // stored, "x" gives 0 and "12" gives 12, both refused.
      const int count = IsDecimal(text) ? std::stoi(std::string(text)) : 0;
      if (count < 1 || count > 3) return false;
      *std::get<int*>(field) = count;
      return true;
    }
    case LabValueKind::Text:
      *std::get<std::string*>(field) = std::string(text);
      return true;
  }
  return false;
}

// Defaults go through the same parser as text from the file, so the table's value replaces the
// member's own initial one. SetLabValue's result is not looked at, so a new row's default must be
// a text its kind takes.
LabSettings DefaultLabSettings() {
  LabSettings settings;
  for (const LabSettingKey& entry : kLabSettingKeys)
    SetLabValue(settings, entry.key, entry.defaultValue);
  return settings;
}

}  // namespace quorvane
