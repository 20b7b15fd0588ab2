// The diagnosis: typical mistakes and counterexamples, worded exactly, each
// line the wording of its finding, and never a line on an answer that is right
// or only misspelt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "analysis/diagnosis.h"
#include "analysis/judge.h"
#include "analysis/notation.h"
#include "analysis/variants.h"
#include "analysis_cases.h"
#include "data/error.h"
#include "exercise/stage_model.h"

namespace quorvane {
namespace {

using test::RecordOf;
using test::Worked;

// One row of the table test. enter receives the right answers already filled in and spoils them,
// so what it leaves alone stays right; it is a plain function pointer, so an inline lambda may not
// capture. lines is the complete expected output in order, and an empty list means that no line
// may appear.
struct DiagnosisCase {
  const char* name;
  const char* trigger;
  int stage;
  void (*enter)(EnteredAnswers&, const TriggerRecord&);
  std::vector<std::string> lines;
};

// GoogleTest finds this overload by the argument's type and prints the case name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const DiagnosisCase& c, std::ostream* os) { *os << c.name; }

// Reduces the lines to their words, in the same order, so that a whole result can be compared with
// a list of strings and a mismatch prints readably.
std::vector<std::string> Texts(const std::vector<DiagnosisLine>& lines) {
  std::vector<std::string> texts;
  for (const DiagnosisLine& line : lines) texts.push_back(line.text);
  return texts;
}

// Judges and diagnoses the same entered answers in one call, so a test cannot pair a judgement
// with answers it was not made from. The default limit of three is what the cases expect: a fourth
// wrong cell gets no line.
std::vector<DiagnosisLine> Diagnose(const TriggerRecord& record, int stage,
                                    const EnteredAnswers& entered, int limit = 3) {
  return DiagnoseStage(record, stage, entered, JudgeStage(record, stage, entered), limit);
}

// --- typical inputs, built from the full table rather than from the stored stage

void CopyState(EnteredAnswers& e, const TriggerRecord& r) {
  // With n inputs the table has 2^(n+1) rows, which is 2 << n: 8 for RS, 16 for CJK. Q(t) is the
  // lowest bit of the row number, so row & 1 is the old state, and the column reads 0, 1, 0, 1 and
  // so on.
  for (int row = 0; row < (2 << r.InputCount); ++row) e.FullTable[row] = (row & 1) ? "1" : "0";
}
// Replaces each X by Q(t) and leaves the other rows right. In RS the X rows are 6 and 7 (SR = 11),
// which become 0 and 1, so the mark is missing in both states.
void ForbiddenAsDigits(EnteredAnswers& e, const TriggerRecord& r) {
  for (int row = 0; row < (2 << r.InputCount); ++row)
    if (e.FullTable[row] == "X") e.FullTable[row] = (row & 1) ? "1" : "0";
}
// A single pass with a chained choice, so a cell is changed at most once; two replacements in a
// row would turn the first result back. 0, 1 and X pass through. RS changes in its first cell
// only, CT in all four.
void SwapStates(EnteredAnswers& e, const TriggerRecord&) {
  for (std::string& cell : e.ReducedTable)
    cell = cell == "Q(t)" ? "nQ(t)" : cell == "nQ(t)" ? "Q(t)" : cell;
}
// The first index is the transition in the order 0->0, 0->1, 1->0, 1->1, so rows 1 and 2 trade
// places. In RS the cells 1, 0 and 0, 1 change over. The loop runs to three inputs, the widest
// trigger, whatever the record has.
void SwapAlphabet(EnteredAnswers& e, const TriggerRecord&) {
  for (int i = 0; i < 3; ++i) std::swap(e.Alphabet[1][i], e.Alphabet[2][i]);
}
// The matrix is indexed [input][transition], the reverse of the alphabet, so here the transitions
// 1 and 2 are swapped within each input.
void SwapMatrix(EnteredAnswers& e, const TriggerRecord&) {
  for (int i = 0; i < 3; ++i) std::swap(e.Matrix[i][1], e.Matrix[i][2]);
}
// Arcs are stored in the order 0->1, 1->1, 0->0, 1->0, not in the transition order of the other
// stages. The two arcs that change the state are therefore 0 and 3.
void SwapArcs(EnteredAnswers& e, const TriggerRecord&) {
  std::swap(e.GraphArcs[0], e.GraphArcs[3]);
}
// The map's sides of four in binary order: row r and column c stand for the values r and c.
void BinaryMap(EnteredAnswers& e, const TriggerRecord& r) {
  // Three inputs give a 4 by 4 map with the last input and Q across; with fewer inputs only Q runs
  // across, in two columns. columnBits is how many low bits of the table row the column supplies.
  const int n = r.InputCount, columnBits = n == 3 ? 2 : 1;
  const int columns = n == 3 ? 4 : 2, rows = n == 1 ? 2 : 4;
  // Joins row and column into a full table row without Gray code. For CJK, column 3 and row 2 give
  // (2 << 2) | 3 = 11, whose value is 0; the right map has CJ = 11, KQ = 10 in that cell, table
  // row 14, with the value 1.
  for (int c = 0; c < columns; ++c)
    for (int row = 0; row < rows; ++row)
      e.Karnaugh[c][row] = r.Answers.FullTable[(row << columnBits) | c].Str();
}
// Spoils only the forbidden cells. In RS that is row 2 of both columns, while the rest of the map
// stays right, so the missing X is the one mistake to name.
void MapWithoutX(EnteredAnswers& e, const TriggerRecord&) {
  for (auto& column : e.Karnaugh)
    for (std::string& cell : column)
      if (cell == "X") cell = "0";
}

// Shared by the binary order cases of the stage test. The wording table below spells the same
// sentence out again, so a change of the text has to be made in both places.
const std::string kKarnaughLine =
    "Карта Карно: стороны из четырёх клеток идут в коде Грея (00, 01, 11, 10), а клетки "
    "заполнены в двоичном порядке.";

// Carries one DiagnosisCase per run. The tests on it compare the complete list of lines, whereas
// StageFinding below compares the data behind the first line.
class StageDiagnosis : public testing::TestWithParam<DiagnosisCase> {};

// No name generator is given, so these tests are numbered rather than named; the case name reaches
// the output through PrintTo. Inserting a case in the middle shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(
    , StageDiagnosis,
    testing::Values(
        // Typical mistakes.
        DiagnosisCase{"CopiedStateRS",
                      "RS",
                      1,
                      CopyState,
                      {"ПТП: в последний столбец пишут Q(t+1) — состояние после перехода."}},
        DiagnosisCase{"CopiedStateCT",
                      "CT",
                      1,
                      CopyState,
                      {"ПТП: в последний столбец пишут Q(t+1) — состояние после перехода."}},
        DiagnosisCase{"CopiedStateCJK",
                      "CJK",
                      1,
                      CopyState,
                      {"ПТП: в последний столбец пишут Q(t+1) — состояние после перехода."}},
        DiagnosisCase{"ForbiddenUnmarkedRS",
                      "RS",
                      1,
                      ForbiddenAsDigits,
                      {"ПТП: запрещённая комбинация отмечается X в обоих состояниях."}},
        DiagnosisCase{"ForbiddenUnmarkedInOneStateCRS",
                      "CRS",
                      1,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.FullTable[14] = "0"; },
                      {"ПТП: запрещённая комбинация отмечается X в обоих состояниях."}},
        DiagnosisCase{
            "StatesSwappedRS", "RS", 2, SwapStates, {"СТП: Q(t) и nQ(t) перепутаны местами."}},
        DiagnosisCase{
            "StatesSwappedCT", "CT", 2, SwapStates, {"СТП: Q(t) и nQ(t) перепутаны местами."}},
        DiagnosisCase{
            "StatesSwappedCJK", "CJK", 2, SwapStates, {"СТП: Q(t) и nQ(t) перепутаны местами."}},
        DiagnosisCase{"AlphabetSwappedRS",
                      "RS",
                      3,
                      SwapAlphabet,
                      {"Алфавит: переходы 0→1 и 1→0 перепутаны местами."}},
        DiagnosisCase{"AlphabetSwappedCJK",
                      "CJK",
                      3,
                      SwapAlphabet,
                      {"Алфавит: переходы 0→1 и 1→0 перепутаны местами."}},
        // In CT both transitions happen on C = 1, T = 1: swapped, nothing changes.
        DiagnosisCase{"AlphabetSwappedCTIsRight", "CT", 3, SwapAlphabet, {}},
        DiagnosisCase{"AlphabetSwappedByMeaningRS",
                      "RS",
                      3,
                      [](EnteredAnswers& e, const TriggerRecord&) {
                        // The {} stands for an empty record, which SwapAlphabet takes only to fit
                        // the signature and does not read.
                        SwapAlphabet(e, {});
                        // The right columns for 0->0 are S = 00 and R = 01, that is the
                        // combinations 00 and 01. Here S = 00 and R = 10 list the same two in the
                        // other order, so the row is still right, and the swap has to be
                        // recognised by meaning and not by text.
                        e.Alphabet[0][0] = "00", e.Alphabet[0][1] = "10";  // 0->0 reordered
                      },
                      {"Алфавит: переходы 0→1 и 1→0 перепутаны местами."}},
        DiagnosisCase{"MatrixSwappedRS",
                      "RS",
                      4,
                      SwapMatrix,
                      {"Матрица: переходы 0→1 и 1→0 перепутаны местами."}},
        DiagnosisCase{"MatrixSwappedCJK",
                      "CJK",
                      4,
                      SwapMatrix,
                      {"Матрица: переходы 0→1 и 1→0 перепутаны местами."}},
        DiagnosisCase{
            "ArcsSwappedRS", "RS", 5, SwapArcs, {"Граф: дуги 0→1 и 1→0 перепутаны местами."}},
        DiagnosisCase{
            "ArcsSwappedCJK", "CJK", 5, SwapArcs, {"Граф: дуги 0→1 и 1→0 перепутаны местами."}},
        DiagnosisCase{"ArcsSwappedMisspeltCJK",
                      "CJK",
                      5,
                      [](EnteredAnswers& e, const TriggerRecord&) {
                        // Swapped arcs of CJK would read CK and CJ. Here the letters are turned
                        // round as well, so a comparison of spelling would miss the swap, yet the
                        // typical line is still expected.
                        e.GraphArcs[0] = "KC", e.GraphArcs[3] = "JC";
                      },
                      {"Граф: дуги 0→1 и 1→0 перепутаны местами."}},
        DiagnosisCase{"BinaryMapRS", "RS", 6, BinaryMap, {kKarnaughLine}},
        DiagnosisCase{"BinaryMapCT", "CT", 6, BinaryMap, {kKarnaughLine}},
        DiagnosisCase{"BinaryMapCJK", "CJK", 6, BinaryMap, {kKarnaughLine}},
        DiagnosisCase{"BinaryMapRowsOnlyCJK",
                      "CJK",
                      6,
                      [](EnteredAnswers& e, const TriggerRecord&) {
                        // Swapping rows 2 and 3 turns the order 00, 01, 11, 10 into 00, 01, 10,
                        // 11, while the columns keep their Gray code. One side in binary order is
                        // enough for the line.
                        for (int c = 0; c < 4; ++c) std::swap(e.Karnaugh[c][2], e.Karnaugh[c][3]);
                      },
                      {kKarnaughLine}},
        DiagnosisCase{"MapWithoutXRS",
                      "RS",
                      6,
                      MapWithoutX,
                      {"Карта Карно: для запрещённой комбинации пишут X."}},
        DiagnosisCase{"MapWithoutXCRS",
                      "CRS",
                      6,
                      MapWithoutX,
                      {"Карта Карно: для запрещённой комбинации пишут X."}},
        DiagnosisCase{"InverseRS",
                      "RS",
                      7,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Formula = "nSnQvnSR"; },
                      {"Функция: ваша формула задаёт nQ(t+1) — инверсию нужной функции."}},
        DiagnosisCase{"InverseCT",
                      "CT",
                      7,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Formula = "nCnQvnTnQvCTQ"; },
                      {"Функция: ваша формула задаёт nQ(t+1) — инверсию нужной функции."}},
        DiagnosisCase{"InverseCJK",
                      "CJK",
                      7,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Formula = "CKQvnCnQvnJnQ"; },
                      {"Функция: ваша формула задаёт nQ(t+1) — инверсию нужной функции."}},
        // A stage that only partly fits gets no typical line.
        DiagnosisCase{"PartlySwappedStatesCT",
                      "CT",
                      2,
                      [](EnteredAnswers& e, const TriggerRecord&) {
                        // The first cell fits the swapped pattern, but the second is neither Q(t)
                        // nor nQ(t) and the other two are right. A typical line needs the whole
                        // stage to fit, so none is expected although two cells are wrong.
                        e.ReducedTable[0] = "nQ(t)", e.ReducedTable[1] = "1";
                      },
                      {}},
        DiagnosisCase{"PartlyBinaryMapCJK",
                      "CJK",
                      6,
                      [](EnteredAnswers& e, const TriggerRecord& r) {
                        // The map first fits the binary pattern completely, so the single cell
                        // changed next is what must suppress the line.
                        BinaryMap(e, r);
                        // The cell for all zeros holds 0 in Gray order and in binary order alike,
                        // so a 1 here fits neither reading.
                        e.Karnaugh[0][0] = "1";
                      },
                      {}},
        // Counterexamples.
        DiagnosisCase{"FormulaRS",
                      "RS",
                      7,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Formula = "nRQ"; },
                      {"Функция: при S = 1, R = 0, Q(t) = 0 ваша формула даёт 0, а по ПТП "
                       "Q(t+1) = 1."}},
        DiagnosisCase{"FormulaSkipsForbiddenRS",
                      "RS",
                      7,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Formula = "SnRvnSnRQ"; },
                      {}},
        DiagnosisCase{"FormulaCT",
                      "CT",
                      7,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Formula = "nCQ"; },
                      {"Функция: при C = 1, T = 0, Q(t) = 1 ваша формула даёт 0, а по ПТП "
                       "Q(t+1) = 1."}},
        DiagnosisCase{"FormulaTooManyCJK",
                      "CJK",
                      7,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Formula = "QvCJ"; },
                      {"Функция: при C = 1, J = 0, K = 1, Q(t) = 1 ваша формула даёт 1, а по "
                       "ПТП Q(t+1) = 0."}},
        DiagnosisCase{"FormulaUnparsable",
                      "RS",
                      7,
                      [](EnteredAnswers& e, const TriggerRecord&) {
                        // 255 characters with 254 brackets that are never closed. The entry must
                        // end in the line for an unreadable formula, however deep the nesting.
                        e.Formula = std::string(254, '(') + "S";
                      },
                      {"Функция: запись не разбирается."}},
        DiagnosisCase{"FormulaEmpty",
                      "RS",
                      7,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Formula.clear(); },
                      {}},
        DiagnosisCase{"ArcMissesRS",
                      "RS",
                      5,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.GraphArcs[0] = "SR"; },
                      {"Граф, дуга 0→1: при комбинации S = 1, R = 0 переход 0→1 происходит, а "
                       "ваше условие не выполняется."}},
        DiagnosisCase{"ArcExtraRS",
                      "RS",
                      5,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.GraphArcs[0] = "nR"; },
                      {"Граф, дуга 0→1: при комбинации S = 0, R = 0 ваше условие выполняется, а "
                       "переход 0→1 не происходит."}},
        DiagnosisCase{"ArcForbiddenRS",
                      "RS",
                      5,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.GraphArcs[0] = "S"; },
                      {"Граф, дуга 0→1: при комбинации S = 1, R = 1 ваше условие выполняется, а "
                       "эта комбинация запрещена."}},
        DiagnosisCase{"ArcCJK",
                      "CJK",
                      5,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.GraphArcs[0] = "J"; },
                      {"Граф, дуга 0→1: при комбинации C = 0, J = 1, K = 0 ваше условие "
                       "выполняется, а переход 0→1 не происходит."}},
        DiagnosisCase{
            "ArcEmptyAndUnparsableCT",
            "CT",
            5,
            [](EnteredAnswers& e, const TriggerRecord&) {
              // An empty arc beside filled ones gets its own line, whereas the empty formula
              // above, which is the whole of its stage, gets none. CvvvX has empty terms between
              // its v's. The two lines come in arc order, not grouped by kind of mistake.
              e.GraphArcs[0].clear(), e.GraphArcs[1] = "CvvvX";
            },
            {"Граф, дуга 0→1: клетка не заполнена.", "Граф, дуга 1→1: запись не разбирается."}},
        DiagnosisCase{"MatrixAdmitsRS",
                      "RS",
                      4,
                      [](EnteredAnswers& e, const TriggerRecord&) {
                        // Two different variables leave S and R free of each other, so the row
                        // admits all four combinations. 0->0 happens at SR = 00 and 01; both 10
                        // and 11 are wrong, and the expected line names the lower one, 10.
                        e.Matrix[0][0] = "b1", e.Matrix[1][0] = "b2";
                      },
                      {"Матрица, переход 0→0: ваша строка допускает комбинацию S = 1, R = 0, а "
                       "при ней переход 0→0 не происходит."}},
        DiagnosisCase{"MatrixMissesRS",
                      "RS",
                      4,
                      [](EnteredAnswers& e, const TriggerRecord&) {
                        // This row admits exactly SR = 10. It is wrong there too, but it already
                        // misses 00, and the combination that comes first in table order is the
                        // one reported.
                        e.Matrix[0][0] = "1", e.Matrix[1][0] = "0";
                      },
                      {"Матрица, переход 0→0: при комбинации S = 0, R = 0 переход 0→0 происходит, "
                       "а ваша строка её не допускает."}},
        DiagnosisCase{"MatrixForbiddenRS",
                      "RS",
                      4,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Matrix[0][2] = "b1"; },
                      {"Матрица, переход 1→0: ваша строка допускает комбинацию S = 1, R = 1, а "
                       "эта комбинация запрещена."}},
        DiagnosisCase{"MatrixCT",
                      "CT",
                      4,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Matrix[1][1] = "b1"; },
                      {"Матрица, переход 0→1: ваша строка допускает комбинацию C = 1, T = 0, а "
                       "при ней переход 0→1 не происходит."}},
        DiagnosisCase{"MatrixCellEmptyCJK",
                      "CJK",
                      4,
                      [](EnteredAnswers& e, const TriggerRecord&) { e.Matrix[1][0].clear(); },
                      {"Матрица, переход 0→0, вход J: клетка не заполнена."}},
        // Typical first, then counterexamples in stage order, three at most.
        DiagnosisCase{
            "FourArcsWrongCJK",
            "CJK",
            5,
            [](EnteredAnswers& e, const TriggerRecord&) {
              // All four arcs are wrong in different ways. The last one, K without C, would also
              // deserve a line, but the limit of three drops it, so the case pins both the order
              // and the cut.
              e.GraphArcs[0] = "J", e.GraphArcs[1] = "(", e.GraphArcs[2] = "", e.GraphArcs[3] = "K";
            },
            {"Граф, дуга 0→1: при комбинации C = 0, J = 1, K = 0 ваше условие "
             "выполняется, а переход 0→1 не происходит.",
             "Граф, дуга 1→1: запись не разбирается.", "Граф, дуга 0→0: клетка не заполнена."}},
        DiagnosisCase{"AllEmptyStage",
                      "CJK",
                      6,
                      [](EnteredAnswers& e, const TriggerRecord&) {
                        // A stage left wholly empty gets no lines, unlike the single empty arc or
                        // matrix cell in the cases above.
                        for (auto& column : e.Karnaugh)
                          for (std::string& cell : column) cell.clear();
                      },
                      {}}));

