#pragma once
// The help window (Form5): one picture page of a help topic at a time under a
// strip of three buttons, Back, Forward and Exit.

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include "exercise/exercise.h"
#include "widgets/form_dialog.h"

class QToolButton;

namespace quorvane {

// Height of the button strip above the page.
inline constexpr int kHelpStripHeight = 30;

// The client size for a page picture: its width if over 328 (else 329, where the
// three buttons fit), its height plus the strip.
QSize HelpClientSize(const QSize& picture);

// Where F1 opens the help: a topic of the Help menu and the page in it.
struct HelpPlace {
  QString topic;
  int page = 0;
};
// The page that explains what the open stage asks (the Karnaugh pages of three
// inputs for a 3-input trigger), the rules of writing while a trigger is edited.
HelpPlace HelpPlaceForStage(const Exercise& exercise, StageId stage, int inputCount, bool editing);

class HelpViewer : public FormDialog {
  Q_OBJECT
  Q_DISABLE_COPY(HelpViewer)

 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  // Opens the topic ("rs1vrs2vrs3vrs4vrs5", ...) at its page `page` (the first one
  // unless told) and brings the window forward without taking the keys from the
  // worksheet; it stays open beside it and returns at once. Throws Error("Resource NAME not found")
  // before showing when that page is missing.
  void OpenHelpTopic(const QString& topic, int page = 0);
  // Shows the page named without regard to case and fits the window to it (and
  // the page, drawn smaller, to the screen where it is larger). Throws
  // Error on a missing page, keeping the old page and size.
  void LoadHelpPage(const QString& pageName);
  void UpdateHelpButtons();

  const QStringList& HelpPages() const { return m_helpPages; }
  int HelpPageIndex() const { return m_helpPageIndex; }
  QImage HelpPicture() const { return m_helpPicture; }

 public slots:
  void PreviousPage();
  void NextPage();

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void FormCreate();
  // Moves to the page at index; on a missing page the index, picture and size stay.
  void TurnToPage(int index);
  QString PageResource(const QString& pageName);
  // The largest page the screen the help opens on has room for, with the frame and strip.
  QSize PageRoom() const;

  QToolButton* m_backButton = nullptr;
  QToolButton* m_forwardButton = nullptr;
  QToolButton* m_exitButton = nullptr;
  QStringList m_helpPages;
  int m_helpPageIndex = 0;
  QImage m_helpPicture;
  bool m_pictureOpaque = false;  // then only what it leaves uncovered gets the background
  QString m_shownResource;       // the resource m_helpPicture was drawn from
  qreal m_shownRatio = 0;        // and at this device pixel ratio
  QSize m_shownRoom;             // for a screen with this room
  bool m_shownFitted = false;    // drawn smaller, to fit that room
  // Upper-case page name -> resource path, read from ":/help" once.
  QHash<QString, QString> m_pageResources;
  // The window typing went to when the help was last opened, until it has shown.
  QPointer<QWidget> m_keysTo;
};

}  // namespace quorvane
