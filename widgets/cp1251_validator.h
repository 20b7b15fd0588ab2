#pragma once
// Refuses, where it is typed or pasted, any character Windows-1251 cannot hold,
// so an edit's text always converts to the record's bytes without substitutes.

#include <QValidator>

namespace quorvane {

class Cp1251Validator : public QValidator {
  Q_OBJECT
  Q_DISABLE_COPY(Cp1251Validator)

 public:
  explicit Cp1251Validator(QObject* parent = nullptr) : QValidator(parent) {}
  State validate(QString& input, int& pos) const override;
};

}  // namespace quorvane
