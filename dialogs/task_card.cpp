/*
 * Builds a small modeless window of two labels and a close button, then fills it on request. The
 * constructor leaves both labels empty; ShowVariant writes the heading and the table text, and the
 * layout refits the window around them. No student or table is kept, so a changed variant shows
 * only after another ShowVariant call.
 */
#include "dialogs/task_card.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/cp1251.h"
#include "widgets/glyphs.h"

namespace quorvane {

TaskCard::TaskCard(QWidget* parent)
    // Beside the main window, where it covers none of the worksheet.
    : FormDialog(parent, FormPlacement::BesideParent({8, 0}),
                 Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form8"));
  setWindowTitle(QStringLiteral("Задание варианта"));
  setModal(false);
  m_heading = new QLabel(this);
  m_heading->setObjectName(QStringLiteral("Label1"));
  m_heading->setWordWrap(true);
  m_card = new QLabel(this);
  m_card->setObjectName(QStringLiteral("Label2"));
  m_card->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The 0, 0 position is provisional: the layout below places the button.
  QToolButton* close =
      MakeSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("Закрыть"),
                      QStringLiteral(":/glyphs/decline.svg"), 0, 0, 105, 33);
  connect(close, &QToolButton::clicked, this, &QWidget::close);
  // The card's length follows the input count; a layout sizes the window to it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(10);
  layout->addWidget(m_heading);
  layout->addWidget(m_card);
  layout->addWidget(close, 0, Qt::AlignHCenter);
  // Holds the window at the layout's size hint, so it follows each new text and cannot be resized
  // by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TaskCard::ShowVariant(const StudentWork& student, const VariantKind& kind,
                           const TransitionTable& table) {
  QString heading = FromCp1251(student.Line());
  // Appended after the student's line, so a percent sign in that line is never taken for a place
  // marker.
  heading += QStringLiteral("\nВариант %1 — %2")
                 .arg(student.variant)
                 .arg(QString::fromStdString(KindDescription(kind)));
  m_heading->setText(heading);
  m_card->setText(QString::fromStdString(TaskCardText(table, kind)).trimmed());
  // On a card already open show() changes nothing; the two calls after it bring it forward.
  show();
  raise();
  activateWindow();
}

}  // namespace quorvane
