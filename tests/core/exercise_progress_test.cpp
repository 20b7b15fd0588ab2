// The kept exercise's text: what it holds comes back exactly, and anything it
// did not write is refused.

#include <gtest/gtest.h>

#include <string>

#include "exercise/progress.h"
#include "exercise/stage_model.h"

namespace quorvane {
namespace {

const std::string kHash(64, 'a');

ExerciseProgress Sample() {
  ExerciseProgress p;
  p.storedPath = "SYNC\\10000.tgr";
  p.recordHash = kHash;
  p.stage = 4;
  p.cells.FullTable[0] = "0";
  p.cells.FullTable[15] = "X";
  p.cells.ReducedTable[7] = "nQ(t)";
  p.cells.Alphabet[3][2] = "0011001";
  p.cells.Matrix[2][3] = "nb4b6";
  p.cells.GraphArcs[0] = "CJnK";
  p.cells.Karnaugh[3][0] = "1";
  // Bytes a line-based text must carry safely: the escape sign, a line end,
  // "=", a space and a Windows-1251 letter.
  p.cells.Formula = "a%b\nc=d e\xC0";
  return p;
}

std::string Cells(const EnteredAnswers& a) {
  ExerciseProgress p;
  p.storedPath = "x";
  p.recordHash = kHash;
  p.cells = a;
  return SerializeProgress(p);
}

TEST(ExerciseProgress, RoundTripsEveryCell) {
  const ExerciseProgress sample = Sample();
  const std::string text = SerializeProgress(sample);
  EXPECT_EQ(text.rfind("QuorvaneProgress 1\nfile=SYNC\\10000.tgr\nrecord=", 0), 0u) << text;
  const auto back = ParseProgress(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->storedPath, sample.storedPath);
  EXPECT_EQ(back->recordHash, sample.recordHash);
  EXPECT_EQ(back->stage, 4);
  EXPECT_EQ(Cells(back->cells), Cells(sample.cells));
  EXPECT_EQ(back->cells.Formula, sample.cells.Formula);
  EXPECT_EQ(back->cells.Matrix[2][3], "nb4b6");
  EXPECT_EQ(back->cells.FullTable[1], "");
}

TEST(ExerciseProgress, EveryStageOneToEight) {
  for (int stage = 1; stage <= 8; ++stage) {
    ExerciseProgress p = Sample();
    p.stage = std::uint8_t(stage);
    const auto back = ParseProgress(SerializeProgress(p));
    ASSERT_TRUE(back) << stage;
    EXPECT_EQ(back->stage, stage);
  }
}

TEST(ExerciseProgress, LongCellIsCutTo255) {
  ExerciseProgress p = Sample();
  p.cells.GraphArcs[3] = std::string(300, 'S');
  const auto back = ParseProgress(SerializeProgress(p));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cells.GraphArcs[3], std::string(255, 'S'));
}

struct BadCase {
  const char* name;
  std::string text;
};

std::string Valid() { return SerializeProgress(Sample()); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from);
  return text.replace(at, from.size(), to);
}

class ProgressRefused : public testing::TestWithParam<BadCase> {};

TEST_P(ProgressRefused, Nothing) { EXPECT_FALSE(ParseProgress(GetParam().text)); }

