#pragma once
// The worksheet's controls on the client area: the answer cells of the seven
// stages, the Accept button and the title page over them. A stage's cells are
// made when it is first shown or filled, at the place in the keyboard order
// they would have had at start-up. The grid binds each cell of a sheet to its
// control, names the controls for a screen reader and frames the cells that
// the last Accept judged.

#include <QList>
#include <QObject>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

#include "analysis/judge.h"
#include "data/trigger_record.h"
#include "exercise/stage_model.h"

class QLabel;
class QLineEdit;
class QRect;
class QToolButton;
class QWidget;

namespace quorvane {

class AnswerBox;
class CellFrames;
class FocusFrame;

class AnswerGrid : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY(AnswerGrid)

 public:
  // Makes what the title page shows: the graph's and the formula's fields, the
  // Accept button, the title page and the frames, all children of client.
  AnswerGrid(ExerciseState& state, QWidget* client);

  // The answer controls of a group (1 to 7) now, every group's for 0.
  void MakeAnswerControls(int group = 0);

  // What the stage model asks of the controls.
  void ShowGroupControls(int group, int inputCount);
  void HideGroupControls(int group);
  void DisableGroupControls(int group);
  void SetAcceptButtonVisible(bool visible);
  // The frame around the cell that has the keyboard: a guide on the screen,
  // never part of the worksheet's picture.
  QWidget* FocusLayer() const;
  // The keyboard's place in an open stage: its first empty cell in the order
  // Tab takes, or its first cell when every one is filled. False when the
  // group shows no cell that can take it.
  bool FocusFirstEmptyCell(int group, int n);
  void SetTitlePanelVisible(bool visible);
  QToolButton* AcceptButton() const { return m_acceptButton; }

  // A group not made yet is as empty as this leaves a made one.
  void ClearAnswers();
  // The record becomes the CurrentTrigger (unless it is) and its sheet is shown.
  void LoadAnswers(const TriggerRecord& record);
  // Every answer control shows its cell (boxes by first character, as
  // LoadAnswers), the CurrentTrigger unchanged.
  void ShowEnteredAnswers(const EnteredAnswers& entered);
  void CollectEnteredAnswers(EnteredAnswers& out) const;
  // Puts the cells in use of stages 2 to 7 into the answer controls.
  void ShowDerivedStages(const EnteredAnswers& derived);

  // The frames follow the last verdicts; so do the descriptions.
  void FramesChanged();
  // A framed cell's accessible description says what its frame means.
  void DescribeFramedCells();
  // Whether a cell of the last Accept shows a frame now.
  bool ShowsFrames() const;

 private:
  void CreateStaticComponents();
  void CreateOptionLists();
  void ShowSheet(const AnswerSheet& sheet);
  bool GroupMade(int group) const;
  // Makes the groups that sheet has texts for.
  void MakeGroupsFor(const AnswerSheet& sheet);
  QList<QWidget*> GroupWidgets(int group) const;
  void OrderForKeyboard(int group);
  // The control of a cell of the sheet, nullptr while its group is not made:
  // a drop-down for the tables and the map, an edit for the rest.
  static bool IsBoxCell(const AnswerCell& cell);
  AnswerBox* Box(const AnswerCell& cell) const;
  QLineEdit* Edit(const AnswerCell& cell) const;
  QWidget* Control(const AnswerCell& cell) const;
  // A cell's text as the controls take and give it: a drop-down by its first
  // character; a control not made yet is left alone and gives "".
  void SetCellText(const AnswerCell& cell, const QString& text);
  std::string CellText(const AnswerCell& cell) const;
  // The drop-down items of a stage's boxes.
  const QStringList& OptionsOf(int stage) const;
  // An answer control with its cell, for the frames of ShowWrongCells.
  void ListAnswerCell(const AnswerCell& cell, QWidget* control);
  QRect CellRect(const AnswerCell& cell) const;
  // Accessible names of group's cells by their place on an n-input sheet.
  void NameGroupCells(int group, int n);
  // The names group's cells were last given, given to its controls.
  void NameCells(int group);
  // A cell whose text changed loses the verdict, and so the frame, of the last Accept.
  void ForgetVerdict(const AnswerCell& cell);

  ExerciseState& m_state;
  QWidget* m_client;

  QStringList m_reducedOptions;
  QStringList m_tableOptions1;
  QStringList m_tableOptions2;

  // Static components.
  QLabel* m_image1 = nullptr;  // graph picture
  QToolButton* m_acceptButton = nullptr;
  std::array<QLineEdit*, 4> m_graphEdits{};
  QLineEdit* m_formulaEdit = nullptr;
  QWidget* m_titlePanel = nullptr;

  // Run-time answer controls, 0-based like the record's arrays.
  std::array<AnswerBox*, 16> m_fullTableBoxes{};
  std::array<AnswerBox*, 8> m_reducedTableBoxes{};
  std::array<std::array<AnswerBox*, 4>, 4> m_karnaughBoxes{};  // [column][row]
  std::array<std::array<QLineEdit*, 4>, 3> m_matrixEdits{};    // [input][transition]
  std::array<std::array<QLineEdit*, 3>, 4> m_alphabetEdits{};  // [transition][input]

  std::vector<std::pair<AnswerCell, QWidget*>> m_answerCells;
  // By group: the input count and names its cells were last named for.
  std::array<std::pair<int, QStringList>, 8> m_groupNaming{};
  CellFrames* m_frames = nullptr;
  FocusFrame* m_focusFrame = nullptr;
};

}  // namespace quorvane
