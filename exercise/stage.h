#pragma once
// Where an exercise stands: the title page (nothing open), one of its checked
// stages, done, or an example shown filled in. The numbers are only what the
// files and the tallies keep; nothing else counts stages by number.

#include <cstdint>
#include <optional>

namespace quorvane {

// The most checked stages an exercise may have: the files keep 10 for an example.
inline constexpr int kMaxStages = 9;

class StageId {
 public:
  enum class Kind : std::uint8_t { None, Checked, Done, Example };

  // The title page.
  constexpr StageId() = default;
  // Checked stage k, from 1.
  static constexpr StageId Checked(int k) { return StageId(Kind::Checked, k); }
  static constexpr StageId Done() { return StageId(Kind::Done, 0); }
  static constexpr StageId Example() { return StageId(Kind::Example, 0); }

  constexpr Kind kind() const { return m_kind; }
  constexpr bool IsNone() const { return m_kind == Kind::None; }
  constexpr bool IsChecked() const { return m_kind == Kind::Checked; }
  constexpr bool IsDone() const { return m_kind == Kind::Done; }
  constexpr bool IsExample() const { return m_kind == Kind::Example; }
  // k of a checked stage, 0 otherwise.
  constexpr int Number() const { return m_kind == Kind::Checked ? m_number : 0; }
  // Whether this is checked stage k.
  constexpr bool Is(int k) const { return IsChecked() && m_number == k; }
  // The stage after this checked one of an exercise of `stages` stages: done after the last.
  constexpr StageId Next(int stages) const {
    return Number() >= stages ? Done() : Checked(Number() + 1);
  }

  constexpr bool operator==(const StageId&) const = default;

 private:
  constexpr StageId(Kind kind, int number) : m_kind(kind), m_number(std::uint8_t(number)) {}

  Kind m_kind = Kind::None;
  std::uint8_t m_number = 0;
};

// The number the files keep for a stage of an exercise of `stages` checked
// stages: 0 the title page, 1..stages, stages + 1 done, 10 an example (the
// analysis's 8 and 10).
inline constexpr int kExampleStageNumber = 10;
constexpr int StageFileNumber(StageId stage, int stages) {
  switch (stage.kind()) {
    case StageId::Kind::Checked:
      return stage.Number();
    case StageId::Kind::Done:
      return stages + 1;
    case StageId::Kind::Example:
      return kExampleStageNumber;
    default:
      return 0;
  }
}
// The other way; nothing for a number that names no stage of such an exercise.
constexpr std::optional<StageId> StageOfFileNumber(int number, int stages) {
  if (number == 0) return StageId();
  if (number >= 1 && number <= stages) return StageId::Checked(number);
  if (number == stages + 1) return StageId::Done();
  if (number == kExampleStageNumber) return StageId::Example();
  return std::nullopt;
}

}  // namespace quorvane