// Starts from the stored answers, lets the case spoil them, and checks the complete list of lines
// first. After that it checks each line against its own finding and against an independent run of
// the judge, so a line about a cell that is right fails even if its words match.
TEST_P(StageDiagnosis, NamesThePlace) {
  const DiagnosisCase& c = GetParam();
  const TriggerRecord record = RecordOf(Worked(c.trigger));
  EnteredAnswers entered = AnswersAsEntered(record.Answers);
  c.enter(entered, record);
  const std::vector<DiagnosisLine> lines = Diagnose(record, c.stage, entered);
  EXPECT_EQ(Texts(lines), c.lines);
  // Every line is about cells the judge found not right.
  const StageJudgement judgement = JudgeStage(record, c.stage, entered);
  // For the cases that expect no line this loop does not run, and the comparison of the texts
  // above is the whole check.
  for (const DiagnosisLine& line : lines) {
    // The words must be those the finding produces on its own, so the text shown and the data
    // behind it cannot drift apart.
    EXPECT_EQ(line.text, DiagnosisText(line.finding));
    EXPECT_EQ(line.finding.place.stage, c.stage) << line.text;
    // Needed because the loop over the cells below would pass without checking anything if the
    // list were empty.
    EXPECT_FALSE(line.cells.empty()) << line.text;
    for (const AnswerCell& cell : line.cells) {
      // Looks the cell up in the judgement by its place. The judge has to know each cell that a
      // line refers to, which also catches a line with a malformed place.
      const auto judged = std::find_if(judgement.cells.begin(), judgement.cells.end(),
                                       [&cell](const CellVerdict& v) { return v.cell == cell; });
      // An assertion that stops the test, since the next check reads through the iterator and must
      // not do so at the end of the list.
      ASSERT_NE(judged, judgement.cells.end()) << line.text;
      EXPECT_NE(judged->verdict, Verdict::Right) << line.text;
    }
  }
}