INSTANTIATE_TEST_SUITE_P(
    Bad, ProgressRefused,
    testing::Values(
        BadCase{"Empty", ""}, BadCase{"Garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        BadCase{"NoLastLineEnd", Valid().substr(0, Valid().size() - 1)},
        BadCase{"OtherVersion", Replace(Valid(), "QuorvaneProgress 1", "QuorvaneProgress 2")},
        BadCase{"Stage0", Replace(Valid(), "stage=4", "stage=0")},
        BadCase{"Stage9", Replace(Valid(), "stage=4", "stage=9")},
        BadCase{"Stage10", Replace(Valid(), "stage=4", "stage=10")},
        BadCase{"Stage99", Replace(Valid(), "stage=4", "stage=99")},
        BadCase{"StageNotANumber", Replace(Valid(), "stage=4", "stage=4x")},
        BadCase{"NoStage", Replace(Valid(), "stage=4\n", "")},
        BadCase{"NoFile", Replace(Valid(), "file=SYNC\\10000.tgr\n", "")},
        BadCase{"EmptyFile", Replace(Valid(), "file=SYNC\\10000.tgr", "file=")},
        BadCase{"FileOutsideItsGroup",
                Replace(Valid(), "file=SYNC\\10000.tgr", "file=SYNC\\..\\10000.tgr")},
        BadCase{"FileInNoGroup", Replace(Valid(), "file=SYNC\\10000.tgr", "file=10000.tgr")},
        BadCase{"NoRecord", Replace(Valid(), "record=" + kHash + "\n", "")},
        BadCase{"ShortHash", Replace(Valid(), kHash, std::string(63, 'a'))},
        BadCase{"CapitalHash", Replace(Valid(), kHash, std::string(64, 'A'))},
        BadCase{"UnknownKey", Valid() + "colour=red\n"},
        BadCase{"RepeatedCell", Valid() + "full1=1\n"},
        BadCase{"RepeatedStage", Valid() + "stage=4\n"},
        BadCase{"LineWithoutEquals", Valid() + "full2\n"},
        BadCase{"EmptyCellWritten", Valid() + "full2=\n"},
        BadCase{"CellOver255", Valid() + "full2=" + std::string(256, '1') + "\n"},
        BadCase{"HalfEscape", Replace(Valid(), "%25", "%2")},
        BadCase{"LowerCaseEscape", Replace(Valid(), "%C0", "%c0")},
        BadCase{"EscapedPlainByte", Replace(Valid(), "nb4b6", "%6Eb4b6")},
        BadCase{"RawSpace", Replace(Valid(), "nb4b6", "nb4 b6")},
        BadCase{"RawHighByte", Replace(Valid(), "nb4b6", "nb4\xC0")},
        BadCase{"Huge", Valid() + std::string(kMaxProgressSize, '#')}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A resumed exercise looks as passing the earlier stages left it.
TEST(ResumeExercise, GroupsAsTheChecksLeftThem) {
  for (int stage = 1; stage <= 8; ++stage) {
    ExerciseState live(""), resumed("");
    live.CurrentTrigger.InputCount = resumed.CurrentTrigger.InputCount = 2;
    live.BeginExercise();
    for (int k = 1; k < stage && k <= 7; ++k) {
      live.DisableStageGroup(k);
      if (k == 7) live.AcceptButtonShown = false;
      live.AdvanceToStage(std::uint8_t(k + 1));
    }
    resumed.ResumeExercise(std::uint8_t(stage));
    EXPECT_EQ(resumed.Stage, live.Stage) << stage;
    for (int g = 1; g <= 7; ++g) {
      EXPECT_EQ(resumed.GroupShown[g], live.GroupShown[g]) << stage << " group " << g;
      EXPECT_EQ(resumed.GroupEnabled[g], live.GroupEnabled[g]) << stage << " group " << g;
    }
    EXPECT_EQ(resumed.AcceptButtonShown, stage < 8) << stage;
    EXPECT_FALSE(resumed.TitlePanelShown);
    EXPECT_TRUE(resumed.KeepsProgress());
  }
}

TEST(ResumeExercise, OnlyAnExerciseKeepsProgress) {
  ExerciseState state("");
  state.CurrentTrigger.InputCount = 1;
  EXPECT_FALSE(state.KeepsProgress());  // stage 0
  state.BeginExercise();
  EXPECT_TRUE(state.KeepsProgress());
  state.StopFilling();
  EXPECT_FALSE(state.KeepsProgress());
  state.BeginExample();
  EXPECT_FALSE(state.KeepsProgress());
  state.BeginExercise();
  state.EditingRecord = true;
  EXPECT_FALSE(state.KeepsProgress());
  state.ShowAllForEditing();
  state.EditingRecord = false;  // as a failed save of the editor leaves it
  EXPECT_FALSE(state.KeepsProgress());
}

}  // namespace
}  // namespace quorvane
