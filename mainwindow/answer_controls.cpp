#include "mainwindow/answer_controls.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPainter>
#include <QStyleOptionComboBox>

#include "widgets/device_pixels.h"

namespace quorvane {

AnswerBox::AnswerBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setMaxVisibleItems(8);
}

void AnswerBox::showPopup() {
  // Made at the first opening: most boxes are never opened, and a style sheet
  // per box would cost the start-up more than the rest of the window.
  if (!m_listMade) {
    auto* list = new QListView(this);
    list->setUniformItemSizes(true);
    // 16-pixel items, text 2 pixels from the left.
    list->setStyleSheet(QStringLiteral("QListView::item { height: 16px; padding-left: 2px; }"));
    setView(list);
    m_listMade = true;
  }
  QComboBox::showPopup();
}

QString AnswerBox::SelectedText() const { return currentIndex() < 0 ? QString() : currentText(); }

void AnswerBox::ResetItems(const QStringList& items) {
  clear();
  addItems(items);
  setCurrentIndex(-1);
}

void AnswerBox::paintEvent(QPaintEvent*) {
  // A closed box that was disabled after a correct check still shows its value in
  // the normal colours, so the finished worksheet stays readable.
  // The shown palette is made once per change of the box's own: a new one on
  // every paint would miss the style's pixmap cache every time.
  if (palette().cacheKey() != m_paletteKey) {
    m_paletteKey = palette().cacheKey();
    m_shownPalette = palette();
    m_shownPalette.setCurrentColorGroup(QPalette::Active);
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto r = QPalette::ColorRole(role);
      m_shownPalette.setColor(QPalette::Disabled, r, palette().color(QPalette::Active, r));
    }
  }
  // Drawn through a 1x picture during the export, so the style's cached frame is
  // the one of 100 %.
  PaintAtDevicePixels(this, [this](QPainter& painter) {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.state |= QStyle::State_Enabled;
    option.palette = m_shownPalette;
    option.currentText.clear();
    // The frame, a narrow arrow and the value as plain text 2 pixels inside the
    // frame: the style's own arrow and margins would cut "nQ(t)" in a 48-pixel box.
    option.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxEditField;
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    constexpr int kArrowWidth = 9;
    QStyleOption arrow = option;
    arrow.rect = QRect(width() - kArrowWidth - 3, 0, kArrowWidth, height());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
    painter.drawText(QRect(3, 0, width() - kArrowWidth - 6, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, SelectedText());
  });
}

namespace {

// One byte per character so that caret positions carry over; anything outside
// ASCII is a byte no filter keeps.
std::string ToFilterBytes(const QString& text, bool lowerCase) {
  std::string bytes;
  bytes.reserve(size_t(text.size()));
  for (QChar ch : text) {
    char16_t u = ch.unicode();
    if (lowerCase && u >= 'A' && u <= 'Z') u = char16_t(u - 'A' + 'a');
    bytes.push_back(u < 128 ? char(u) : char(0xFF));
  }
  return bytes;
}

}  // namespace

void AttachFilter(QLineEdit* edit, FilterFunction filter, bool lowerCase) {
  QObject::connect(
      edit, &QLineEdit::textChanged, edit, [edit, filter, lowerCase](const QString& text) {
        const FilterResult result = filter(ToFilterBytes(text, lowerCase), edit->cursorPosition());
        const QString filtered =
            QString::fromLatin1(result.text.data(), qsizetype(result.text.size()));
        if (filtered != text) {
          // The second pass of the handler finds nothing to change; its outcome is
          // already in result, so the rewrite raises no further notification.
          const bool blocked = edit->blockSignals(true);
          edit->setText(filtered);
          edit->blockSignals(blocked);
        }
        edit->setCursorPosition(result.caret);
      });
}

void SetEditText(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

void TypeFirstCharacter(QComboBox* box, const QString& text) {
  if (text.isEmpty()) return;
  const QChar first = text.front().toLower();
  const int count = box->count();
  for (int step = 1; step <= count; ++step) {
    const int index = (box->currentIndex() + step + count) % count;
    const QString item = box->itemText(index);
    if (!item.isEmpty() && item.front().toLower() == first) {
      box->setCurrentIndex(index);
      return;
    }
  }
}

}  // namespace quorvane
