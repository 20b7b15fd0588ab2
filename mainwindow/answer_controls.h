#pragma once
// The answer controls' widget kinds: a drop-down that offers only its items and
// keeps showing its value when disabled, and the filtered edit boxes.

#include <QComboBox>
#include <QLineEdit>

#include "analysis/input_filters.h"

namespace quorvane {

class AnswerBox : public QComboBox {
  Q_OBJECT
 public:
  explicit AnswerBox(QWidget* parent = nullptr);
  // The selected item's text, or "" while none is selected.
  QString SelectedText() const;
  // Empties the box and gives it the items again, with no item selected.
  void ResetItems(const QStringList& items);
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_listMade = false;
  qint64 m_paletteKey = 0;
  QPalette m_shownPalette;
};

using FilterFunction = FilterResult (*)(std::string_view, int);

// Runs filter on every change of the edit's text, also one made by the program,
// and applies its text and caret. lowerCase turns letters to lower case first,
// as the matrix edits do with whatever is typed or set into them.
void AttachFilter(QLineEdit* edit, FilterFunction filter, bool lowerCase = false);

// Sets a text as the program does: the caret then stands at the start.
void SetEditText(QLineEdit* edit, const QString& text);

// Selects the next item, after the current one and wrapping, whose text starts
// with the first character of text, ignoring case; nothing for an empty text.
void TypeFirstCharacter(QComboBox* box, const QString& text);

}  // namespace quorvane
