#pragma once
// A form of the program: its font, its frame, where it first appears and its key
// buttons. Its speed buttons take the focus with Tab. In a form with a main
// button, Enter presses the focused push button, or the main one from any other
// control (Space still toggles a check box), and Esc its cancel button (or closes
// it, as the close box does); each of its captioned controls gets an Alt key of
// its own. A form without one (the help, the task card) takes the keys as any
// dialog does.

#include <QAbstractButton>
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <type_traits>

namespace quorvane {

// Where a form appears the first time it is shown; later showings keep the place
// it was left in. Wherever the rule puts it, the whole frame ends on the screen.
class FormPlacement {
 public:
  // Centred, frame included, on its screen's available area.
  static FormPlacement CentredOnScreen() { return {Kind::CentredOnScreen, {}}; }
  // A place of its own on the screen, for the frame's top-left corner.
  static FormPlacement At(QPoint topLeft) { return {Kind::At, topLeft}; }
  // Its top-left corner at the parent window's top-right one, moved by offset;
  // where the screen has no room there, mirrored to the parent's left, and where
  // it has none there either, over the parent's side with the more room.
  static FormPlacement BesideParent(QPoint offset) { return {Kind::BesideParent, offset}; }
  // Centred, frame included, over the parent window's frame.
  static FormPlacement CentredOverParent() { return {Kind::CentredOverParent, {}}; }

 private:
  friend class FormDialog;
  enum class Kind { CentredOnScreen, At, BesideParent, CentredOverParent };
  FormPlacement(Kind kind, QPoint point) : m_kind(kind), m_point(point) {}

  Kind m_kind;
  QPoint m_point;
};

// The frame moved the least that puts it wholly into area (its top-left corner
// into area's when it is the larger).
QRect WithinArea(QRect frame, const QRect& area);
// The top-left corner of a frame of the size given beside the parent's frame, as
// BesideParent places it, within area.
QPoint BesideFrame(const QRect& parent, const QSize& frame, QPoint offset, const QRect& area);
// The available area of the screen the window's parent is on (its own without one).
QRect AvailableArea(const QWidget* window);
// Moves the window so that its whole frame is on AvailableArea.
void KeepOnScreen(QWidget* window);

// One of a form's key buttons: caption, glyph (a ":/glyphs/NAME.svg" path), frame.
struct FormButton {
  QString caption;
  QString glyph;
  QRect geometry;
};

class FormDialog : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY(FormDialog)

 public:
  // Modal until the form says otherwise; a title and a close box unless flags
  // name another frame.
  FormDialog(QWidget* parent, FormPlacement placement,
             Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

 protected:
  // Makes the form's key buttons where it is called, so that they take their place
  // in the tab order: SpeedButton1, the main button, which Enter presses and whose
  // click calls pressed; and with cancel, SpeedButton2, which rejects the form and
  // which Esc presses.
  template <typename Form>
  void MakeKeyButtons(const FormButton& main, void (Form::*pressed)(),
                      const std::optional<FormButton>& cancel = std::nullopt) {
    static_assert(std::is_base_of_v<FormDialog, Form>);
    connect(CreateKeyButtons(main, cancel), &QAbstractButton::clicked, static_cast<Form*>(this),
            pressed);
  }

  // Places the form at its first showing; a subclass calls it first.
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The pair made and kept for the keys; returns the main button.
  QAbstractButton* CreateKeyButtons(const FormButton& main,
                                    const std::optional<FormButton>& cancel);

  FormPlacement m_placement;
  bool m_placed = false;
  bool m_mnemonicsGiven = false;
  QAbstractButton* m_mainButton = nullptr;
  QAbstractButton* m_cancelButton = nullptr;
};

}  // namespace quorvane
