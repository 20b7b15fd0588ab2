#pragma once
// The diagnosis of a judged stage: findings that name a place and say what is
// wrong there, for the student's box and the teacher's question. First the
// typical mistakes recognised from the whole stage, then a counterexample for
// each wrong matrix row, arc or formula: the first input combination where the
// entry and the full table disagree. A finding is data (a kind, its place and
// the values it names); its Russian line is made from the kind's template
// below, the one place the diagnosis's texts live. Lines are UTF-8; nothing
// here throws.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/judge.h"
#include "data/trigger_record.h"

namespace quorvane {

// The box shows this many lines at most.
inline constexpr int kMaxDiagnosisLines = 3;
// No line of the box is longer: a longer one is cut and ends in "…".
inline constexpr int kMaxDiagnosisLineChars = 120;

// Every kind with its Russian template. Placeholders: {transition} (its arrow,
// "0→1"), {input} (an input's name), {combination} (each input with its level,
// "S = 1, R = 0"), {state} (Q(t)), {entered} (what the entry gives there) and
// {right} (what the full table gives). A new kind is one line here.
// Aligned by hand: clang-format counts bytes, not letters, when it aligns the backslashes.
// clang-format off
#define QUORVANE_DIAGNOSIS_KINDS(X)                                                                \
  /* Typical mistakes of a whole stage. */                                                         \
  X(CopiedState, "ПТП: в последний столбец пишут Q(t+1) — состояние после перехода.")              \
  X(ForbiddenUnmarked, "ПТП: запрещённая комбинация отмечается X в обоих состояниях.")             \
  X(StatesSwapped, "СТП: Q(t) и nQ(t) перепутаны местами.")                                        \
  X(AlphabetSwapped, "Алфавит: переходы 0→1 и 1→0 перепутаны местами.")                            \
  X(MatrixSwapped, "Матрица: переходы 0→1 и 1→0 перепутаны местами.")                              \
  X(ArcsSwapped, "Граф: дуги 0→1 и 1→0 перепутаны местами.")                                       \
  X(KarnaughBinaryOrder,                                                                           \
    "Карта Карно: стороны из четырёх клеток идут в коде Грея (00, 01, 11, 10), а клетки "          \
    "заполнены в двоичном порядке.")                                                               \
  X(KarnaughWithoutX, "Карта Карно: для запрещённой комбинации пишут X.")                          \
  X(FormulaInverse, "Функция: ваша формула задаёт nQ(t+1) — инверсию нужной функции.")             \
  /* A matrix row's counterexample, or why there is none. */                                       \
  X(MatrixRowUnreadable, "Матрица, переход {transition}: запись не разбирается.")                  \
  X(MatrixCellEmpty, "Матрица, переход {transition}, вход {input}: клетка не заполнена.")          \
  X(MatrixCellUnreadable, "Матрица, переход {transition}, вход {input}: запись не разбирается.")   \
  X(MatrixAdmitsForbidden,                                                                         \
    "Матрица, переход {transition}: ваша строка допускает комбинацию {combination}, а эта "        \
    "комбинация запрещена.")                                                                       \
  X(MatrixAdmitsOther,                                                                             \
    "Матрица, переход {transition}: ваша строка допускает комбинацию {combination}, а при ней "    \
    "переход {transition} не происходит.")                                                         \
  X(MatrixMisses,                                                                                  \
    "Матрица, переход {transition}: при комбинации {combination} переход {transition} "            \
    "происходит, а ваша строка её не допускает.")                                                  \
  /* An arc's. */                                                                                  \
  X(ArcEmpty, "Граф, дуга {transition}: клетка не заполнена.")                                     \
  X(ArcUnreadable, "Граф, дуга {transition}: запись не разбирается.")                              \
  X(ArcAdmitsForbidden,                                                                            \
    "Граф, дуга {transition}: при комбинации {combination} ваше условие выполняется, а эта "       \
    "комбинация запрещена.")                                                                       \
  X(ArcAdmitsOther,                                                                                \
    "Граф, дуга {transition}: при комбинации {combination} ваше условие выполняется, а переход "   \
    "{transition} не происходит.")                                                                 \
  X(ArcMisses,                                                                                     \
    "Граф, дуга {transition}: при комбинации {combination} переход {transition} происходит, а "    \
    "ваше условие не выполняется.")                                                                \
  /* The formula's. */                                                                             \
  X(FormulaEmpty, "Функция: клетка не заполнена.")                                                 \
  X(FormulaUnreadable, "Функция: запись не разбирается.")                                          \
  X(FormulaValue,                                                                                  \
    "Функция: при {combination}, Q(t) = {state} ваша формула даёт {entered}, а по ПТП Q(t+1) = "   \
    "{right}.")
// clang-format on

enum class DiagnosisKind {
#define QUORVANE_DIAGNOSIS_ENUM(kind, text) kind,
  QUORVANE_DIAGNOSIS_KINDS(QUORVANE_DIAGNOSIS_ENUM)
#undef QUORVANE_DIAGNOSIS_ENUM
};

// The kind's Russian template with its placeholders.
const char* DiagnosisTemplate(DiagnosisKind kind);
// Every kind, in the order above.
const std::vector<DiagnosisKind>& AllDiagnosisKinds();

// An input at a level, as a combination names it.
struct InputLevel {
  std::string name;  // the record's bytes
  int level = 0;     // 0 or 1
  bool operator==(const InputLevel&) const = default;
};

// What the diagnosis found, as data: the window words it.
struct DiagnosisFinding {
  DiagnosisFinding() = default;
  DiagnosisFinding(DiagnosisKind k, AnswerCell p, int t = -1) : kind(k), place(p), transition(t) {}