// A matrix with a typical line and one more wrong row: the typical line first.
TEST(StageDiagnosisOrder, TypicalBeforeCounterexample) {
  const TriggerRecord record = RecordOf(Worked("RS"));
  EnteredAnswers entered = AnswersAsEntered(record.Answers);
  // Arcs 0 and 3 now hold nSR and SnR, and the other two stay right, so the stage fits the pattern
  // of swapped arcs.
  SwapArcs(entered, record);
  std::vector<DiagnosisLine> lines = Diagnose(record, 5, entered);
  ASSERT_EQ(Texts(lines), std::vector<std::string>{"Граф: дуги 0→1 и 1→0 перепутаны местами."});
  // The typical line has to point at both swapped arcs and nothing else. A cell is written as
  // stage, index and second index; an arc has no second index, hence the -1.
  EXPECT_EQ(lines[0].cells, (std::vector<AnswerCell>{{5, 0, -1}, {5, 3, -1}}));
  // One more arc wrong: the stage no longer fits the pattern as a whole, and
  // each wrong arc gets its counterexample, in the stage's order.
  entered.GraphArcs[1] = "R";
  // Arc 1->1 should be nR. With R in it, arcs 0, 1 and 3 are wrong and each needs a line of its
  // own, which exactly fills the limit of three.
  lines = Diagnose(record, 5, entered);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].cells, (std::vector<AnswerCell>{{5, 1, -1}}));
  entered = AnswersAsEntered(record.Answers);
  // Starting again from right answers, nR also holds at SR = 00, where 0->1 does not happen, and
  // SR misses 01, where 1->0 does. Neither is the other's right condition, so these are two
  // counterexamples and not a swap.
  entered.GraphArcs[0] = "nR", entered.GraphArcs[3] = "SR";
  lines = Diagnose(record, 5, entered);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].cells, (std::vector<AnswerCell>{{5, 0, -1}}));
  // LineAbout returns a pointer into the given list, not a copy, so the address itself can be
  // compared; such a pointer lasts only as long as the list is not changed.
  EXPECT_EQ(LineAbout(lines, {5, 3, -1}), &lines[1]);
  // Arc 1->1 is right in this sheet, so no line mentions it and the result is null.
  EXPECT_EQ(LineAbout(lines, {5, 1, -1}), nullptr);
}

