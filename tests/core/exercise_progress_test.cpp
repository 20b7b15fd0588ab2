// The kept exercise's text: what it holds comes back exactly, and anything it
// did not write is refused.

#include <gtest/gtest.h>

#include <string>

#include "exercise/progress.h"
#include "exercise/stage_model.h"
#include "tests/stage_numbers.h"

namespace quorvane {
namespace {

// Checks the text a kept exercise is written to and read back from, and how an exercise resumes at
// a kept stage. Sample() builds a partly filled exercise and SerializeProgress turns it into text;
// the tests then parse that text and compare, or spoil it and expect ParseProgress to return
// nothing. The last two tests leave the text aside and drive ExerciseState, comparing a resumed
// state with one that was walked through the stages and asking when progress is kept at all.
const std::string kHash(64, 'a');

// Fills at least one cell in each answer table and leaves the others empty; the refused texts
// below rely on both. FullTable[0] is written as full1, so a further full1 line is a repeat, while
// full2 is still free.
ExerciseProgress Sample() {
  ExerciseProgress p;
  p.storedPath = "SYNC\\10000.tgr";
  p.recordHash = kHash;
  p.stage = StageNo(4);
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

// Compares answer sets by their text. The path, hash and stage are the same on each call, so a
// difference can come from the cells alone.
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
  // rfind with position 0 asks whether the text starts this way: the header line, the path with
  // its backslash left as it is, then the record hash.
  EXPECT_EQ(text.rfind("QuorvaneProgress 1\nfile=SYNC\\10000.tgr\nrecord=", 0), 0u) << text;
  const auto back = ParseProgress(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->storedPath, sample.storedPath);
  EXPECT_EQ(back->recordHash, sample.recordHash);
  EXPECT_EQ(Number(back->stage), 4);
  EXPECT_EQ(Cells(back->cells), Cells(sample.cells));
  EXPECT_EQ(back->cells.Formula, sample.cells.Formula);
  EXPECT_EQ(back->cells.Matrix[2][3], "nb4b6");
  // An empty cell gets no line in the text, and a cell without a line must read back empty.
  EXPECT_EQ(back->cells.FullTable[1], "");
}

// Whose work it is comes back byte for byte, as typed in Windows-1251; nobody
// named writes nothing of it, as files kept before names were.
TEST(ExerciseProgress, RoundTripsWhoseItIs) {
  const std::string konst =  // Константинопольская Анна
      "\xCA\xEE\xED\xF1\xF2\xE0\xED\xF2\xE8\xED\xEE\xEF\xEE\xEB\xFC\xF1\xEA\xE0\xFF "
      "\xC0\xED\xED\xE0";
  // The literal is split after \xD3 because a hex escape takes in as many hex digits as follow it,
  // so a 6 right behind would become part of the escape.
  const std::string group =
      "\xC8\xD3"
      "6-34";  // ИУ6-34
  // The pointer in written has three meanings: null leaves the text unchecked, an empty string
  // demands that no student line appears, and other text must appear as given, right after the
  // variant line.
  const struct {
    const char* name;
    std::string student, group;
    const char* written;  // the lines of whose it is, in the text
  } cases[] = {
      {"nobody", "", "", ""},
      {"name and group", konst, group,
       "student=%CA%EE%ED%F1%F2%E0%ED%F2%E8%ED%EE%EF%EE%EB%FC%F1%EA%E0%FF%20%C0%ED%ED%E0\n"
       "studentgroup=%C8%D36-34\n"},
      {"name alone", "Ivanov", "", "student=Ivanov\n"},
      {"a group is nobody's", "", group, ""},
      {"longest name", std::string(255, 'W'), std::string(255, 'G'), nullptr},
  };
  for (const auto& c : cases) {
    ExerciseProgress p = Sample();
    p.variant = "0123456789abcdef:7";
    p.student = c.student;
    p.studentGroup = c.group;
    const std::string text = SerializeProgress(p);
    if (c.written) {
      const std::string lines = c.written;
      // "student" also begins "studentgroup", so one search rules out both lines.
      EXPECT_EQ(text.find("student") == std::string::npos, lines.empty()) << c.name;
      EXPECT_NE(text.find("variant=0123456789abcdef:7\n" + lines), std::string::npos)
          << c.name << "\n"
          << text;
    }
    const auto back = ParseProgress(text);
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back->student, c.student) << c.name;
    // A group without a student is dropped on writing, in step with the parser, which refuses a
    // studentgroup line that has no student line.
    EXPECT_EQ(back->studentGroup, c.student.empty() ? "" : c.group) << c.name;
    EXPECT_EQ(Cells(back->cells), Cells(p.cells)) << c.name;
  }
}

TEST(ExerciseProgress, EveryStageOneToEight) {
  for (int stage = 1; stage <= 8; ++stage) {
    ExerciseProgress p = Sample();
    p.stage = StageNo(std::uint8_t(stage));
    const auto back = ParseProgress(SerializeProgress(p));
    ASSERT_TRUE(back) << stage;
    EXPECT_EQ(Number(back->stage), stage);
  }
}

// The cut has to happen on writing: the parser refuses a cell of 256 bytes, so a 300-byte cell
// written whole would make the kept exercise unreadable.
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

// Changes the first match only. A missing match throws and names the text it looked for, so a case
// cannot quietly go on with an unspoiled text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from);
  return text.replace(at, from.size(), to);
}

