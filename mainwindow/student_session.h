#pragma once
// Whose worksheet it is: the student's name and group, asked once a run when
// the lab wants them, and the individual variant with its task card. The
// variants are made from the lab's settings in force, never read from the
// library.

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace quorvane {

class ExerciseState;
class TaskCard;
class VariantDialog;
class VariantSet;

class StudentSession {
 public:
  // window: the parent of the session's dialogs and of its error boxes.
  StudentSession(ExerciseState& state, QWidget* window);
  ~StudentSession();
  StudentSession(const StudentSession&) = delete;
  StudentSession& operator=(const StudentSession&) = delete;

  struct VariantChoice {
    std::string name;
    std::string group;
    int number = 0;
  };
  // Form7 with the number: who asks for which variant; nothing when cancelled
  // or when the lab's variants cannot be made (said in the error box).
  std::optional<VariantChoice> AskVariant();
  // Variant choice.number becomes the CurrentTrigger, derived in memory, and
  // the student's work. Throws when it cannot be made.
  void TakeVariant(const VariantChoice& choice);
  // The task card of the variant worked, brought to the front; made at its first showing.
  void ShowTaskCard();
  // The task card again, while a variant is worked and its card was shown; said
  // in the error box when the variant cannot be made.
  void ShowTaskCardAgain();
  void HideTaskCard();

  // The name and group asked before a library trigger's exercise, once a run;
  // false when the student cancels.
  bool AskStudentName();

 private:
  // The lab's variants, made once for the settings in force (the pool takes a moment).
  const VariantSet& Variants();
  VariantDialog& Dialog();

  ExerciseState& m_state;
  QWidget* m_window;
  VariantDialog* m_variantDialog = nullptr;  // made at its first opening
  TaskCard* m_taskCard = nullptr;
  std::unique_ptr<VariantSet> m_variants;
  bool m_studentAsked = false;
};

}  // namespace quorvane