// The findings behind the lines carry their place and values, not only the words.
struct FoundCase {
  const char* name;
  const char* trigger;
  int stage;
  void (*enter)(EnteredAnswers&, const TriggerRecord&);
  DiagnosisFinding finding;  // the first line's
};

void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.name; }

// Builds an expected finding. The default -1 means that no transition is involved, as in the
// typical mistakes. For arcs the place and the transition use different orders: arc 1 is 1->1,
// which is transition 3, and arc 2 is 0->0, which is transition 0.
DiagnosisFinding Finding(DiagnosisKind kind, AnswerCell place, int transition = -1,
                         std::vector<InputLevel> combination = {}) {
  DiagnosisFinding f(kind, place, transition);
  f.combination = std::move(combination);
  return f;
}
// For findings about a single matrix cell, where the place names both input and transition. A
// finding about a whole matrix row has -1 for the input instead and carries no input name.
DiagnosisFinding MatrixCell(DiagnosisKind kind, int input, int transition, std::string name) {
  DiagnosisFinding f(kind, {4, input, transition}, transition);
  f.input = std::move(name);
  return f;
}
// state is Q(t) of the counterexample and entered is what the student's formula gives there.
DiagnosisFinding FormulaValue(std::vector<InputLevel> combination, int state, int entered) {
  DiagnosisFinding f =
      Finding(DiagnosisKind::FormulaValue, {7, -1, -1}, -1, std::move(combination));
  // The right value follows from the wrong one: a counterexample is taken where the table holds a
  // digit, so if the formula gives 0 the table has 1, and the other way round.
  f.state = state, f.entered = entered, f.right = 1 - entered;
  return f;
}

