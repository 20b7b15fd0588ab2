// The seam every exercise plugs into: its stages, its cells, and what the
// progress file and the hand-in record keep of an exercise that is not the
// analysis. A second exercise here is a test double with three stages.

#include <gtest/gtest.h>

#include <string>

#include "analysis/answer_cells.h"
#include "analysis/derivation.h"
#include "data/handin_record.h"
#include "data/stage_tally.h"
#include "exercise/exercise.h"
#include "exercise/progress.h"
#include "exercise/stage_model.h"
#include "tests/stage_numbers.h"

namespace quorvane {
namespace {

// Checks that the stage numbering, the running state, the progress text and the hand-in comment
// work for an exercise other than the analysis, and that the analysis keeps its own forms.
// ThreeStages judges the same single cell on each of its three stages, so its tallies can be
// worked out by hand. It is plugged into ExerciseState and ExerciseProgress, whereas HandinRecord
// carries just an exercise's id and fields as text. Other tests hold AnalysisExercise() to its
// cell order, its cell counts and the key it derives.
class ThreeStages final : public Exercise {
 public:
  std::string_view Id() const override { return "three"; }
  int StageCount() const override { return 3; }
  const StageInfo& Stage(int) const override { return m_info; }
  // One cell on every stage: the full table's first, the one it judges.
  StageCells CellsInUse(int, const TriggerRecord&) const override {
    StageCells cells;
    cells.Add(kCell);
    return cells;
  }
  EnteredAnswers DeriveKey(const TriggerRecord&) const override { return {}; }
  StageJudgement JudgeStage(const TriggerRecord&, int, const EnteredAnswers& e) const override {
    StageJudgement j;
    // "ok" is right on whatever stage is asked for; other text, or none, is wrong.
    j.cells.push_back({kCell, e.FullTable[0] == "ok" ? Verdict::Right : Verdict::Wrong});
    return j;
  }
  std::vector<DiagnosisLine> DiagnoseStage(const TriggerRecord&, int, const EnteredAnswers&,
                                           const StageJudgement&, int) const override {
    return {};
  }
  std::span<const char* const> FieldKeys() const override { return kKeys; }
  ExerciseFields RecordFields(const TriggerRecord&) const override { return {{"base", "JK"}}; }

