// The tally of Accepts, errors and seconds per stage: counted by Accept, kept
// with the progress and the hand-in, and older files without it still read.

#include <gtest/gtest.h>

#include <string>

#include "analysis_cases.h"
#include "data/handin_record.h"
#include "data/stage_tally.h"
#include "exercise/progress.h"
#include "exercise/stage_model.h"
#include "tests/stage_numbers.h"

namespace quorvane {
namespace {

TEST(StageNumbersText, SevenNumbersOrNothing) {
  // The reader is stricter than the writer about size: 4000000000 can be written, but 999999999 is
  // still read and 1000000000 is among the refused texts below.
  EXPECT_EQ(FormatStageNumbers({1, 0, 12, 0, 0, 0, 4000000000u}, 7), "1 0 12 0 0 0 4000000000");
  EXPECT_EQ(ParseStageNumbers("1 0 12 0 0 0 7", 7), (StageNumbers{1, 0, 12, 0, 0, 0, 7}));
  EXPECT_EQ(ParseStageNumbers("999999999 0 0 0 0 0 0", 7),
            (StageNumbers{999999999, 0, 0, 0, 0, 0, 0}));
  // Each text breaks one rule: exactly seven numbers, one space between them, none at either end,
  // digits only. A refusal gives no numbers, not the part that parsed.
  for (const char* bad :
       {"", "1 2 3 4 5 6", "1 2 3 4 5 6 7 8", "1  2 3 4 5 6 7", " 1 2 3 4 5 6 7", "1 2 3 4 5 6 7 ",
        "1 2 3 4 5 6 x", "-1 2 3 4 5 6 7", "1000000000 0 0 0 0 0 0", "1,2,3,4,5,6,7"})
    EXPECT_FALSE(ParseStageNumbers(bad, 7)) << bad;
}

TEST(StageTallyProgress, KeptAndReadBackAndOlderFilesHaveZeros) {
  ExerciseProgress p;
  p.storedPath = "SYNC\\10000.tgr";
  p.recordHash = std::string(64, 'a');
  p.stage = StageNo(3);
  p.tally.attempts = {2, 1, 0, 0, 0, 0, 0};
  p.tally.errors = {5, 0, 0, 0, 0, 0, 0};
  p.tally.seconds = {70, 31, 12, 0, 0, 0, 0};
  const std::string text = SerializeProgress(p);
  // Progress text stores each space as %20; the hand-in comment keeps plain spaces. The newlines
  // on both sides make the match a whole line.
  EXPECT_NE(text.find("\nattempts=2%201%200%200%200%200%200\n"), std::string::npos) << text;
  const auto back = ParseProgress(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->tally, p.tally);

  // Written before the tally was kept: it resumes with zeros.
  std::string older = text;
  for (const char* key : {"attempts=", "errors=", "seconds="}) {
    const std::size_t at = older.find(std::string("\n") + key);
    // `at` is the newline before the key, so the key starts at at + 1, and the count (its own
    // newline minus at) takes that newline too. No blank line is left behind.
    older.erase(at + 1, older.find('\n', at + 1) - at);
  }
  ASSERT_EQ(older.find("attempts"), std::string::npos) << older;
  const auto old = ParseProgress(older);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->tally, StageTally{});
  EXPECT_EQ(Number(old->stage), 3);

  // A damaged tally is no progress of ours.
  std::string damaged = text;
  damaged.replace(damaged.find("attempts=2"), 10, "attempts=x");
  EXPECT_FALSE(ParseProgress(damaged));
  // The text already has an errors line, so this one is a duplicate, and a duplicate is refused
  // even when its numbers are well formed.
  EXPECT_FALSE(ParseProgress(text + "errors=0%200%200%200%200%200%200\n"));
}

TEST(StageTallyHandin, WrittenWhenKnownAndOlderRecordsEmpty) {
  HandinRecord r;
  r.version = "1.0";
  r.stage = "3";
  r.attempts = "1 2 0 0 0 0 0";
  r.errors = "4 0 0 0 0 0 0";
  r.seconds = "10 20 0 0 0 0 0";
  const std::string text = FormatHandinComment(r);
  EXPECT_NE(text.find("\nattempts=1 2 0 0 0 0 0\nerrors=4 0 0 0 0 0 0\nseconds=10 20 0 0 0 0 0\n"),
            std::string::npos)
      << text;
  const auto back = ParseHandinComment(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->attempts, r.attempts);
  EXPECT_EQ(back->seconds, r.seconds);
  HandinRecord example;
  example.stage = "example";
  EXPECT_EQ(FormatHandinComment(example).find("attempts"), std::string::npos);
  const auto older = ParseHandinComment("program=Quorvane\nstage=8\n");
  ASSERT_TRUE(older);
  // A missing field reads as an empty text, not as seven zeros, so a record without a tally stays
  // distinct from one with nothing counted.
  EXPECT_EQ(older->attempts, "");
}

class RecordingView : public StageView {
 public:
  void ShowGroupControls(int, int) override {}
  void HideGroupControls(int) override {}
  void DisableGroupControls(int) override {}
  void SetAcceptButtonVisible(bool) override {}
  void SetTitlePanelVisible(bool) override {}
  void RepaintNow() override {}
  void ShowInformation(const std::string&) override {}
};

// Each Accept of an exercise counts, with the errors the box showed; the
// editor's and an example's do not; time goes to the stage open.
TEST(StageTallyCounting, AcceptsErrorsAndSeconds) {
  ExerciseState state("");
  RecordingView view;
  state.AttachView(&view);
  state.CurrentTrigger = test::RecordOf(test::Worked("RS"));
  // A stale count, planted so that the next check proves BeginExercise clears the tally.
  state.Tally.attempts[0] = 9;
  state.BeginExercise();
  EXPECT_EQ(state.Tally, StageTally{});
  EnteredAnswers entered = AnswersAsEntered(state.CurrentTrigger.Answers);
  EnteredAnswers wrong = entered;
  // Two cells swapped make two errors per Accept. Two wrong Accepts and a right one give 3
  // attempts and 4 errors; only the right one moves on, so the 5 seconds fall to stage 1 and the 2
  // to stage 2.
  wrong.FullTable[0] = "1", wrong.FullTable[1] = "0";
  state.AddActiveSeconds(5);
  state.AcceptAnswers(wrong);
  state.AcceptAnswers(wrong);
  state.AcceptAnswers(entered);
  state.AddActiveSeconds(2);
  EXPECT_EQ(state.Tally.attempts, (StageNumbers{3, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(state.Tally.errors, (StageNumbers{4, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(state.Tally.seconds, (StageNumbers{5, 2, 0, 0, 0, 0, 0}));
  // One right Accept for each of stages 2 to 7 ends at 8, which has no slot among the seven.
  for (int k = 2; k <= 7; ++k) state.AcceptAnswers(entered);
  EXPECT_EQ(Number(state.Stage), 8);
  state.AddActiveSeconds(50);  // finished: nothing more to count
  EXPECT_EQ(state.Tally.attempts, (StageNumbers{3, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(state.Tally.seconds, (StageNumbers{5, 2, 0, 0, 0, 0, 0}));
  const StageTally finished = state.Tally;
  state.BeginExample();
  state.AddActiveSeconds(50);
  state.ShowAllForEditing();
  state.AddActiveSeconds(50);
  EXPECT_EQ(state.Tally, finished);
}

}  // namespace
}  // namespace quorvane