// Checks the structured finding, so that code which uses the place, transition or combination does
// not have to rely on the Russian text.
class StageFinding : public testing::TestWithParam<FoundCase> {};

// In ArcAdmitsAllCJK the condition nCvnKvCK holds for every combination, and the first one where
// 1->1 does not happen is C = 1, J = 0, K = 1. The two unreadable matrix cases differ on purpose:
// a cell of 256 characters is reported for the whole row, while b1v is reported for its own cell.
// Case names become test names here, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    , StageFinding,
    testing::Values(
        FoundCase{"CopiedStateCT", "CT", 1, CopyState,
                  Finding(DiagnosisKind::CopiedState, {1, -1, -1})},
        FoundCase{"BinaryMapCJK", "CJK", 6, BinaryMap,
                  Finding(DiagnosisKind::KarnaughBinaryOrder, {6, -1, -1})},
        FoundCase{
            "ArcAdmitsAllCJK", "CJK", 5,
            [](EnteredAnswers& e, const TriggerRecord&) { e.GraphArcs[1] = "nCvnKvCK"; },
            Finding(DiagnosisKind::ArcAdmitsOther, {5, 1, -1}, 3, {{"C", 1}, {"J", 0}, {"K", 1}})},
        FoundCase{"ArcEmptyCT", "CT", 5,
                  [](EnteredAnswers& e, const TriggerRecord&) { e.GraphArcs[2].clear(); },
                  Finding(DiagnosisKind::ArcEmpty, {5, 2, -1}, 0)},
        FoundCase{
            "MatrixRowRS", "RS", 4,
            [](EnteredAnswers& e, const TriggerRecord&) { e.Matrix[0][2] = "b1"; },
            Finding(DiagnosisKind::MatrixAdmitsForbidden, {4, -1, 2}, 2, {{"S", 1}, {"R", 1}})},
        FoundCase{
            "MatrixRowTooLongRS", "RS", 4,
            [](EnteredAnswers& e, const TriggerRecord&) { e.Matrix[1][3] = std::string(256, 'b'); },
            Finding(DiagnosisKind::MatrixRowUnreadable, {4, -1, 3}, 3)},
        FoundCase{"MatrixCellCJK", "CJK", 4,
                  [](EnteredAnswers& e, const TriggerRecord&) { e.Matrix[2][1] = "b1v"; },
                  MatrixCell(DiagnosisKind::MatrixCellUnreadable, 2, 1, "K")},
        FoundCase{"FormulaCT", "CT", 7,
                  [](EnteredAnswers& e, const TriggerRecord&) { e.Formula = "nCQ"; },
                  FormulaValue({{"C", 1}, {"T", 0}}, 1, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(StageFinding, PlaceAndValues) {
  const FoundCase& c = GetParam();
  const TriggerRecord record = RecordOf(Worked(c.trigger));
  EnteredAnswers entered = AnswersAsEntered(record.Answers);
  c.enter(entered, record);
  const std::vector<DiagnosisLine> lines = Diagnose(record, c.stage, entered);
  // Stops the test when there is no line, because the comparison below reads the first one.
  ASSERT_FALSE(lines.empty());
  // Compares whole findings. On a mismatch both are printed as sentences, which are easier to tell
  // apart than the raw fields.
  EXPECT_EQ(lines[0].finding, c.finding)
      << lines[0].text << "\nexpected " << DiagnosisText(c.finding);
}

// --- the wording table ---------------------------------------------------------------

struct WordingCase {
  // Unlike the cases above, the finding is written by hand and no answers are judged, so kinds
  // that are hard to reach through a stage can be worded as well.
  const char* name;
  DiagnosisFinding finding;
  const char* text;  // the line as the box shows it
};

void PrintTo(const WordingCase& c, std::ostream* os) { *os << c.name; }

// The list is built on the first call and kept, so the instantiation and the completeness test
// below work on the same cases, and the iterators from separate calls belong to one vector.
const std::vector<WordingCase>& WordingCases() {
  using K = DiagnosisKind;
  // FormulaEmpty has its wording pinned here although an empty formula alone gets no line in the
  // stage test. In MatrixCellUnreadable the place says input 0 but the text shows Ж: the name
  // comes from the finding's own field and not from a record.
  static const std::vector<WordingCase> cases = {
      {"CopiedState", Finding(K::CopiedState, {1, -1, -1}),
       "ПТП: в последний столбец пишут Q(t+1) — состояние после перехода."},
      {"ForbiddenUnmarked", Finding(K::ForbiddenUnmarked, {1, -1, -1}),
       "ПТП: запрещённая комбинация отмечается X в обоих состояниях."},
      {"StatesSwapped", Finding(K::StatesSwapped, {2, -1, -1}),
       "СТП: Q(t) и nQ(t) перепутаны местами."},
      {"AlphabetSwapped", Finding(K::AlphabetSwapped, {3, -1, -1}),
       "Алфавит: переходы 0→1 и 1→0 перепутаны местами."},
      {"MatrixSwapped", Finding(K::MatrixSwapped, {4, -1, -1}),
       "Матрица: переходы 0→1 и 1→0 перепутаны местами."},
      {"ArcsSwapped", Finding(K::ArcsSwapped, {5, -1, -1}),
       "Граф: дуги 0→1 и 1→0 перепутаны местами."},
      {"KarnaughBinaryOrder", Finding(K::KarnaughBinaryOrder, {6, -1, -1}),
       "Карта Карно: стороны из четырёх клеток идут в коде Грея (00, 01, 11, 10), а клетки "
       "заполнены в двоичном порядке."},
      {"KarnaughWithoutX", Finding(K::KarnaughWithoutX, {6, -1, -1}),
       "Карта Карно: для запрещённой комбинации пишут X."},
      {"FormulaInverse", Finding(K::FormulaInverse, {7, -1, -1}),
       "Функция: ваша формула задаёт nQ(t+1) — инверсию нужной функции."},
      {"MatrixRowUnreadable", Finding(K::MatrixRowUnreadable, {4, -1, 2}, 2),
       "Матрица, переход 1→0: запись не разбирается."},
      {"MatrixCellEmpty", MatrixCell(K::MatrixCellEmpty, 1, 0, "J"),
       "Матрица, переход 0→0, вход J: клетка не заполнена."},
      // Names are the record's bytes, shown as UTF-8.
      {"MatrixCellUnreadable", MatrixCell(K::MatrixCellUnreadable, 0, 3, "\xC6"),
       "Матрица, переход 1→1, вход Ж: запись не разбирается."},
      {"MatrixAdmitsForbidden",
       Finding(K::MatrixAdmitsForbidden, {4, -1, 2}, 2, {{"S", 1}, {"R", 1}}),
       "Матрица, переход 1→0: ваша строка допускает комбинацию S = 1, R = 1, а эта комбинация "
       "запрещена."},
      {"MatrixAdmitsOther", Finding(K::MatrixAdmitsOther, {4, -1, 1}, 1, {{"C", 1}, {"T", 0}}),
       "Матрица, переход 0→1: ваша строка допускает комбинацию C = 1, T = 0, а при ней переход "
       "0→1 не происходит."},
      // A control character in a name is a space.
      {"MatrixMisses", Finding(K::MatrixMisses, {4, -1, 0}, 0, {{"\xC6", 1}, {"A\x01", 0}}),
       "Матрица, переход 0→0: при комбинации Ж = 1, A  = 0 переход 0→0 происходит, а ваша "
       "строка её не допускает."},
      {"ArcEmpty", Finding(K::ArcEmpty, {5, 0, -1}, 1), "Граф, дуга 0→1: клетка не заполнена."},
      {"ArcUnreadable", Finding(K::ArcUnreadable, {5, 1, -1}, 3),
       "Граф, дуга 1→1: запись не разбирается."},
      {"ArcAdmitsForbidden", Finding(K::ArcAdmitsForbidden, {5, 0, -1}, 1, {{"S", 1}, {"R", 1}}),
       "Граф, дуга 0→1: при комбинации S = 1, R = 1 ваше условие выполняется, а эта комбинация "
       "запрещена."},
      {"ArcAdmitsOther", Finding(K::ArcAdmitsOther, {5, 0, -1}, 1, {{"C", 0}, {"J", 1}, {"K", 0}}),
       "Граф, дуга 0→1: при комбинации C = 0, J = 1, K = 0 ваше условие выполняется, а переход "
       "0→1 не происходит."},
      {"ArcMisses", Finding(K::ArcMisses, {5, 3, -1}, 2, {{"T", 1}}),
       "Граф, дуга 1→0: при комбинации T = 1 переход 1→0 происходит, а ваше условие не "
       "выполняется."},
      {"FormulaEmpty", Finding(K::FormulaEmpty, {7, -1, -1}), "Функция: клетка не заполнена."},
      {"FormulaUnreadable", Finding(K::FormulaUnreadable, {7, -1, -1}),
       "Функция: запись не разбирается."},
      {"FormulaValue", FormulaValue({{"C", 1}, {"J", 0}, {"K", 1}}, 1, 1),
       "Функция: при C = 1, J = 0, K = 1, Q(t) = 1 ваша формула даёт 1, а по ПТП Q(t+1) = 0."},
  };
  return cases;
}

class DiagnosisWording : public testing::TestWithParam<WordingCase> {};

// Runs once for each wording. The line is checked first alone and then as a part of the error box.
TEST_P(DiagnosisWording, AsTheBoxShowsIt) {
  const WordingCase& c = GetParam();
  EXPECT_EQ(DiagnosisText(c.finding), c.text);
  // With one error and no misspelling the diagnosis comes last in the box. The full text has to
  // come through, so this also shows that each wording in the table fits the box's line limit
  // without being cut.
  EXPECT_EQ(ErrorReportText({1}, {DiagnosisText(c.finding)}),
            ErrorReportText({1}) + "\r\n" + c.text);
}

INSTANTIATE_TEST_SUITE_P(, DiagnosisWording, testing::ValuesIn(WordingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every kind of the table has a template that names only values a finding
// holds, and a case above that pins its wording.
TEST(DiagnosisWordingTable, EveryKindWorded) {
  // The values a template may refer to. A misspelt placeholder would otherwise stay unnoticed
  // until that line was shown to a student.
  const std::set<std::string> known = {"transition", "input",   "combination",
                                       "state",      "entered", "right"};
  std::set<DiagnosisKind> seen;
  for (const DiagnosisKind kind : AllDiagnosisKinds()) {
    // Insertion fails for a kind that is already in the set, so a kind listed twice is caught
    // here.
    EXPECT_TRUE(seen.insert(kind).second);
    const std::string text = DiagnosisTemplate(kind);
    EXPECT_FALSE(text.empty());
    // Used only to walk through the placeholders: the callback checks each name and leaves the
    // output string alone, and the filled text is not looked at.
    FillPlaceholders(text, [&](std::string_view name, std::string&) {
      EXPECT_TRUE(known.count(std::string(name))) << text;
      return true;
    });
    // A new kind without a case in WordingCases fails here, so extending the table of kinds means
    // adding a wording case as well.
    const bool pinned =
        std::any_of(WordingCases().begin(), WordingCases().end(),
                    [kind](const WordingCase& c) { return c.finding.kind == kind; });
    EXPECT_TRUE(pinned) << text;
  }
}

// --- bad input ---------------------------------------------------------------------

TEST(StageDiagnosisBadInput, SixteenWrongCellsAndLongNames) {
  TriggerRecord record = RecordOf(Worked("CJK"));
  // In the record's code page each letter is one byte, so the name takes 255 bytes; as UTF-8 it
  // grows to 510, since Ж needs two.
  const std::string longName(255, char(0xC6));  // "Ж" 255 times
  record.InputNames[0].Assign(longName);
  EnteredAnswers entered = AnswersAsEntered(record.Answers);
  for (int r = 0; r < 16; ++r) entered.FullTable[r] = "?";
  // Each stage gets a fresh copy with the same bad entries in all the tables changed here, so the
  // result does not depend on which stage was diagnosed before.
  for (int k = 1; k <= 7; ++k) {
    EnteredAnswers e = entered;
    // The first input is no longer called C, so these conditions use a letter that the record does
    // not name.
    for (int t = 0; t < 4; ++t) e.GraphArcs[t] = "nCnJnK", e.Matrix[0][t] = "b9";
    e.Formula = std::string(300, 'n');
    for (auto& column : e.Karnaugh)
      for (std::string& cell : column) cell = "1";
    const std::vector<DiagnosisLine> lines = Diagnose(record, k, e);
    EXPECT_LE(lines.size(), 3u) << k;
    // The limit counts characters while size() counts bytes. The characters that occur here take
    // at most three bytes in UTF-8, as the arrow and the ellipsis do, hence the factor of three in
    // the bound.
    for (const DiagnosisLine& line : lines)
      EXPECT_LE(CutLine(line.text).size(), std::size_t(kMaxDiagnosisLineChars) * 3) << line.text;
  }
  // The name is UTF-8 in the line, and the box's cut keeps it to what the box shows.
  EnteredAnswers e = AnswersAsEntered(record.Answers);
  // nJ already holds when all inputs are 0, where 0->1 does not happen. The other three arcs still
  // spell the input as C, but they equal the stored answers, and only one line is expected.
  e.GraphArcs[0] = "nJ";
  const std::vector<DiagnosisLine> lines = Diagnose(record, 5, e);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].text.starts_with("Граф, дуга 0→1: при комбинации ЖЖЖ")) << lines[0].text;
  const std::string cut = CutLine(lines[0].text);
  EXPECT_TRUE(cut.ends_with("…"));
  // Cutting a line that was already cut must change nothing: the ellipsis counts within the limit,
  // so a second pass finds the text short enough.
  EXPECT_EQ(CutLine(cut), cut);
}

TEST(StageDiagnosisBadInput, TablesThatCannotBeReadOrAreNearlyAllForbidden) {
  TriggerRecord record = RecordOf(Worked("CRS"));
  // Every row X but one: X in one state only, no table to take examples from.
  for (int r = 0; r < 15; ++r) record.Answers.FullTable[r].Assign("X");
  // Rows 14 and 15 are the two states of CSR = 111. One is now X and the other 1, but a forbidden
  // combination has to be X in both, so the table contradicts itself.
  record.Answers.FullTable[15].Assign("1");
  EnteredAnswers entered = AnswersAsEntered(record.Answers);
  entered.Formula = "C";
  entered.GraphArcs[0] = "S";
  // Stages run from 1 to 7; 0, 8 and 9 are tried as well and must give an empty result rather than
  // fail.
  for (int k = 0; k <= 9; ++k) EXPECT_TRUE(Diagnose(record, k, entered).empty()) << k;
  // Every combination X but one: the counterexamples come from that one.
  record.Answers.FullTable[14].Assign("1");
  record.Answers.FullTable[15].Assign("1");
  // Only CSR = 111 still counts, and its value is 1 in both states. nC gives 0 there, the opposite
  // on each row that matters, so the expected answer is the inverse line and not a counterexample.
  entered.Formula = "nC";
  EXPECT_EQ(Texts(Diagnose(record, 7, entered)),
            std::vector<std::string>{"Функция: ваша формула задаёт nQ(t+1) — инверсию нужной "
                                     "функции."});
  // One input more than the largest trigger here has. The record is then unusable, and no line is
  // expected even for a formula that got one a moment ago.
  record.InputCount = 4;
  EXPECT_TRUE(Diagnose(record, 7, entered).empty());
}

TEST(StageDiagnosisText, CutLineAndCodePage) {
  // A text exactly as long as the limit stays whole. One character more and the last place goes to
  // the ellipsis, so abcd with a limit of 3 keeps two letters.
  EXPECT_EQ(CutLine("abc", 3), "abc");
  EXPECT_EQ(CutLine("abcd", 3), "ab…");
  // Characters are counted, not bytes: the four letters take eight bytes, and a cut by bytes could
  // split one of them.
  EXPECT_EQ(CutLine("ЖЖЖЖ", 3), "ЖЖ…");
  const std::string longLine(500, 'x');
  const std::string cut = CutLine(longLine);
  // In bytes the result is one less than the limit, for the x's, plus the three bytes of the
  // ellipsis.
  EXPECT_EQ(cut.size(), std::size_t(kMaxDiagnosisLineChars - 1) + std::string("…").size());
  // The control byte 01 becomes a space, while the bytes above 7F become their Cyrillic letters
  // and signs.
  EXPECT_EQ(Cp1251ToUtf8("S\xC6\xB8\x01\xB9"), "SЖё №");
  // Windows-1251 assigns no character to byte 98. It is passed on as U+0098, two bytes in UTF-8,
  // and not dropped or turned into a space as 01 is.
  EXPECT_EQ(Cp1251ToUtf8("\x98\xFF"), "\xC2\x98я");
}

// The box: the lines after the count and the line on misspellings, before the
// rules; each cut to what the box shows.
TEST(StageDiagnosisBox, LinesAfterTheCountBeforeTheRules) {
  const std::string misspelt = ErrorReportText({2, 1});
  // The search includes the line break, so the text before this position ends without one and the
  // inserted lines bring their own.
  const std::size_t rules = misspelt.find("\r\nПравила");
  // Must stop the test, because taking the rest of the text from a position that was not found
  // would throw.
  ASSERT_NE(rules, std::string::npos);
  EXPECT_EQ(ErrorReportText({2, 1}, {"A", "B"}),
            misspelt.substr(0, rules) + "\r\nA\r\nB" + misspelt.substr(rules));
  // The third value adds the remark that the formula is right but not minimal, and the diagnosis
  // follows that remark.
  EXPECT_EQ(ErrorReportText({1, 0, true}, {"A"}),
            "Ошибки!\r\nСделана 1 ошибка.\r\nФормула верна, но не минимальна.\r\nA");
  EXPECT_EQ(ErrorReportText({3}, {"A", "B", "C"}), "Ошибки!\r\nСделано 3 ошибки.\r\nA\r\nB\r\nC");
  // An empty list must not leave a stray line break behind.
  EXPECT_EQ(ErrorReportText({3}, {}), ErrorReportText({3}));
  const std::string cut = ErrorReportText({1}, {std::string(300, 'x')});
  EXPECT_TRUE(cut.ends_with("\r\n" + std::string(kMaxDiagnosisLineChars - 1, 'x') + "…")) << cut;
}

// --- never a line on a right answer --------------------------------------------------

// Each term's letters in reverse order: "SnR" becomes "nRS".
std::string LettersReversed(const std::string& sum, const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& term : SplitVList(sum)) {
    std::vector<std::string> letters;
    // There is no step in the loop header: the body moves past an optional n and then past the
    // name, at least one character each time.
    for (std::size_t i = 0; i < term.size();) {
      std::string letter;
      // The negation belongs to the letter after it and has to move with it. Only one n is taken,
      // so the text must not contain doubled ones yet.
      if (term[i] == 'n') letter += term[i++];
      std::size_t longest = 0;
      for (const std::string& name : names)
        if (term.compare(i, name.size(), name) == 0) longest = std::max(longest, name.size());
      // A character that starts no known name is taken as a letter of its own, so the loop always
      // moves on.
      if (longest == 0) longest = 1;
      letter += term.substr(i, longest);
      i += longest;
      letters.push_back(letter);
    }
    std::reverse(letters.begin(), letters.end());
    if (!out.empty()) out += "v";
    for (const std::string& l : letters) out += l;
  }
  return out;
}

// Reverses the order of the terms but not the letters in them: SvnRQ becomes nRQvS. A sum of one
// term comes back unchanged.
std::string TermsReversed(const std::string& sum) {
  std::vector<std::string> terms = SplitVList(sum);
  std::reverse(terms.begin(), terms.end());
  std::string out;
  for (const std::string& t : terms) out += (out.empty() ? "" : "v") + t;
  return out;
}

// "nn" before the first letter of every term: read as the letter itself.
std::string DoubledN(const std::string& sum) {
  // SvnRQ becomes nnSvnnnRQ. In the second term two of the three n's cancel and one negation
  // remains, so the meaning is kept.
  std::string out;
  for (const std::string& t : SplitVList(sum)) out += (out.empty() ? "nn" : "vnn") + t;
  return out;
}

// b-variables numbered from 7 on, in the order of first use.
std::string Renumbered(const std::string& cell) {
  // Adds six to each variable number and copies everything else: nb1b2 becomes nb7b8, and b3vb4
  // becomes b9vb10. The same shift in all cells keeps equal variables equal and different ones
  // apart, which is what the meaning of a matrix row rests on.
  std::string out;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    // A b without a digit after it is copied as it stands. The cast is needed because isdigit is
    // undefined for negative char values.
    if (cell[i] == 'b' && i + 1 < cell.size() &&
        std::isdigit(static_cast<unsigned char>(cell[i + 1]))) {
      std::size_t j = i + 1;
      while (j < cell.size() && std::isdigit(static_cast<unsigned char>(cell[j]))) ++j;
      // The whole run of digits is read as one number, so b10 would become b16 and not b70.
      out += "b" + std::to_string(std::stoi(cell.substr(i + 1, j - i - 1)) + 6);
      // Stops on the last digit, because the loop header adds the one step that leaves it.
      i = j - 1;
    } else {
      out += cell[i];
    }
  }
  return out;
}

// Every right answer of the record and its misspellings: no diagnosis line.
void ExpectNoLineOnRightAnswers(const std::string& what, const TriggerRecord& record,
                                const std::vector<std::string>& inputs) {
  // Formulas may contain the state as well as the inputs, arcs only the inputs, so the two need
  // different name lists to be split into letters.
  const std::vector<std::string> formulaNames = WithState(inputs);
  std::vector<std::pair<std::string, EnteredAnswers>> variants;
  const EnteredAnswers right = AnswersAsEntered(record.Answers);
  variants.emplace_back("right", right);
  // Applies one respelling to the four arcs and the formula and stores the sheet under a name for
  // failure messages. The other stages stay exactly as stored.
  auto arcs = [&](const char* name, auto change) {
    EnteredAnswers e = right;
    for (std::string& arc : e.GraphArcs) arc = change(arc, inputs);
    e.Formula = change(e.Formula, formulaNames);
    variants.emplace_back(name, e);
  };
  arcs("letters",
       [](const std::string& s, const auto& names) { return LettersReversed(s, names); });
  arcs("terms", [](const std::string& s, const auto&) { return TermsReversed(s); });
  arcs("doubled n", [](const std::string& s, const auto&) { return DoubledN(s); });
  // The order matters: the letters are reversed first and the n's doubled last, because
  // LettersReversed takes only a single n as part of a letter.
  arcs("all three", [](const std::string& s, const auto& names) {
    return DoubledN(TermsReversed(LettersReversed(s, names)));
  });
  {
    EnteredAnswers e = right;
    for (auto& input : e.Matrix)
      for (std::string& cell : input) cell = Renumbered(cell);
    variants.emplace_back("renumbered", e);
  }
  {
    // Not minimal: a term that another covers, added; then the formula repeated.
    EnteredAnswers e = right;
    // Appends the first term again with the first input added. For RS this gives SvnRQvSS; for CT
    // the new term nCQC can never be 1. Either way the first term covers it, and the function
    // stays the same.
    e.Formula = right.Formula + "v" + SplitVList(right.Formula)[0] + inputs[0];
    variants.emplace_back("not minimal", e);
    e.Formula = right.Formula + "v" + right.Formula;
    variants.emplace_back("repeated", e);
  }
  // Each variant goes through all seven stages, including those it leaves as stored, so a false
  // line anywhere fails the test with the trigger, the variant and the stage in the message.
  for (const auto& [name, entered] : variants) {
    for (int k = 1; k <= 7; ++k) {
      const std::vector<DiagnosisLine> lines = Diagnose(record, k, entered);
      EXPECT_TRUE(lines.empty()) << what << ", " << name << ", stage " << k << ": "
                                 << (lines.empty() ? "" : lines[0].text);
    }
  }
}

class DiagnosisOnRightAnswers : public testing::TestWithParam<test::WorkedTrigger> {};

// Uses the records worked out by hand, so this check does not depend on the generated variants
// that the next test goes through.
TEST_P(DiagnosisOnRightAnswers, NoLineOnAnyRightOrMisspeltAnswer) {
  const test::WorkedTrigger& w = GetParam();
  ExpectNoLineOnRightAnswers(w.name, RecordOf(w), w.inputs);
}

// Every member of every variant pool, as a student gets it.
TEST(DiagnosisOnVariants, NoLineOnAnyRightOrMisspeltAnswer) {
  for (const VariantKind kind : {VariantKind{true, 2}, VariantKind{true, 3}, VariantKind{false, 1},
                                 VariantKind{false, 2}, VariantKind{false, 3}}) {
    const VariantSet set("diagnosis", kind);
    // Variants are numbered from 1 up to and including the pool size.
    for (int k = 1; k <= set.PoolSize(); ++k)
      ExpectNoLineOnRightAnswers(KindText(kind) + ", variant " + std::to_string(k), set.Record(k),
                                 VariantInputNames(kind));
  }
}

// Trigger names serve as test names, so each must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(, DiagnosisOnRightAnswers, testing::ValuesIn(test::WorkedTriggers()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
