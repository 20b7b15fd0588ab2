/*
 * Checks an edit's whole text by trying its conversion to Windows-1251.
 */
#include "widgets/cp1251_validator.h"

#include "widgets/cp1251.h"

namespace quorvane {

QValidator::State Cp1251Validator::validate(QString& input, int&) const {
  return ToCp1251(input) ? Acceptable : Invalid;
}

}  // namespace quorvane
