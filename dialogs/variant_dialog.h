#pragma once
// The student's way in (Form7 "Индивидуальный вариант"): name, group and the
// variant's number; or, before a library trigger's exercise when the lab asks
// for it, name and group alone. A bad entry is named in the dialog and nothing
// starts. The group is remembered in the user's settings, the name is not.

#include <optional>
#include <string>

#include "widgets/form_dialog.h"

class QLabel;
class QLineEdit;

namespace quorvane {

inline constexpr int kMaxVariantNumber = 999;

class VariantDialog : public FormDialog {
  Q_OBJECT
  Q_DISABLE_COPY(VariantDialog)

 public:
  explicit VariantDialog(QWidget* parent);

  // Before each showing: whether the number is asked, and (with it) how many
  // distinct variants the lab has.
  void Prepare(bool withNumber, int distinct);

  // After "Начать": the entries, Windows-1251 bytes.
  const std::string& StudentName() const { return m_name; }
  const std::string& StudentGroup() const { return m_group; }
  int Number() const { return m_number; }

  // What is wrong with the entries, "" when they can start.
  static QString EntryProblem(const QString& name, const QString& group, const QString& number,
                              bool withNumber);

 public slots:
  // "Начать": takes the entries, or names what is wrong with them.
  void StartVariant();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* m_nameEdit = nullptr;
  QLineEdit* m_groupEdit = nullptr;
  QLineEdit* m_numberEdit = nullptr;
  QLabel* m_numberLabel = nullptr;
  QLabel* m_distinctLabel = nullptr;
  QLabel* m_problemLabel = nullptr;
  bool m_withNumber = true;
  std::string m_name, m_group;
  int m_number = 0;
};

}  // namespace quorvane