 private:
  static constexpr AnswerCell kCell{1, 0, -1};
  static constexpr const char* kKeys[] = {"base"};
  StageInfo m_info{"этап", {"common", 0}, {"common", 0}};
};

TEST(StageNumbers, FilesKeepTheAnalysisNumbersAndNothingElseParses) {
  const Exercise& analysis = AnalysisExercise();
  struct Case {
    StageId stage;
    int number;
  };
  for (const Case& c :
       {Case{StageId(), 0}, Case{StageId::Checked(1), 1}, Case{StageId::Checked(7), 7},
        Case{StageId::Done(), 8}, Case{StageId::Example(), 10}}) {
    EXPECT_EQ(analysis.FileNumber(c.stage), c.number);
    EXPECT_EQ(analysis.StageOfNumber(c.number), c.stage) << c.number;
  }
  // 9 lies between the finished stage, 8, and the example, 10, and must give no stage.
  for (const int bad : {-1, 9, 11, 255}) EXPECT_FALSE(analysis.StageOfNumber(bad)) << bad;
  ThreeStages three;
  // The finished stage is numbered one past the last check: 3 + 1 = 4 here, 7 + 1 = 8 for the
  // analysis. The same StageId thus has different numbers in the files of different exercises, and
  // a number means nothing until the exercise is known.
  EXPECT_EQ(three.FileNumber(StageId::Done()), 4);
  EXPECT_EQ(three.StageOfNumber(4), StageId::Done());
  EXPECT_FALSE(three.StageOfNumber(5));
  EXPECT_EQ(StageId::Checked(3).Next(3), StageId::Done());
  EXPECT_EQ(StageId::Checked(2).Next(3), StageId::Checked(3));
}

TEST(AnswerCells, EveryStageCountsItsCellsInTheJudgesOrderAndNamesThemOnce) {
  // The cells of three inputs hold the whole sheet; each has one field, one
  // progress key, and the order a stage is counted in.
  std::vector<std::string> keys;
  EnteredAnswers entered;
  int count = 0;
  // Numbers the cells from 0 in the order of the walk and writes each number into its own cell, so
  // a cell's text gives its position. The full table takes 0 to 15 and the reduced one 16 to 23,
  // which puts alphabet11 at 24.
  ForEachSheetCell([&](const AnswerCell& cell) {
    // A failed ASSERT returns from the lambda alone; the walk goes on and the count below comes up
    // short.
    ASSERT_TRUE(IsSheetCell(cell));
    keys.push_back(ProgressKey(cell));
    EnteredCell(entered, cell) = std::to_string(count++);
  });
  EXPECT_EQ(count, 16 + 8 + 12 + 12 + 4 + 16 + 1);
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(keys.front(), "full1");
  EXPECT_EQ(keys[24], "alphabet11");
  EXPECT_EQ(keys[25], "alphabet12");  // transition 1, input 2
  EXPECT_EQ(keys[36], "matrix11");
  EXPECT_EQ(keys[37], "matrix12");  // input 1, transition 2
  EXPECT_EQ(keys.back(), "formula");
  EXPECT_EQ(entered.Alphabet[0][1], "25");
  EXPECT_EQ(entered.Matrix[0][1], "37");
  // 16 + 8 + 12 + 12 + 4 = 52 cells come before this table, and its second column starts four
  // later, at 56.
  EXPECT_EQ(entered.Karnaugh[1][0], "56");  // column 2, row 1

  AnswerSheet sheet{};
  StoreEnteredAnswers(entered, sheet);
  // Each cell holds a different number, so two cells swapped on the way to the sheet and back
  // would show.
  EXPECT_EQ(AnswersAsEntered(sheet), entered);

  struct Case {
    int stage, n, cells;
  };
  // The counts follow the number of inputs n. Stage 1 has 2^(n+1) cells, 4 for one input and 16
  // for three; stage 3 has four per input, so 8 for two. A stage outside 1 to 7, or a fourth
  // input, gives no cells.
  for (const Case& c :
       {Case{1, 1, 4}, Case{1, 3, 16}, Case{2, 2, 4}, Case{3, 2, 8}, Case{4, 1, 4}, Case{5, 3, 4},
        Case{6, 1, 4}, Case{6, 2, 8}, Case{7, 2, 1}, Case{0, 2, 0}, Case{8, 2, 0}, Case{3, 4, 0}})
    EXPECT_EQ(CellsInUse(c.stage, c.n).size(), c.cells) << c.stage << " " << c.n;
  // Places off the sheet, such as index 16 in a table of 16, give an empty text and an empty key.
  for (const AnswerCell& off : {AnswerCell{1, 16, -1}, AnswerCell{3, 0, 3}, AnswerCell{7, 0, -1},
                                AnswerCell{0, 0, -1}, AnswerCell{4, -1, 0}}) {
    EXPECT_FALSE(IsSheetCell(off));
    EXPECT_EQ(EnteredText(entered, off), "");
    EXPECT_EQ(ProgressKey(off), "");
  }
}

TEST(ExerciseSeam, TheAnalysisDerivesTheKeyEveryShippedTriggerStores) {
  const Exercise& analysis = AnalysisExercise();
  const std::string library = std::string(QUORVANE_SOURCE_DIR) + "/library";
  for (const char* path :
       {"ASYNC\\10000.tgr", "ASYNC\\10002.tgr", "SYNC\\10001.tgr", "SYNC\\10003.tgr"}) {
    TriggerRecord record{};
    LoadTriggerRecord(library, path, record);
    const EnteredAnswers key = analysis.DeriveKey(record);
    for (int k = 1; k <= analysis.StageCount(); ++k) {
      const StageJudgement judged = analysis.JudgeStage(record, k, key);
      EXPECT_EQ(judged.Count(Verdict::Wrong), 0) << path << " stage " << k;
      // Without this, a judge that looked at no cells would pass too, having found nothing wrong.
      EXPECT_EQ(int(judged.cells.size()), analysis.CellsInUse(k, record).size());
    }
  }
  TriggerRecord broken{};
  broken.InputCount = 1;
  // A table entry that cannot be used must end in an error, not in a partly derived key.
  broken.Answers.FullTable[0].Assign("?");
  EXPECT_THROW(analysis.DeriveKey(broken), DerivationError);
}

TEST(ExerciseSeam, TheStateRunsAnotherExerciseThroughItsOwnStages) {
  ThreeStages three;
  ExerciseState state("", three);
  state.CurrentTrigger.InputCount = 1;
  state.BeginExercise();
  EnteredAnswers entered;
  entered.ReducedTable[0] = "not its cell";
  state.AcceptAnswers(entered);  // its one cell empty: no attempt
  entered.FullTable[0] = "no";
  // Counts one attempt and one error, and the stage does not move.
  state.AcceptAnswers(entered);
  EXPECT_EQ(state.Stage, StageId::Checked(1));
  entered.FullTable[0] = "ok";
  for (int k = 1; k <= 3; ++k) state.AcceptAnswers(entered);
  EXPECT_EQ(state.Stage, StageId::Done());
  // Stage 1 took "no" and then "ok", stages 2 and 3 one "ok" each; the accept with the judged cell
  // empty is not counted.
  EXPECT_EQ(FormatStageNumbers(state.Tally.attempts, three.StageCount()), "2 1 1");
  EXPECT_EQ(FormatStageNumbers(state.Tally.errors, three.StageCount()), "1 0 0");
}

TEST(ExerciseSeam, ProgressOfAnotherExerciseNamesItAndIsNotTakenForTheAnalysis) {
  ThreeStages three;
  ExerciseProgress p;
  p.exercise = &three;
  p.storedPath = "SYNC\\10000.tgr";
  p.recordHash = std::string(64, 'a');
  p.stage = StageId::Done();
  p.tally.attempts = {1, 2, 3};
  p.fields = three.RecordFields({});
  const std::string text = SerializeProgress(p);
  EXPECT_NE(text.find("\nexercise=three\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nstage=4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nbase=JK\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nattempts=1%202%203\n"), std::string::npos) << text;
  // This program does not offer it: the file is refused, never read as the analysis's.
  EXPECT_FALSE(ParseProgress(text));

  // The analysis writes no exercise line, and a file that names it reads as one without.
  p.exercise = &AnalysisExercise();
  p.fields.clear();
  const std::string analysis = SerializeProgress(p);
  EXPECT_EQ(analysis.find("exercise="), std::string::npos);
  // 19 is the length of the header line with its line end, so the exercise line goes in right
  // behind it.
  const std::string named = "QuorvaneProgress 1\nexercise=analysis\n" + analysis.substr(19);
  ASSERT_TRUE(ParseProgress(named));
  EXPECT_EQ(ParseProgress(named)->exercise, &AnalysisExercise());
  EXPECT_EQ(Number(ParseProgress(named)->stage), 8);
  // Seven numbers are the analysis's tally; three are not.
  std::string shortTally = analysis;
  // The three attempts set above are followed by zeros up to the analysis's seven stages.
  const std::string seven = "attempts=1%202%203%200%200%200%200";
  shortTally.replace(shortTally.find(seven), seven.size(), "attempts=1%202%203");
  EXPECT_FALSE(ParseProgress(shortTally));
}

TEST(ExerciseSeam, HandinRecordKeepsTheExerciseAndItsFields) {
  HandinRecord record;
  record.trigger = "T";
  record.stage = "4";
  record.exercise = "three";
  record.fields = {{"base", "JK"}, {"steps", "12"}};
  const std::string comment = FormatHandinComment(record);
  EXPECT_NE(comment.find("version=\nexercise=three\ntrigger=T\n"), std::string::npos) << comment;
  EXPECT_NE(comment.find("\nbase=JK\nsteps=12\n"), std::string::npos) << comment;
  const std::optional<HandinRecord> back = ParseHandinComment(comment);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->exercise, "three");
  EXPECT_EQ(back->fields, record.fields);
  // An analysis hand-in has no exercise line, as every older one.
  record.exercise.clear();
  record.fields.clear();
  EXPECT_EQ(FormatHandinComment(record).find("exercise"), std::string::npos);
  // A repeated or a crafted flood of keys keeps the first and a few.
  std::string flood = "program=Quorvane\nbase=A\nbase=B\n";
  for (int k = 0; k < 1000; ++k) flood += "k" + std::to_string(k) + "=v\n";
  const std::optional<HandinRecord> flooded = ParseHandinComment(flood);
  ASSERT_TRUE(flooded);
  EXPECT_EQ(flooded->fields.front(), (std::pair<std::string, std::string>{"base", "A"}));
  // The limit takes in base as well, so 15 of the thousand k keys are kept.
  EXPECT_EQ(flooded->fields.size(), 16u);
}

}  // namespace
}  // namespace quorvane