  DiagnosisKind kind = DiagnosisKind::CopiedState;
  // What it is about: a cell, a whole matrix transition row ({4, -1, t}) or a
  // whole stage ({k, -1, -1}); its stage is the finding's stage.
  AnswerCell place;
  int transition = -1;                  // {transition}: 0..3 for 0→0, 0→1, 1→0, 1→1
  std::string input;                    // {input}: the record's bytes
  std::vector<InputLevel> combination;  // {combination}: the inputs in order
  int state = -1;                       // {state}: Q(t), 0 or 1
  int entered = -1;                     // {entered}: 0 or 1
  int right = -1;                       // {right}: 0 or 1
  bool operator==(const DiagnosisFinding&) const = default;
};

// The finding's line: its kind's template with its values put in (names as
// Cp1251ToUtf8 shows them).
std::string DiagnosisText(const DiagnosisFinding& finding);

struct DiagnosisLine {
  std::string text;               // DiagnosisText(finding)
  std::vector<AnswerCell> cells;  // the cells the line is about
  DiagnosisFinding finding;
  bool operator==(const DiagnosisLine&) const = default;
};

// Stage k of `entered` judged against `reference` (judgement: JudgeStage of the
// same). The full table of the reference is the truth the counterexamples are
// taken from; a reference whose full table cannot be read, or a stage whose
// cells in use are all empty, gets no line. At most `limit` lines.
std::vector<DiagnosisLine> DiagnoseStage(const TriggerRecord& reference, int k,
                                         const EnteredAnswers& entered,
                                         const StageJudgement& judgement,
                                         int limit = kMaxDiagnosisLines);

// The lines of stages 2 to 7 of a worksheet being entered (the editor's, before
// saving), its own full table the reference: the record's head with the
// stages derived from the entered full table. None when that table cannot be read.
std::vector<DiagnosisLine> DiagnoseEnteredWorksheet(const TriggerRecord& head,
                                                    const EnteredAnswers& entered);

// The first line that concerns the cell, or nullptr.
const DiagnosisLine* LineAbout(const std::vector<DiagnosisLine>& lines, const AnswerCell& cell);

// At most maxChars characters (UTF-8 code points): a longer text is cut to
// maxChars - 1 and "…" appended; a cut never splits a character.
std::string CutLine(std::string_view text, int maxChars = kMaxDiagnosisLineChars);

// Windows-1251 bytes as UTF-8; control characters become spaces.
std::string Cp1251ToUtf8(std::string_view bytes);

}  // namespace quorvane
