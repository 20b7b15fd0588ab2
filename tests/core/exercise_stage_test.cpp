/*
 * Drives an ExerciseState through the stages of an exercise and compares two things after a step:
 * the flags it keeps and the ordered list of calls it makes on its view. The fixture fills the
 * stored answer sheet with a different text per cell and derives matching entries from it. Tests
 * copy those entries, spoil or clear some cells, and hand them to CheckStage, which counts errors,
 * or to AcceptAnswers, which also moves the stage. While a record is being edited, AcceptAnswers
 * stores and saves the entries instead, so those tests load the file back from a temporary folder.
 * The last test checks the error message texts alone.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/error.h"
#include "exercise/stage_model.h"
#include "tests/stage_numbers.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// Logs every request of the model in a form a test can compare.
class RecordingView : public StageView {
 public:
  // Calls in the order they arrived. Tests clear it just before the step they examine, so the
  // calls of the setup do not count.
  Log calls;
  void ShowGroupControls(int group, int inputCount) override {
    // The input count is part of the entry, as in "show 2 n3", so a group laid out for the wrong
    // number of inputs fails the comparison.
    calls.push_back("show " + std::to_string(group) + " n" + std::to_string(inputCount));
  }
  void HideGroupControls(int group) override { calls.push_back("hide " + std::to_string(group)); }
  void DisableGroupControls(int group) override {
    calls.push_back("disable " + std::to_string(group));
  }
  void SetAcceptButtonVisible(bool visible) override {
    calls.push_back(visible ? "accept on" : "accept off");
  }
  void SetTitlePanelVisible(bool visible) override {
    calls.push_back(visible ? "title on" : "title off");
  }
  void RepaintNow() override { calls.push_back("repaint"); }
  void ShowInformation(const std::string& text) override { calls.push_back("info " + text); }
};

// Groups 1..7 as a string of '1' and '0'.
std::string Groups(const bool (&flags)[quorvane::kMaxStages + 1]) {
  std::string out;
  // Index 0 belongs to no group and is skipped, so character g - 1 stands for group g: with groups
  // 1 to 3 set the result is "1110000".
  for (int g = 1; g <= 7; ++g) out += flags[g] ? '1' : '0';
  return out;
}

std::string Info(const std::string& text) { return "info " + text; }

// Writes the length and the text but leaves the bytes behind the text as they were. The text may
// have at most 255 bytes, because the length is kept in a single byte while the copy takes the
// full size.
void Put(ShortString255& field, std::string_view text) {
  field.length = static_cast<std::uint8_t>(text.size());
  std::memcpy(field.text, text.data(), text.size());
}

// A different text in every cell, so a comparison of the wrong cell shows.
void FillDistinct(AnswerSheet& sheet) {
  for (int r = 0; r < 16; ++r) Put(sheet.FullTable[r], "F" + std::to_string(r));
  for (int r = 0; r < 8; ++r) Put(sheet.ReducedTable[r], "R" + std::to_string(r));
  // Matrix is indexed by input first, Alphabet by transition first. The numbering differs as well:
  // input 1 with transition 2 is "M6" in one and "A7" in the other, so swapped indices or tables
  // cannot match by chance.
  for (int i = 0; i < 3; ++i)
    for (int t = 0; t < 4; ++t) Put(sheet.Matrix[i][t], "M" + std::to_string(i * 4 + t));
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 3; ++i) Put(sheet.Alphabet[t][i], "A" + std::to_string(t * 3 + i));
  for (int a = 0; a < 4; ++a) Put(sheet.GraphArcs[a], "G" + std::to_string(a));
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) Put(sheet.Karnaugh[c][r], "K" + std::to_string(c * 4 + r));
  // A real formula rather than a numbered text, because stage 7 compares terms and not plain
  // characters.
  Put(sheet.Formula, "nCQvCTnQvCnTQ");
}

// None of the filled texts contains a question mark, so a spoiled entry differs from its stored
// cell, even when it is spoiled twice.
void Spoil(std::string& text) { text += "?"; }

// Owns a new directory for as long as the object lives, so tests that save files do not see each
// other's results.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quorvane-stage-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it needs a writable string.
    // Afterwards the string holds the path of the directory it created.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
  }
  ~TempFolder() {
    // With an error_code, a failed removal is reported instead of thrown. An exception leaving a
    // destructor would end the whole test run.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  const fs::path& Path() const { return m_path; }

 private:
  fs::path m_path;
};

// Common ground for the stage tests: a state with a filled sheet, a view that logs, and entries
// that match the sheet. The state starts at stage 0 with three inputs unless a derived fixture
// asks for another count.
class ExerciseStageFixture : public testing::Test {
 protected:
  explicit ExerciseStageFixture(int inputCount = 3) : state(folder.Path().string()) {
    state.CurrentTrigger.InputCount = static_cast<std::uint8_t>(inputCount);
    FillDistinct(state.CurrentTrigger.Answers);
    // Must follow FillDistinct, since it copies the texts of the sheet. A test that changes the
    // sheet later has to set the matching entry itself, because this copy does not follow.
    right = AnswersAsEntered(state.CurrentTrigger.Answers);
    // Attaching must log nothing: the test of BeginExample compares the log from its first entry
    // without clearing it.
    state.AttachView(&view);
  }

  // Changes the count only. The sheet and the right entries stay filled for three inputs, so cells
  // outside the smaller tables still hold text that a test can spoil.
  void UseInputCount(int n) { state.CurrentTrigger.InputCount = static_cast<std::uint8_t>(n); }

  // Starts an exercise and passes the stages below k with right answers.
  void WalkTo(int k) {
    // BeginExercise opens stage 1 and each right answer moves one stage on, so reaching stage 4
    // takes three calls of AcceptAnswers.
    state.BeginExercise();
    for (int s = 1; s < k; ++s) state.AcceptAnswers(right);
    // A failed ASSERT leaves only this helper. The calling test goes on, and with a log that has
    // not been cleared.
    ASSERT_EQ(Number(state.Stage), k);
    view.calls.clear();
  }

  // Declared before the state, because members are built in this order and the state takes the
  // folder's path in its constructor.
  TempFolder folder;
  ExerciseState state;
  RecordingView view;
  // Treated as read-only: tests that need wrong answers change a copy.
  EnteredAnswers right;
};

// --- SetStage and AdvanceToStage ---------------------------------------------

struct SetStageCase {
  // Becomes part of the test's name. GoogleTest accepts letters, digits and underscores there and
  // wants the names in one suite to be unique.
  const char* name;
  int stage;
  int inputCount;
  // The complete log in order, so a missing, extra or misplaced call fails the case.
  Log calls;
  // Expected result of Groups for the GroupShown flags.
  const char* shown;
  bool accept;
};

class ExerciseStageSet : public ExerciseStageFixture,
                         public testing::WithParamInterface<SetStageCase> {};

// For stage 3 the state shows groups 1, 2, 3, then hides 7, 6, 5, 4, and repaints once at the end.
// The shows are logged although those groups were already on view, so SetStage does not skip calls
// that change nothing.
TEST_P(ExerciseStageSet, ShowsAscendingThenHidesDescending) {
  const SetStageCase& c = GetParam();
  UseInputCount(c.inputCount);
  state.SetStage(StageNo(7));  // everything on view, so every hide is a real change
  view.calls.clear();

  state.SetStage(StageNo(static_cast<std::uint8_t>(c.stage)));

  EXPECT_EQ(view.calls, c.calls);
  EXPECT_EQ(Number(state.Stage), c.stage);
  EXPECT_EQ(Groups(state.GroupShown), c.shown);
  EXPECT_EQ(state.AcceptButtonShown, c.accept);
  EXPECT_EQ(state.TitlePanelShown, c.stage == 0);
  // Enabled flags are checked for shown groups only. Hiding a group leaves its enabled flag alone,
  // so the hidden ones are still enabled from stage 7.
  for (int g = 1; g <= 7; ++g) {
    if (state.GroupShown[g]) {
      EXPECT_TRUE(state.GroupEnabled[g]) << "group " << g;
    }
  }
}

// The accept button follows group 1: "accept on" comes right after group 1 is shown and "accept
// off" right after it is hidden. Stages 8 and 10 lie above the last group, so they show all seven
// and hide none. The input counts vary to prove that the count is passed on to the view.
const SetStageCase kSetStageCases[] = {
    {"stage0",
     0,
     3,
     {"title on", "hide 7", "hide 6", "hide 5", "hide 4", "hide 3", "hide 2", "hide 1",
      "accept off", "repaint"},
     "0000000",
     false},
    {"stage1",
     1,
     1,
     {"title off", "show 1 n1", "accept on", "hide 7", "hide 6", "hide 5", "hide 4", "hide 3",
      "hide 2", "repaint"},
     "1000000",
     true},
    {"stage3",
     3,
     2,
     {"title off", "show 1 n2", "accept on", "show 2 n2", "show 3 n2", "hide 7", "hide 6", "hide 5",
      "hide 4", "repaint"},
     "1110000",
     true},
    {"stage7",
     7,
     3,
     {"title off", "show 1 n3", "accept on", "show 2 n3", "show 3 n3", "show 4 n3", "show 5 n3",
      "show 6 n3", "show 7 n3", "repaint"},
     "1111111",
     true},
    {"stage8",
     8,
     3,
     {"title off", "show 1 n3", "accept on", "show 2 n3", "show 3 n3", "show 4 n3", "show 5 n3",
      "show 6 n3", "show 7 n3", "repaint"},
     "1111111",
     true},
    {"stage10",
     10,
     1,
     {"title off", "show 1 n1", "accept on", "show 2 n1", "show 3 n1", "show 4 n1", "show 5 n1",
      "show 6 n1", "show 7 n1", "repaint"},
     "1111111",
     true},
};

INSTANTIATE_TEST_SUITE_P(Stage, ExerciseStageSet, testing::ValuesIn(kSetStageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExerciseStageFixture, StartsAtStageZeroWithTheTitle) {
  EXPECT_EQ(Number(state.Stage), 0);
  EXPECT_FALSE(state.EditingRecord);
  EXPECT_TRUE(state.TitlePanelShown);
  EXPECT_FALSE(state.AcceptButtonShown);
  EXPECT_EQ(Groups(state.GroupShown), "0000000");
  EXPECT_EQ(Groups(state.GroupEnabled), "0000000");
}

// A passed stage must stay locked. AdvanceToStage therefore shows group 2 alone, whereas SetStage
// would show group 1 again and enable it.
TEST_F(ExerciseStageFixture, AdvanceShowsOnlyTheNewGroupAndKeepsLowerDisabled) {
  state.SetStage(StageNo(1));
  // Puts group 1 in the state that a passed stage leaves behind.
  state.DisableStageGroup(1);
  view.calls.clear();

  state.AdvanceToStage(StageNo(2));

  // No "accept on" here, because that call goes with showing group 1. The hides come even though
  // groups 3 to 7 were not on view.
  EXPECT_EQ(view.calls, (Log{"title off", "show 2 n3", "hide 7", "hide 6", "hide 5", "hide 4",
                             "hide 3", "repaint"}));
  EXPECT_EQ(Groups(state.GroupShown), "1100000");
  EXPECT_EQ(Groups(state.GroupEnabled), "0100000");
  EXPECT_TRUE(state.AcceptButtonShown);
}

// Stage 8 has no group to show and none above it to hide, which leaves the title call and the
// repaint.
TEST_F(ExerciseStageFixture, AdvanceToEightTouchesNoGroup) {
  state.SetStage(StageNo(7));
  view.calls.clear();
  state.AdvanceToStage(StageNo(8));
  EXPECT_EQ(view.calls, (Log{"title off", "repaint"}));
  EXPECT_EQ(Groups(state.GroupShown), "1111111");
}

// Going to stage 0 gives the same calls as SetStage does for it, including the accept button going
// off after group 1.
TEST_F(ExerciseStageFixture, AdvanceToZeroHidesEverything) {
  state.SetStage(StageNo(3));
  view.calls.clear();
  state.AdvanceToStage(StageNo(0));
  EXPECT_EQ(view.calls, (Log{"title on", "hide 7", "hide 6", "hide 5", "hide 4", "hide 3", "hide 2",
                             "hide 1", "accept off", "repaint"}));
  EXPECT_TRUE(state.TitlePanelShown);
  EXPECT_FALSE(state.AcceptButtonShown);
}

// Shown and enabled are separate flags, and each method changes just one of them. Hiding group 2
// also leaves the accept button on, since the button depends on group 1.
TEST_F(ExerciseStageFixture, HideKeepsEnabledAndDisableKeepsShown) {
  state.SetStage(StageNo(2));
  state.HideStageGroup(2);
  EXPECT_FALSE(state.GroupShown[2]);
  EXPECT_TRUE(state.GroupEnabled[2]);
  state.DisableStageGroup(1);
  EXPECT_TRUE(state.GroupShown[1]);
  EXPECT_FALSE(state.GroupEnabled[1]);
  EXPECT_TRUE(state.AcceptButtonShown);
}

struct OffsetCase {
  // Expected offsets for n inputs. Both grow by 27 per input: full is 27 * (n + 1) and reduced is
  // 27 * n, so two inputs give 81 and 54.
  int n, full, reduced;
};

class ExerciseStageOffsets : public ExerciseStageFixture,
                             public testing::WithParamInterface<OffsetCase> {};

TEST_P(ExerciseStageOffsets, RecordedWhenTheTablesAreShown) {
  UseInputCount(GetParam().n);
  // Stage 2 is the lowest stage that shows both tables, and so the first at which both offsets are
  // set.
  state.SetStage(StageNo(2));
  EXPECT_EQ(state.FullTableHeaderOffset, GetParam().full);
  EXPECT_EQ(state.ReducedTableHeaderOffset, GetParam().reduced);
}

INSTANTIATE_TEST_SUITE_P(Stage, ExerciseStageOffsets,
                         testing::Values(OffsetCase{1, 54, 27}, OffsetCase{2, 81, 54},
                                         OffsetCase{3, 108, 81}),
                         [](const auto& info) { return "n" + std::to_string(info.param.n); });

// The state must work with no view attached. The root folder need not exist either, because
// nothing is edited here and so nothing is saved.
TEST(ExerciseStageWithoutView, FlagsStillFollow) {
  ExerciseState state("/nonexistent");
  state.CurrentTrigger.InputCount = 2;
  FillDistinct(state.CurrentTrigger.Answers);
  EnteredAnswers right = AnswersAsEntered(state.CurrentTrigger.Answers);
  state.BeginExercise();
  EnteredAnswers wrong = right;
  Spoil(wrong.FullTable[0]);
  state.AcceptAnswers(wrong);
  EXPECT_EQ(Number(state.Stage), 1);
  // The wrong attempt above left stage 1 in place, so it takes seven right answers to get from
  // stage 1 to stage 8.
  for (int s = 1; s <= 7; ++s) state.AcceptAnswers(right);
  EXPECT_EQ(Number(state.Stage), 8);
  EXPECT_FALSE(state.AcceptButtonShown);
  EXPECT_EQ(Groups(state.GroupEnabled), "0000000");
  state.BeginExample();
  state.StopFilling();
  EXPECT_EQ(Number(state.Stage), 0);
  EXPECT_TRUE(state.TitlePanelShown);
}

// --- CheckStage --------------------------------------------------------------

struct CheckCase {
  const char* name;
  int n;
  int stage;
  // A plain function pointer, so the table can hold named helpers as well as lambdas, as long as
  // the lambdas capture nothing.
  void (*spoil)(EnteredAnswers&);
  int errors;
};

class ExerciseStageCheck : public ExerciseStageFixture,
                           public testing::WithParamInterface<CheckCase> {};

// CheckStage gets the stage as an argument and does not depend on the current one. The state is
// still at stage 0 here, so no walk is needed.
TEST_P(ExerciseStageCheck, CountsWrongCellsInUse) {
  const CheckCase& c = GetParam();
  UseInputCount(c.n);
  EnteredAnswers entered = right;
  c.spoil(entered);
  EXPECT_EQ(state.CheckStage(c.stage, entered), c.errors);
}

// Rows count from 1 and both ends are included, so 5 to 16 touches indices 4 to 15.
void SpoilFull(EnteredAnswers& e, int from, int to) {
  for (int r = from; r <= to; ++r) Spoil(e.FullTable[r - 1]);
}
void SpoilReduced(EnteredAnswers& e, int from, int to) {
  for (int r = from; r <= to; ++r) Spoil(e.ReducedTable[r - 1]);
}
// Inputs from..to of every transition, in both input tables.
void SpoilInputs(EnteredAnswers& e, int from, int to) {
  for (int i = from; i <= to; ++i)
    for (int t = 0; t < 4; ++t) {
      Spoil(e.Alphabet[t][i - 1]);
      Spoil(e.Matrix[i - 1][t]);
    }
}
// Columns c0 to c1 and rows r0 to r1, counted from 1 with both ends included. The array is indexed
// by column first.
void SpoilKarnaugh(EnteredAnswers& e, int c0, int c1, int r0, int r1) {
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) Spoil(e.Karnaugh[c - 1][r - 1]);
}
// Spoils the cells of all tables, including those that a smaller input count leaves unused. A case
// with this helper thus shows how many cells a stage looks at.
void SpoilEverything(EnteredAnswers& e) {
  SpoilFull(e, 1, 16);
  SpoilReduced(e, 1, 8);
  SpoilInputs(e, 1, 3);
  for (auto& arc : e.GraphArcs) Spoil(arc);
  SpoilKarnaugh(e, 1, 4, 1, 4);
  // Replaced rather than extended, because the formula check is lenient about some changes to the
  // text. A different single term is surely wrong.
  e.Formula = "A";
}

// The expected errors follow from the cells in use for n inputs. The full table has 2^(n+1) rows
// (4, 8, 16) and the reduced one 2^n (2, 4, 8). Alphabet and matrix have 4 * n cells and the graph
// has 4 arcs whatever n is. The Karnaugh map uses 2 by 2, then 2 columns of 4 rows, then 4 by 4
// cells. The formula counts as one.
const CheckCase kCheckCases[] = {
    {"full_n1_unused_rows_ignored", 1, 1, [](EnteredAnswers& e) { SpoilFull(e, 5, 16); }, 0},
    {"full_n1_last_row_in_use", 1, 1, [](EnteredAnswers& e) { SpoilFull(e, 4, 4); }, 1},
    {"full_n1_all", 1, 1, SpoilEverything, 4},
    {"full_n2_unused_rows_ignored", 2, 1, [](EnteredAnswers& e) { SpoilFull(e, 9, 16); }, 0},
    {"full_n2_all", 2, 1, SpoilEverything, 8},
    {"full_n3_all", 3, 1, SpoilEverything, 16},
    {"full_cells_2_and_4", 3, 1,
     [](EnteredAnswers& e) {
       SpoilFull(e, 2, 2);
       SpoilFull(e, 4, 4);
     },
     2},
    {"full_case_matters", 3, 1, [](EnteredAnswers& e) { e.FullTable[0] = "f0"; }, 1},
    {"full_space_not_trimmed", 3, 1, [](EnteredAnswers& e) { e.FullTable[0] = "F0 "; }, 1},
    {"full_empty_entry_differs", 3, 1, [](EnteredAnswers& e) { e.FullTable[0] = ""; }, 1},
    {"full_other_fields_ignored", 3, 1,
     [](EnteredAnswers& e) {
       SpoilEverything(e);
       // Puts the full table right again, so what remains wrong belongs to other stages and must
       // not count here.
       for (int r = 0; r < 16; ++r) e.FullTable[r] = "F" + std::to_string(r);
     },
     0},
    {"reduced_n1_unused_rows_ignored", 1, 2, [](EnteredAnswers& e) { SpoilReduced(e, 3, 8); }, 0},
    {"reduced_n1_all", 1, 2, SpoilEverything, 2},
    {"reduced_n2_all", 2, 2, SpoilEverything, 4},
    {"reduced_n3_all", 3, 2, SpoilEverything, 8},
    {"alphabet_n1_unused_inputs_ignored", 1, 3, [](EnteredAnswers& e) { SpoilInputs(e, 2, 3); }, 0},
    {"alphabet_n1_all", 1, 3, SpoilEverything, 4},
    {"alphabet_n2_unused_input_ignored", 2, 3, [](EnteredAnswers& e) { SpoilInputs(e, 3, 3); }, 0},
    {"alphabet_n2_all", 2, 3, SpoilEverything, 8},
    {"alphabet_n3_all", 3, 3, SpoilEverything, 12},
    {"alphabet_one_cell", 3, 3, [](EnteredAnswers& e) { Spoil(e.Alphabet[3][2]); }, 1},
    {"matrix_n1_unused_inputs_ignored", 1, 4, [](EnteredAnswers& e) { SpoilInputs(e, 2, 3); }, 0},
    {"matrix_n1_all", 1, 4, SpoilEverything, 4},
    {"matrix_n2_all", 2, 4, SpoilEverything, 8},
    {"matrix_n3_all", 3, 4, SpoilEverything, 12},
    {"matrix_one_cell", 3, 4, [](EnteredAnswers& e) { Spoil(e.Matrix[2][3]); }, 1},
    {"graph_one_arc", 1, 5, [](EnteredAnswers& e) { Spoil(e.GraphArcs[2]); }, 1},
    {"graph_all_arcs", 1, 5, SpoilEverything, 4},
    {"karnaugh_n1_unused_ignored", 1, 6,
     [](EnteredAnswers& e) {
       // These two calls together cover the map except columns 1 and 2 in rows 1 and 2, the four
       // cells in use with one input.
       SpoilKarnaugh(e, 3, 4, 1, 4);
       SpoilKarnaugh(e, 1, 2, 3, 4);
     },
     0},
    {"karnaugh_n1_all", 1, 6, SpoilEverything, 4},
    {"karnaugh_n2_column_3_ignored", 2, 6, [](EnteredAnswers& e) { SpoilKarnaugh(e, 3, 3, 1, 4); },
     0},
    {"karnaugh_n2_column_2_row_4", 2, 6, [](EnteredAnswers& e) { SpoilKarnaugh(e, 2, 2, 4, 4); },
     1},
    {"karnaugh_n2_all_8_cells", 2, 6, SpoilEverything, 8},
    {"karnaugh_n3_all", 3, 6, SpoilEverything, 16},
    {"formula_reordered", 3, 7, [](EnteredAnswers& e) { e.Formula = "CnTQvnCQvCTnQ"; }, 0},
    {"formula_wrong", 3, 7, SpoilEverything, 1},
    {"formula_ignores_tables", 3, 7,
     [](EnteredAnswers& e) {
       SpoilEverything(e);
       // The stored formula again, so only the tables are wrong and stage 7 must report nothing.
       e.Formula = "nCQvCTnQvCnTQ";
     },
     0},
    {"stage0_checks_nothing", 3, 0, SpoilEverything, 0},
    {"stage8_checks_nothing", 3, 8, SpoilEverything, 0},
};

INSTANTIATE_TEST_SUITE_P(Stage, ExerciseStageCheck, testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry is compared at its full length and is not cut to 255 first. Otherwise the entry of 256
// characters would equal the stored text. Storing does cut, so checking and storing differ in
// this.
TEST_F(ExerciseStageFixture, EntryOverMaximumLengthNeverMatches) {
  const std::string full(255, 'A');
  // The sheet changes after the right entries were taken from it, so the matching entry is set by
  // hand below.
  Put(state.CurrentTrigger.Answers.GraphArcs[0], full);
  EnteredAnswers entered = right;
  entered.GraphArcs[0] = full;
  EXPECT_EQ(state.CheckStage(5, entered), 0);
  entered.GraphArcs[0] = full + "A";
  EXPECT_EQ(state.CheckStage(5, entered), 1);
}

// --- AcceptAnswers while checking --------------------------------------------

TEST_F(ExerciseStageFixture, WrongCellsAreReportedAndTheStageStays) {
  WalkTo(1);
  EnteredAnswers entered = right;
  Spoil(entered.FullTable[1]);
  Spoil(entered.FullTable[3]);
  state.AcceptAnswers(entered);
  // The message is the whole log: a wrong attempt hides, disables and repaints nothing.
  EXPECT_EQ(view.calls, (Log{Info("Ошибки!\r\nСделано 2 ошибки.")}));
  EXPECT_EQ(Number(state.Stage), 1);
  EXPECT_TRUE(state.GroupEnabled[1]);
  EXPECT_TRUE(state.AcceptButtonShown);
}

struct ReportCase {
  int stage;
  int errors;  // everything wrong, three inputs
};

class ExerciseStageReport : public ExerciseStageFixture,
                            public testing::WithParamInterface<ReportCase> {};

TEST_P(ExerciseStageReport, EveryWrongCellCountsOnce) {
  WalkTo(GetParam().stage);
  EnteredAnswers entered = right;
  SpoilEverything(entered);
  const std::string shown = Groups(state.GroupShown);
  const std::string enabled = Groups(state.GroupEnabled);
  state.AcceptAnswers(entered);
  // The expected text is built from the error count alone. Spoiled entries must therefore not
  // count as right in meaning, or the message would get extra lines.
  EXPECT_EQ(view.calls, (Log{Info(ErrorReportText({GetParam().errors}))}));
  EXPECT_EQ(Number(state.Stage), GetParam().stage);
  EXPECT_EQ(Groups(state.GroupShown), shown);
  EXPECT_EQ(Groups(state.GroupEnabled), enabled);
}

INSTANTIATE_TEST_SUITE_P(Stage, ExerciseStageReport,
                         testing::Values(ReportCase{1, 16}, ReportCase{2, 8}, ReportCase{3, 12},
                                         ReportCase{4, 12}, ReportCase{5, 4}, ReportCase{6, 16},
                                         ReportCase{7, 1}),
                         [](const auto& info) {
                           return "stage" + std::to_string(info.param.stage);
                         });

class ExerciseStagePass : public ExerciseStageFixture, public testing::WithParamInterface<int> {};

// Covers the step from stage k to k + 1 when all answers are right.
TEST_P(ExerciseStagePass, ClosesTheGroupAndOpensTheNext) {
  const int k = GetParam();
  WalkTo(k);
  state.AcceptAnswers(right);

  // The group just passed is disabled before the next one appears. For k = 2 the log is "disable
  // 2", "title off", "show 3 n3", then hides from 7 down to 4, then "repaint".
  Log expected{"disable " + std::to_string(k), "title off",
               "show " + std::to_string(k + 1) + " n3"};
  for (int g = 7; g > k + 1; --g) expected.push_back("hide " + std::to_string(g));
  expected.push_back("repaint");
  EXPECT_EQ(view.calls, expected);
  EXPECT_EQ(Number(state.Stage), k + 1);
  // For k = 2 these are "1110000" and "0010000": passed groups stay on view, but only the new one
  // can be edited.
  const std::string shown = std::string(k + 1, '1') + std::string(6 - k, '0');
  const std::string enabled = std::string(k, '0') + "1" + std::string(6 - k, '0');
  EXPECT_EQ(Groups(state.GroupShown), shown);
  EXPECT_EQ(Groups(state.GroupEnabled), enabled);
  EXPECT_TRUE(state.AcceptButtonShown);
}

// The end of the range is excluded, so k runs from 1 to 6. Stage 7 ends differently and has its
// own test.
INSTANTIATE_TEST_SUITE_P(Stage, ExerciseStagePass, testing::Range(1, 7),
                         [](const auto& info) { return "stage" + std::to_string(info.param); });

TEST_F(ExerciseStageFixture, RightFormulaFinishesAtStageEight) {
  WalkTo(7);
  state.AcceptAnswers(right);
  // The message comes before the form is locked. No group is hidden, so the finished answers stay
  // on view, disabled.
  EXPECT_EQ(view.calls, (Log{Info("Задание выполнено!\r\nСохраните работу: «Файл» → "
                                  "«Экспортировать результат в файл»."),
                             "accept off", "disable 7", "title off", "repaint"}));
  EXPECT_EQ(Number(state.Stage), 8);
  EXPECT_FALSE(state.AcceptButtonShown);
  EXPECT_EQ(Groups(state.GroupShown), "1111111");
  EXPECT_EQ(Groups(state.GroupEnabled), "0000000");
}

// An empty stage: every cell in use cleared; what else is entered keeps its text.
struct EmptyCase {
  const char* name;
  int n;
  int stage;
  void (*clear)(EnteredAnswers&);
  // The stage, then the zero-based indices into its table, with -1 where an index is not needed:
  // {3, 3, 2} is Alphabet[3][2], {5, 2, -1} is GraphArcs[2] and {7, -1, -1} is the formula.
  AnswerCell oneCell;  // a cell in use, filled to make the stage partly filled
  // Number of cells the stage judges with n inputs, which is also the error count when all of them
  // are wrong.
  int inUse;
};

class ExerciseStageEmpty : public ExerciseStageFixture,
                           public testing::WithParamInterface<EmptyCase> {
 protected:
  // GetParam is static and GoogleTest sets the parameter before it builds the fixture, so the
  // value is already there while the first base class is constructed.
  ExerciseStageEmpty() : ExerciseStageFixture(GetParam().n) {}
};

// One digit per judged cell, in order. Two judgements can then be compared as strings, and the
// length tells how many cells were judged.
std::string Verdicts(const StageJudgement& judgement) {
  std::string out;
  for (const CellVerdict& c : judgement.cells) out += char('0' + int(c.verdict));
  return out;
}

TEST_P(ExerciseStageEmpty, IsNoAttemptAndChangesNothing) {
  const EmptyCase& c = GetParam();
  WalkTo(c.stage);
  // A wrong attempt first, so there is a judgement and a tally to keep.
  EnteredAnswers wrong = right;
  SpoilEverything(wrong);
  state.AcceptAnswers(wrong);
  const StageTally tally = state.Tally;
  const std::string judged = Verdicts(state.LastJudgement);
  ASSERT_EQ(int(judged.size()), c.inUse);
  const std::string shown = Groups(state.GroupShown);
  const std::string enabled = Groups(state.GroupEnabled);
  view.calls.clear();

  // Starts from the wrong entries, so cells outside the stage or hidden by a small input count
  // stay filled. They must not make the stage look attempted.
  EnteredAnswers empty = wrong;
  c.clear(empty);
  state.AcceptAnswers(empty);

  EXPECT_EQ(view.calls, (Log{Info("Этап не заполнен: заполните клетки и нажмите «Принять».")}));
  EXPECT_EQ(state.Tally, tally);
  EXPECT_EQ(Verdicts(state.LastJudgement), judged);
  EXPECT_EQ(Number(state.Stage), c.stage);
  EXPECT_EQ(Groups(state.GroupShown), shown);
  EXPECT_EQ(Groups(state.GroupEnabled), enabled);
  EXPECT_TRUE(state.AcceptButtonShown);

  // One cell in use filled, wrong: judged and counted as before, the empty ones wrong too.
  view.calls.clear();
  EnteredAnswers partly = empty;
  EnteredCell(partly, c.oneCell) = "?";
  state.AcceptAnswers(partly);
  // A single filled cell makes it an attempt. That cell is wrong and the others in use are empty,
  // so the errors add up to the full number of cells in use.
  EXPECT_EQ(view.calls, (Log{Info(ErrorReportText({c.inUse}))}));
  // The tally is indexed from 0, so stage 1 is entry 0.
  const std::size_t k = std::size_t(c.stage - 1);
  EXPECT_EQ(state.Tally.attempts[k], tally.attempts[k] + 1);
  EXPECT_EQ(state.Tally.errors[k], tally.errors[k] + std::uint32_t(c.inUse));
  EXPECT_EQ(Number(state.Stage), c.stage);
}

// Takes a number of rows from the start, unlike the Spoil helpers with their ranges from 1.
void ClearFull(EnteredAnswers& e, int rows) {
  for (int r = 0; r < rows; ++r) e.FullTable[r].clear();
}
void ClearReduced(EnteredAnswers& e, int rows) {
  for (int r = 0; r < rows; ++r) e.ReducedTable[r].clear();
}
void ClearAlphabet(EnteredAnswers& e, int inputs) {
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < inputs; ++i) e.Alphabet[t][i].clear();
}
void ClearMatrix(EnteredAnswers& e, int inputs) {
  for (int i = 0; i < inputs; ++i)
    for (int t = 0; t < 4; ++t) e.Matrix[i][t].clear();
}
void ClearKarnaugh(EnteredAnswers& e, int columns, int rows) {
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) e.Karnaugh[c][r].clear();
}

// With fewer inputs the cells a stage hides keep their text and still leave it empty.
const EmptyCase kEmptyCases[] = {
    {"full_n3", 3, 1, [](EnteredAnswers& e) { ClearFull(e, 16); }, {1, 15, -1}, 16},
    {"full_n1_hidden_rows_filled", 1, 1, [](EnteredAnswers& e) { ClearFull(e, 4); }, {1, 3, -1}, 4},
    {"reduced_n3", 3, 2, [](EnteredAnswers& e) { ClearReduced(e, 8); }, {2, 0, -1}, 8},
    {"reduced_n2_hidden_rows_filled",
     2,
     2,
     [](EnteredAnswers& e) { ClearReduced(e, 4); },
     {2, 3, -1},
     4},
    {"alphabet_n3", 3, 3, [](EnteredAnswers& e) { ClearAlphabet(e, 3); }, {3, 3, 2}, 12},
    {"alphabet_n1_hidden_inputs_filled",
     1,
     3,
     [](EnteredAnswers& e) { ClearAlphabet(e, 1); },
     {3, 2, 0},
     4},
    {"matrix_n3", 3, 4, [](EnteredAnswers& e) { ClearMatrix(e, 3); }, {4, 2, 3}, 12},
    {"matrix_n2_hidden_input_filled",
     2,
     4,
     [](EnteredAnswers& e) { ClearMatrix(e, 2); },
     {4, 1, 0},
     8},
    {"graph",
     3,
     5,
     [](EnteredAnswers& e) {
       // The graph has four arcs for any input count, so there is nothing hidden to leave filled.
       for (auto& arc : e.GraphArcs) arc.clear();
     },
     {5, 2, -1},
     4},
    {"karnaugh_n3", 3, 6, [](EnteredAnswers& e) { ClearKarnaugh(e, 4, 4); }, {6, 0, 0}, 16},
    {"karnaugh_n2_hidden_columns_filled",
     2,
     6,
     [](EnteredAnswers& e) { ClearKarnaugh(e, 2, 4); },
     {6, 1, 3},
     8},
    {"formula", 3, 7, [](EnteredAnswers& e) { e.Formula.clear(); }, {7, -1, -1}, 1},
};

INSTANTIATE_TEST_SUITE_P(Stage, ExerciseStageEmpty, testing::ValuesIn(kEmptyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// At these stages there is nothing to accept, so neither right nor wrong answers may cause a call,
// a message or a change of flags.
TEST_F(ExerciseStageFixture, AcceptChangesNothingAtZeroEightAndTen) {
  EnteredAnswers wrong = right;
  SpoilEverything(wrong);
  auto check = [&](const char* where) {
    const quorvane::StageId stage = state.Stage;
    const std::string shown = Groups(state.GroupShown);
    const std::string enabled = Groups(state.GroupEnabled);
    const bool accept = state.AcceptButtonShown;
    // Drops the calls made on the way to this stage, so that an empty log afterwards speaks for
    // the two AcceptAnswers calls alone.
    view.calls.clear();
    state.AcceptAnswers(right);
    state.AcceptAnswers(wrong);
    EXPECT_TRUE(view.calls.empty()) << where;
    EXPECT_EQ(state.Stage, stage) << where;
    EXPECT_EQ(Groups(state.GroupShown), shown) << where;
    EXPECT_EQ(Groups(state.GroupEnabled), enabled) << where;
    EXPECT_EQ(state.AcceptButtonShown, accept) << where;
  };
  check("stage 0");
  WalkTo(7);
  state.AcceptAnswers(right);
  ASSERT_EQ(Number(state.Stage), 8);
  check("stage 8");
  state.BeginExample();
  check("stage 10");
}

struct FormulaCase {
  const char* name;
  const char* entered;
  bool right;
};

class ExerciseStageFormula : public ExerciseStageFixture,
                             public testing::WithParamInterface<FormulaCase> {};

// The order of terms, a doubled or trailing "v" and an upper case "N" do not matter. A missing
// term or letters swapped within a term do. A single space is an attempt with one error, not an
// empty stage.
TEST_P(ExerciseStageFormula, StoredNCQvCTnQvCnTQ) {
  WalkTo(7);
  EnteredAnswers entered = right;
  entered.Formula = GetParam().entered;
  state.AcceptAnswers(entered);
  // Stops here when the log is empty, because front() on an empty vector is undefined.
  ASSERT_FALSE(view.calls.empty());
  if (GetParam().right) {
    // Only the first call is compared. The calls that follow completion are checked in the test
    // that finishes at stage 8.
    EXPECT_EQ(view.calls.front(), Info(kCompletionMessage));
    EXPECT_EQ(Number(state.Stage), 8);
  } else {
    EXPECT_EQ(view.calls, (Log{Info("Ошибки!\r\nСделана 1 ошибка.")}));
    EXPECT_EQ(Number(state.Stage), 7);
    EXPECT_TRUE(state.GroupEnabled[7]);
  }
}

INSTANTIATE_TEST_SUITE_P(Stage, ExerciseStageFormula,
                         testing::Values(FormulaCase{"reordered", "CTnQvCnTQvnCQ", true},
                                         FormulaCase{"extra_v", "nCQvvCTnQvCnTQv", true},
                                         FormulaCase{"upper_case_n", "NCQvCTNQvCNTQ", true},
                                         FormulaCase{"term_short", "nCQvCTnQ", false},
                                         FormulaCase{"letters_reordered", "nCQvTCnQvCnTQ", false},
                                         FormulaCase{"blank", " ", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Editing -----------------------------------------------------------------

class ExerciseStageEditing : public ExerciseStageFixture {
 protected:
  // Built for one input, while the entries below fill the tables for three. This shows that
  // editing also keeps the cells that one input does not use.
  ExerciseStageEditing() : ExerciseStageFixture(1) {
    Put(state.CurrentTrigger.Name, "RS");
    // The record keeps its path with a backslash. On disk it must become the file 10004.tgr in the
    // folder SYNC below the root, as SavedFile expects.
    Put(state.CurrentTrigger.FilePath, "SYNC\\10004.tgr");
    // Wrong answers on purpose: nothing may be compared while editing.
    for (int r = 0; r < 16; ++r) entered.FullTable[r] = "1";
    for (int r = 0; r < 8; ++r) entered.ReducedTable[r] = r % 2 ? "nQ(t)" : "X";
    for (int i = 0; i < 3; ++i)
      for (int t = 0; t < 4; ++t) entered.Matrix[i][t] = "b" + std::to_string(i * 4 + t);
    // The lengths run from 1 to 6, so a mix-up of stored lengths shows as well.
    for (int t = 0; t < 4; ++t)
      for (int i = 0; i < 3; ++i) entered.Alphabet[t][i] = std::string(t + i + 1, '0');
    for (int a = 0; a < 4; ++a) entered.GraphArcs[a] = "nS" + std::to_string(a);
    // The first nine cells get "0" and the others stay empty, so the saved map has both kinds.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) entered.Karnaugh[c][r] = c * 4 + r < 9 ? "0" : "";
    entered.Karnaugh[3][3] = std::string(300, 'K');  // a cell not in use for one input
    entered.Formula = "SvnRQ";
    // This flag makes AcceptAnswers store and save instead of checking.
    state.EditingRecord = true;
    state.ShowAllForEditing();
    view.calls.clear();
  }

  fs::path SavedFile() const { return folder.Path() / "SYNC" / "10004.tgr"; }

  // Compares the entries with what a sheet gives back, for used and unused cells alike. Entries
  // longer than 255 characters are expected to be cut to that length.
  static void ExpectSheetHolds(const AnswerSheet& sheet, const EnteredAnswers& e) {
    const EnteredAnswers got = AnswersAsEntered(sheet);
    const auto cut = [](const std::string& s) { return s.substr(0, 255); };
    for (int r = 0; r < 16; ++r) EXPECT_EQ(got.FullTable[r], cut(e.FullTable[r])) << r;
    for (int r = 0; r < 8; ++r) EXPECT_EQ(got.ReducedTable[r], cut(e.ReducedTable[r])) << r;
    for (int i = 0; i < 3; ++i)
      for (int t = 0; t < 4; ++t) EXPECT_EQ(got.Matrix[i][t], cut(e.Matrix[i][t])) << i << t;
    for (int t = 0; t < 4; ++t)
      for (int i = 0; i < 3; ++i) EXPECT_EQ(got.Alphabet[t][i], cut(e.Alphabet[t][i])) << t << i;
    for (int a = 0; a < 4; ++a) EXPECT_EQ(got.GraphArcs[a], cut(e.GraphArcs[a])) << a;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_EQ(got.Karnaugh[c][r], cut(e.Karnaugh[c][r])) << c << r;
    EXPECT_EQ(got.Formula, cut(e.Formula));
  }

  EnteredAnswers entered;
};

// Stage 7 while editing differs from stage 7 in an exercise: here all groups are enabled, there
// only the last one.
TEST_F(ExerciseStageEditing, OpensEveryGroupAtStageSeven) {
  EXPECT_EQ(Number(state.Stage), 7);
  EXPECT_EQ(Groups(state.GroupShown), "1111111");
  EXPECT_EQ(Groups(state.GroupEnabled), "1111111");
  EXPECT_TRUE(state.AcceptButtonShown);
  EXPECT_FALSE(state.TitlePanelShown);
  EXPECT_EQ(state.FullTableHeaderOffset, 54);
  EXPECT_EQ(state.ReducedTableHeaderOffset, 27);
}

TEST_F(ExerciseStageEditing, AcceptSavesEveryCellAndReturnsToStageZero) {
  // Saving does not create this folder. Without it AcceptAnswers throws, as the next test shows.
  fs::create_directory(folder.Path() / "SYNC");
  state.AcceptAnswers(entered);

  // The calls are those of a return to stage 0, with no message about errors or completion.
  EXPECT_EQ(view.calls, (Log{"title on", "hide 7", "hide 6", "hide 5", "hide 4", "hide 3", "hide 2",
                             "hide 1", "accept off", "repaint"}));
  EXPECT_EQ(Number(state.Stage), 0);
  EXPECT_FALSE(state.EditingRecord);
  EXPECT_TRUE(state.TitlePanelShown);
  EXPECT_FALSE(state.AcceptButtonShown);
  EXPECT_EQ(Groups(state.GroupShown), "0000000");

  ASSERT_TRUE(fs::exists(SavedFile()));
  // The file is the record and nothing more, so its size must match exactly.
  EXPECT_EQ(fs::file_size(SavedFile()), kTriggerRecordSize);
  TriggerRecord loaded{};
  LoadTriggerRecord(folder.Path().string(), "SYNC\\10004.tgr", loaded);
  EXPECT_EQ(loaded.Name.Str(), "RS");
  EXPECT_EQ(loaded.InputCount, 1);
  ExpectSheetHolds(loaded.Answers, entered);
  // The cell of 300 characters lies outside the map for one input. It is saved all the same, cut
  // to 255.
  EXPECT_EQ(loaded.Answers.Karnaugh[3][3].length, 255);
}

TEST_F(ExerciseStageEditing, FailedSaveKeepsTheEditorOpenAndAcceptSavesAgain) {
  // No SYNC folder below the root, so the save cannot create its file. A retry
  // must try to save again, never check the wrong answers as a student's.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(state.AcceptAnswers(entered), Error) << attempt;
    // The save comes before any change of the view, so a failure leaves the form as the user sees
    // it.
    EXPECT_TRUE(view.calls.empty()) << attempt;
    EXPECT_TRUE(state.EditingRecord);
    EXPECT_EQ(Number(state.Stage), 7);
    EXPECT_EQ(Groups(state.GroupShown), "1111111");
    EXPECT_EQ(Groups(state.GroupEnabled), "1111111");
    EXPECT_TRUE(state.AcceptButtonShown);
    // The entries are stored in the record before the save is tried, so the record in memory is
    // already changed when the error is thrown.
    ExpectSheetHolds(state.CurrentTrigger.Answers, entered);
    // A failed save leaves neither a partial file nor a new folder behind.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
  }

  fs::create_directory(folder.Path() / "SYNC");
  state.AcceptAnswers(entered);
  EXPECT_FALSE(state.EditingRecord);
  EXPECT_EQ(Number(state.Stage), 0);
  // The editor closes once, on the attempt that succeeds.
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "title on"), 1);
  // rfind with start 0 returns 0 only if the call begins with "info", so this rejects any message
  // shown to the user.
  for (const std::string& call : view.calls) EXPECT_NE(call.rfind("info", 0), 0u) << call;
  TriggerRecord loaded{};
  LoadTriggerRecord(folder.Path().string(), "SYNC\\10004.tgr", loaded);
  ExpectSheetHolds(loaded.Answers, entered);
}

TEST_F(ExerciseStageEditing, StopFillingNeitherStoresNorSaves) {
  fs::create_directory(folder.Path() / "SYNC");
  const TriggerRecord before = state.CurrentTrigger;
  state.StopFilling();
  EXPECT_FALSE(state.EditingRecord);
  EXPECT_EQ(Number(state.Stage), 0);
  // Compares the records byte by byte, which also covers the bytes behind the ends of the stored
  // texts.
  EXPECT_EQ(std::memcmp(&before, &state.CurrentTrigger, sizeof before), 0);
  EXPECT_FALSE(fs::exists(SavedFile()));
}

TEST_F(ExerciseStageFixture, StoreAnswersCutsAndKeepsLeftoverBytes) {
  EnteredAnswers entered = right;
  Put(state.CurrentTrigger.Answers.ReducedTable[0], "nQ(t)");
  entered.ReducedTable[0] = "1";
  // 256 characters, one more than a field can hold. The "B" is number 255 and stays, the "C" is
  // lost.
  entered.Formula = std::string(254, 'A') + "BC";
  state.StoreAnswers(entered);
  const ShortString255& cell = state.CurrentTrigger.Answers.ReducedTable[0];
  EXPECT_EQ(cell.Str(), "1");
  // Storing "1" over "nQ(t)" replaces the first byte and the length only, so "Q(t)" is still in
  // the buffer. Str() stops at the length and does not show it.
  EXPECT_EQ(std::string(cell.text, 5), "1Q(t)");
  EXPECT_EQ(state.CurrentTrigger.Answers.Formula.Str(), std::string(254, 'A') + "B");
}

// --- Menu and chooser steps --------------------------------------------------

TEST_F(ExerciseStageFixture, StopFillingAtStageFourThenStartAgain) {
  WalkTo(4);
  state.StopFilling();
  EXPECT_EQ(Number(state.Stage), 0);
  EXPECT_TRUE(state.TitlePanelShown);
  EXPECT_FALSE(state.AcceptButtonShown);
  EXPECT_EQ(Groups(state.GroupShown), "0000000");
  EXPECT_EQ(view.calls.front(), "title on");

  // The walk had disabled groups 1 to 3, so a new start must enable group 1 again and not merely
  // show it.
  state.BeginExercise();
  EXPECT_EQ(Number(state.Stage), 1);
  EXPECT_FALSE(state.EditingRecord);
  EXPECT_EQ(Groups(state.GroupShown), "1000000");
  EXPECT_TRUE(state.GroupEnabled[1]);
  EXPECT_TRUE(state.AcceptButtonShown);
}

TEST_F(ExerciseStageFixture, ExampleShowsEveryGroupDisabledWithoutAccept) {
  // A flag left over from editing, which BeginExample has to clear.
  state.EditingRecord = true;
  state.BeginExample();
  // Showing group 1 turns the accept button on, so it has to be turned off after the groups are
  // shown. The groups are disabled last, in ascending order.
  EXPECT_EQ(view.calls,
            (Log{"title off", "show 1 n3", "accept on", "show 2 n3", "show 3 n3", "show 4 n3",
                 "show 5 n3", "show 6 n3", "show 7 n3", "repaint", "accept off", "disable 1",
                 "disable 2", "disable 3", "disable 4", "disable 5", "disable 6", "disable 7"}));
  EXPECT_EQ(Number(state.Stage), 10);
  EXPECT_FALSE(state.EditingRecord);
  EXPECT_FALSE(state.TitlePanelShown);
  EXPECT_FALSE(state.AcceptButtonShown);
  EXPECT_EQ(Groups(state.GroupShown), "1111111");
  EXPECT_EQ(Groups(state.GroupEnabled), "0000000");
}

TEST_F(ExerciseStageFixture, HideAllAnswersReturnsToTheTitle) {
  state.BeginExample();
  view.calls.clear();
  state.HideAllAnswers();
  // "accept off" comes twice: first from HideAllAnswers directly, then again when group 1 is
  // hidden on the way to stage 0.
  EXPECT_EQ(view.calls, (Log{"accept off", "title on", "hide 7", "hide 6", "hide 5", "hide 4",
                             "hide 3", "hide 2", "hide 1", "accept off", "repaint"}));
  EXPECT_EQ(Number(state.Stage), 0);
  EXPECT_FALSE(state.AcceptButtonShown);
  EXPECT_EQ(Groups(state.GroupShown), "0000000");
}

// --- Messages and term sets --------------------------------------------------

struct ReportTextCase {
  // The first number is the errors, the second those right in meaning but misspelt. The third
  // value adds the line about a formula that is right but not minimal.
  ErrorReport report;
  const char* text;
};

// Every count a stage can have (1..16), the plural by the last digits, and the
// extra lines; CR LF between lines, no leading space.
TEST(ExerciseStageText, ErrorReport) {
  // 1 and 21 take the singular, 2 to 4 and 22 the second form, and the rest the third. 11 and 12
  // belong to the third although they end in 1 and 2, so the last digit alone cannot decide. If
  // the misspelt number equals the errors, the text says so in words, with a singular version for
  // one error. If it is smaller, the number is given.
  const ReportTextCase cases[] = {
      {{1}, "Ошибки!\r\nСделана 1 ошибка."},
      {{2}, "Ошибки!\r\nСделано 2 ошибки."},
      {{4}, "Ошибки!\r\nСделано 4 ошибки."},
      {{5}, "Ошибки!\r\nСделано 5 ошибок."},
      {{11}, "Ошибки!\r\nСделано 11 ошибок."},
      {{12}, "Ошибки!\r\nСделано 12 ошибок."},
      {{16}, "Ошибки!\r\nСделано 16 ошибок."},
      {{21}, "Ошибки!\r\nСделана 21 ошибка."},
      {{22}, "Ошибки!\r\nСделано 22 ошибки."},
      // Some, all or the one of the errors right in meaning.
      {{3, 2},
       "Ошибки!\r\nСделано 3 ошибки.\r\nИз них верны по смыслу, но записаны не по правилам "
       "ввода: 2.\r\nПравила — «Помощь» → «О заполнении формы»."},
      {{16, 1},
       "Ошибки!\r\nСделано 16 ошибок.\r\nИз них верны по смыслу, но записаны не по правилам "
       "ввода: 1.\r\nПравила — «Помощь» → «О заполнении формы»."},
      {{2, 2},
       "Ошибки!\r\nСделано 2 ошибки.\r\nВсе они верны по смыслу, но записаны не по правилам "
       "ввода.\r\nПравила — «Помощь» → «О заполнении формы»."},
      {{12, 12},
       "Ошибки!\r\nСделано 12 ошибок.\r\nВсе они верны по смыслу, но записаны не по правилам "
       "ввода.\r\nПравила — «Помощь» → «О заполнении формы»."},
      {{1, 1},
       "Ошибки!\r\nСделана 1 ошибка.\r\nОна верна по смыслу, но записана не по правилам "
       "ввода.\r\nПравила — «Помощь» → «О заполнении формы»."},
      {{1, 0, true}, "Ошибки!\r\nСделана 1 ошибка.\r\nФормула верна, но не минимальна."},
  };
  for (const ReportTextCase& c : cases)
    EXPECT_EQ(ErrorReportText(c.report), c.text) << c.report.errors << " " << c.report.misspelt;
  // The expected text is written as raw bytes, so this check does not depend on the encoding the
  // compiler assumes for the source.
  EXPECT_EQ(ErrorReportText({3}),
            "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB8!\r\n"
            "\xD0\xA1\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB0\xD0\xBD\xD0\xBE 3 "
            "\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB8.");
}

}  // namespace
}  // namespace quorvane
