#pragma once
// The task card of an individual variant (Form8 "Задание варианта"): the
// variant's action table, the way a textbook gives a trigger, with whose it is
// on top. Not modal: it stays beside the worksheet while the student works.

#include "analysis/variants.h"
#include "exercise/stage_model.h"
#include "widgets/form_dialog.h"

class QLabel;

namespace quorvane {

class TaskCard : public FormDialog {
  Q_OBJECT
  Q_DISABLE_COPY(TaskCard)

 public:
  explicit TaskCard(QWidget* parent);

  // Shows the card of the variant the student works, and brings it to the front.
  void ShowVariant(const StudentWork& student, const VariantKind& kind,
                   const TransitionTable& table);

 private:
  QLabel* m_heading = nullptr;
  QLabel* m_card = nullptr;
};

}  // namespace quorvane
