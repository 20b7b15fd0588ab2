/*
 * Settles whose work the worksheet holds. For a variant, AskVariant collects name, group and
 * number, TakeVariant makes them the current trigger and student, and ShowTaskCard displays the
 * result; a library trigger goes through AskStudentName instead. Both ways share one dialog and
 * the flag m_studentAsked, and the variants come from one cached set.
 */
#include "mainwindow/student_session.h"

#include <string_view>

#include "analysis/variants.h"
#include "data/trigger_record.h"
#include "dialogs/task_card.h"
#include "dialogs/variant_dialog.h"
#include "exercise/stage_model.h"
#include "widgets/error_box.h"

namespace quorvane {

StudentSession::StudentSession(ExerciseState& state, QWidget* window)
    : m_state(state), m_window(window) {}

// Defaulted here because the unique_ptr member needs the complete VariantSet, which the header
// only declares.
StudentSession::~StudentSession() = default;

const VariantSet& StudentSession::Variants() {
  const VariantSettings& settings = m_state.Settings.Variants;
  const VariantKind kind{settings.Synchronous, settings.Inputs};
  // A changed key or kind replaces the set, so a reference returned earlier must not be kept
  // across a change of settings.
  if (!m_variants || m_variants->Key() != settings.Key || !(m_variants->Kind() == kind))
    m_variants = std::make_unique<VariantSet>(settings.Key, kind);
  return *m_variants;
}

VariantDialog& StudentSession::Dialog() {
  if (!m_variantDialog) m_variantDialog = new VariantDialog(m_window);
  return *m_variantDialog;
}

std::optional<StudentSession::VariantChoice> StudentSession::AskVariant() {
  VariantDialog& dialog = Dialog();
  int distinct = 0;
  // The pool is worked out before the dialog opens, so a failure ends the request without asking
  // the student anything.
  if (!RunCommand(m_window, [&] { distinct = Variants().PoolSize(); })) return std::nullopt;
  dialog.Prepare(true, distinct);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Counts for AskStudentName too: a later library trigger does not ask for the name again.
  m_studentAsked = true;
  return VariantChoice{dialog.StudentName(), dialog.StudentGroup(), dialog.Number()};
}

void StudentSession::TakeVariant(const VariantChoice& choice) {
  const VariantSet& set = Variants();
  // Fetched before the state is touched, so a throw here leaves the old trigger and student in
  // place.
  const TriggerRecord record = set.Record(choice.number);
  // Nothing is written: the record lives in memory, hashed as a written one would be.
  m_state.CurrentTrigger = record;
  m_state.CurrentRecordHash =
      RecordHash(std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
  m_state.Student = {choice.name, choice.group, choice.number, VariantKeyId(set.Key(), set.Kind())};
}

void StudentSession::ShowTaskCard() {
  const VariantSet& set = Variants();
  if (!m_taskCard) m_taskCard = new TaskCard(m_window);
  m_taskCard->ShowVariant(m_state.Student, set.Kind(), set.Table(m_state.Student.variant));
}

void StudentSession::ShowTaskCardAgain() {
  // The card exists only after a first ShowTaskCard, so this call never creates it.
  if (!m_state.Exercising || m_state.Student.variant <= 0 || !m_taskCard) return;
  RunCommand(m_window, [&] { ShowTaskCard(); });
}

void StudentSession::HideTaskCard() {
  if (m_taskCard) m_taskCard->hide();
}

bool StudentSession::AskStudentName() {
  if (!m_state.Settings.AskStudentName) {
    m_state.Student = {};
    return true;
  }
  // Only the variant is dropped; name and group stay for the next exercise. This happens before
  // the dialog, so it holds even after a cancel.
  m_state.Student.variant = 0;
  m_state.Student.variantKey.clear();
  if (m_studentAsked) return true;
  VariantDialog& dialog = Dialog();
  dialog.Prepare(false, 0);
  if (dialog.exec() != QDialog::Accepted) return false;
  m_state.Student.name = dialog.StudentName();
  m_state.Student.group = dialog.StudentGroup();
  m_studentAsked = true;
  return true;
}

}  // namespace quorvane