class ProgressRefused : public testing::TestWithParam<BadCase> {};

TEST_P(ProgressRefused, Nothing) { EXPECT_FALSE(ParseProgress(GetParam().text)); }

// Most cases take the valid text and break one rule. Several appended lines use full2, which the
// sample leaves empty, so they are not refused as repeats. The escape cases hold each byte to one
// spelling: %6E is the letter n, which stands as itself, so its escaped form is refused, and so is
// %c0 in place of %C0.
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
        BadCase{"Huge", Valid() + std::string(kMaxProgressSize, '#')},
        BadCase{"EmptyStudent", Valid() + "student=\n"},
        BadCase{"EmptyStudentGroup", Valid() + "student=Ivanov\nstudentgroup=\n"},
        BadCase{"GroupWithoutStudent", Valid() + "studentgroup=301\n"},
        BadCase{"StudentTwice", Valid() + "student=Ivanov\nstudent=Petrov\n"},
        BadCase{"StudentOver255", Valid() + "student=" + std::string(256, 'W') + "\n"},
        BadCase{"StudentGroupOver255",
                Valid() + "student=Ivanov\nstudentgroup=" + std::string(256, 'G') + "\n"},
        BadCase{"RawSpaceInStudent", Valid() + "student=Ivanov Ivan\n"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A resumed exercise looks as passing the earlier stages left it.
TEST(ResumeExercise, GroupsAsTheChecksLeftThem) {
  // For stage 3, live begins at 1, disables groups 1 and 2 and advances twice, while resumed gets
  // there in one call. For stage 1 the inner loop does not run, so resuming must equal a fresh
  // start.
  for (int stage = 1; stage <= 8; ++stage) {
    ExerciseState live(""), resumed("");
    live.CurrentTrigger.InputCount = resumed.CurrentTrigger.InputCount = 2;
    live.BeginExercise();
    for (int k = 1; k < stage && k <= 7; ++k) {
      live.DisableStageGroup(k);
      if (k == 7) live.AcceptButtonShown = false;
      live.AdvanceToStage(StageNo(std::uint8_t(k + 1)));
    }
    resumed.ResumeExercise(StageNo(std::uint8_t(stage)));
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
  // The flag alone stops the keeping, although BeginExercise has just turned it on again.
  state.EditingRecord = true;
  EXPECT_FALSE(state.KeepsProgress());
  // Progress must stay off after the flag is cleared, so the answer cannot depend on EditingRecord
  // alone.
  state.ShowAllForEditing();
  state.EditingRecord = false;  // as a failed save of the editor leaves it
  EXPECT_FALSE(state.KeepsProgress());
}

}  // namespace
}  // namespace quorvane
