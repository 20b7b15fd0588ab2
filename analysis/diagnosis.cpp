/*
 * Explains why the entries of a stage were judged not right. DiagnoseStage gathers its sources in
 * a Context, looks first for a typical mistake that accounts for every cell not right, then for
 * counterexamples: one input combination where an entry fails, or a note that it cannot be read.
 * Counterexamples whose cells are already covered are dropped, the list is cut to the limit, and
 * only then are the findings worded. DiagnoseEnteredWorksheet repeats this for stages 2 to 7
 * against answers derived from the entered full table.
 */
#include "analysis/diagnosis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "analysis/answer_reading.h"
#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "analysis/notation.h"
#include "data/code_page.h"
#include "data/error.h"

namespace quorvane {

namespace {

// No stored text is longer; a longer entry is not read (its nesting could run
// the parser out of stack) and counts as not parsing.
constexpr std::size_t kMaxReadBytes = 255;

constexpr const char* kArrows[4] = {"0→0", "0→1", "1→0", "1→1"};
// The order the map really uses; kBinaryOrder is the mistaken one that KarnaughBinary tries
// against it.
constexpr int kGrayOrder[4] = {0, 1, 3, 2};
constexpr int kBinaryOrder[4] = {0, 1, 2, 3};

// What one stage's diagnosis works from.
struct Context {
  // These four are references, so the objects must outlive the Context; DiagnoseStage keeps it
  // within one call.
  const TriggerRecord& reference;
  const TransitionTable& table;
  const EnteredAnswers& entered;
  const StageJudgement& judgement;
  std::vector<std::string> names;  // the inputs, the record's bytes
  int n = 0;

  // Takes each verdict other than Right, while IsWrong asks for Wrong exactly. Stage-wide mistakes
  // list these cells; counterexamples and FormulaInverse go by IsWrong.
  std::vector<AnswerCell> NotRight() const {
    std::vector<AnswerCell> cells;
    for (const CellVerdict& c : judgement.cells)
      if (c.verdict != Verdict::Right) cells.push_back(c.cell);
    return cells;
  }
  // A cell the judgement does not list counts as not wrong.
  bool IsWrong(const AnswerCell& cell) const {
    for (const CellVerdict& c : judgement.cells)
      if (c.cell == cell) return c.verdict == Verdict::Wrong;
    return false;
  }
  // Each input's level in input combination c (input 1 the highest digit).
  std::vector<InputLevel> Combination(int c) const {
    std::vector<InputLevel> levels;
    // For n = 3, c = 6 gives the levels 1, 1, 0.
    for (int i = 0; i < n; ++i) levels.push_back({names[i], (c >> (n - 1 - i)) & 1});
    return levels;
  }
};

using Line = DiagnosisLine;
using OptionalLine = std::optional<Line>;

// A finding about the cells; worded once the stage's lines are chosen.
Line Found(DiagnosisFinding finding, std::vector<AnswerCell> cells) {
  return Line{{}, std::move(cells), std::move(finding)};
}

// A typical mistake of stage k, about every cell not right.
OptionalLine StageMistake(const Context& x, DiagnosisKind kind, int k) {
  std::vector<AnswerCell> cells = x.NotRight();
  // An entry can match a pattern and still be right, such as a copied state column for a trigger
  // that keeps its state in every row. With no cell to blame there is no line.
  if (cells.empty()) return std::nullopt;
  return Found({kind, {k, -1, -1}}, std::move(cells));
}

// Cells not right, every one of them fitting `fits`: the pattern is the whole
// stage's mistake, not a part of it.
template <typename Fits>
OptionalLine AllWrongFit(const Context& x, DiagnosisKind kind, int k, Fits fits) {
  // One cell that does not fit rejects the pattern, and the cell is left to other findings. When
  // no cell is at fault the loop passes and StageMistake returns nothing.
  for (const AnswerCell& cell : x.NotRight())
    if (!fits(cell, EnteredText(x.entered, cell))) return std::nullopt;
  return StageMistake(x, kind, k);
}

bool IsDigit01(std::string_view text) { return text == "0" || text == "1"; }

// --- typical mistakes, stage by stage -------------------------------------------

OptionalLine CopiedState(const Context& x) {
  // Q is the lowest bit of the row index, so a copied state column reads 0, 1, 0, 1 down the
  // table. Each row is compared, including those where the copy happens to be right.
  for (int r = 0; r < x.table.Rows(); ++r)
    if (x.entered.FullTable[r] != ((r & 1) ? "1" : "0")) return std::nullopt;
  return StageMistake(x, DiagnosisKind::CopiedState, 1);
}

OptionalLine ForbiddenUnmarked(const Context& x) {
  return AllWrongFit(x, DiagnosisKind::ForbiddenUnmarked, 1,
                     [&x](const AnswerCell& cell, std::string_view text) {
                       // Only a digit on a forbidden row fits; a blank there is another mistake
                       // and rejects the pattern.
                       return x.table.next[cell.first] == NextState::Forbidden && IsDigit01(text);
                     });
}

OptionalLine StateSwapped(const Context& x) {
  return AllWrongFit(
      x, DiagnosisKind::StatesSwapped, 2, [&x](const AnswerCell& cell, std::string_view text) {
        // Compared with the reference's stored text, not with the table, so the record must hold
        // its reduced table for this to match.
        const std::string_view stored = x.reference.Answers.ReducedTable[cell.first].View();
        return (stored == "Q(t)" && text == "nQ(t)") || (stored == "nQ(t)" && text == "Q(t)");
      });
}

// The combinations a transition's alphabet column lists, as a set; unset when
// the column is no list of digits of one length.
std::optional<std::uint8_t> AlphabetCombinations(const Context& x, int t) {
  // Input 1's text sets the length the others must have. Blank texts for all inputs pass as the
  // empty set, which is the right reading for a transition that no combination makes.
  const std::size_t length = x.entered.Alphabet[t][0].size();
  std::uint8_t set = 0;
  for (int i = 0; i < x.n; ++i) {
    const std::string& digits = x.entered.Alphabet[t][i];
    if (digits.size() != length || digits.find_first_not_of("01") != std::string::npos)
      return std::nullopt;
  }
  // Reads across the inputs: with two inputs, "01" and "10" give combination 1 at position 0 and 2
  // at position 1, so the set is 6. As a set it ignores order and repeats.
  for (std::size_t j = 0; j < length; ++j) {
    int c = 0;
    for (int i = 0; i < x.n; ++i) c = (c << 1) | (x.entered.Alphabet[t][i][j] == '1');
    set |= std::uint8_t(1u << c);
  }
  return set;
}

// meaning(t) for t in 0..3 (transition order) is what the entry of transition
// t means; the entry of 0->1 means 1->0 and the other way round, the rest right.
template <typename Meaning>
bool SwappedOneZero(const Context& x, Meaning meaning) {
  const std::uint8_t up = x.table.Combinations(1), down = x.table.Combinations(2);
  // When both changes happen for the same combinations, as in a toggling trigger, swapped entries
  // mean the same as right ones and there is nothing to detect.
  if (up == down) return false;
  // The table's sets are wrapped in optionals so that an unset meaning, an entry that could not be
  // read, differs even from the empty set 0. With up = 2 and down = 1, the entry of 0->1 must mean
  // 1 and that of 1->0 must mean 2.
  return meaning(0) == std::optional<std::uint16_t>(x.table.Combinations(0)) &&
         meaning(3) == std::optional<std::uint16_t>(x.table.Combinations(3)) &&
         meaning(1) == std::optional<std::uint16_t>(down) &&
         meaning(2) == std::optional<std::uint16_t>(up);
}

OptionalLine AlphabetSwapped(const Context& x) {
  const bool swapped = SwappedOneZero(x, [&x](int t) -> std::optional<std::uint16_t> {
    if (auto set = AlphabetCombinations(x, t)) return *set;
    return std::nullopt;
  });
  if (!swapped) return std::nullopt;
  return StageMistake(x, DiagnosisKind::AlphabetSwapped, 3);
}

// Gathers one transition across the inputs, because Matrix is indexed by input first. The views
// point into `e` and must not outlive it.
std::array<std::string_view, 3> MatrixRow(const EnteredAnswers& e, int t) {
  return {e.Matrix[0][t], e.Matrix[1][t], e.Matrix[2][t]};
}

// Looks at length only and has to come before ReadMatrixRow, which decides whether the cells
// parse.
bool RowReadable(const Context& x, int t) {
  for (int i = 0; i < x.n; ++i)
    if (x.entered.Matrix[i][t].size() > kMaxReadBytes) return false;
  return true;
}

OptionalLine MatrixSwapped(const Context& x) {
  const bool swapped = SwappedOneZero(x, [&x](int t) -> std::optional<std::uint16_t> {
    if (!RowReadable(x, t)) return std::nullopt;
    if (auto yields = ReadMatrixRow(x.n, MatrixRow(x.entered, t)).yields) return *yields;
    return std::nullopt;
  });
  if (!swapped) return std::nullopt;
  return StageMistake(x, DiagnosisKind::MatrixSwapped, 4);
}

// Unset for a text that is too long or does not parse. Callers test ConditionNamesReadable first,
// as the parser cannot tell clashing names apart.
std::optional<std::uint16_t> ArcMinterms(const Context& x, int arc) {
  const std::string& text = x.entered.GraphArcs[arc];
  if (text.size() > kMaxReadBytes) return std::nullopt;
  return ReadCondition(text, InputNamesOf(x.reference)).minterms;
}

// Inverse of kArcTransition: transition 0 is stored in arc 2, transition 1 in arc 0. The last
// return is reached only for a number outside 0..3.
int ArcOf(int transition) {
  for (int a = 0; a < 4; ++a)
    if (kArcTransition[a] == transition) return a;
  return 0;
}

OptionalLine ArcsSwapped(const Context& x) {
  if (!ConditionNamesReadable(InputNamesOf(x.reference))) return std::nullopt;
  const bool swapped = SwappedOneZero(x, [&x](int t) { return ArcMinterms(x, ArcOf(t)); });
  if (!swapped) return std::nullopt;
  return StageMistake(x, DiagnosisKind::ArcsSwapped, 5);
}

// Gives the text the cell would have if the map's lines followed the given orders; kGrayOrder for
// both gives the right answer. For n = 3, column 2 of row 0 reads table row 3 in Gray order and
// table row 2 in binary order.
std::string KarnaughCell(const TransitionTable& table, int c, int r, const int* rowOrder,
                         const int* columnOrder) {
  const int columnBits = table.inputCount == 3 ? 2 : 1;
  return NextStateText(table.next[(rowOrder[r] << columnBits) | columnOrder[c]]);
}

OptionalLine KarnaughBinary(const Context& x) {
  const int columns = KarnaughColumns(x.n), rows = KarnaughRows(x.n);
  // Tries binary order on the columns, then on the rows, then on both. A side of two lines is
  // skipped because both orders begin 0, 1 and could not be told apart.
  for (int binaryRows = 0; binaryRows <= (rows == 4); ++binaryRows) {
    for (int binaryColumns = 0; binaryColumns <= (columns == 4); ++binaryColumns) {
      if (!binaryRows && !binaryColumns) continue;
      const int* rowOrder = binaryRows ? kBinaryOrder : kGrayOrder;
      const int* columnOrder = binaryColumns ? kBinaryOrder : kGrayOrder;
      // `differs` asks for at least one cell where the tried order gives another text than Gray
      // order. Without such a cell, a map that fits is simply the right map.
      bool fits = true, differs = false;
      for (int c = 0; c < columns && fits; ++c) {
        for (int r = 0; r < rows && fits; ++r) {
          const std::string cell = KarnaughCell(x.table, c, r, rowOrder, columnOrder);
          fits = x.entered.Karnaugh[c][r] == cell;
          differs |= cell != KarnaughCell(x.table, c, r, kGrayOrder, kGrayOrder);
        }
      }
      if (fits && differs) return StageMistake(x, DiagnosisKind::KarnaughBinaryOrder, 6);
    }
  }
  return std::nullopt;
}

OptionalLine KarnaughNoX(const Context& x) {
  return AllWrongFit(
      x, DiagnosisKind::KarnaughWithoutX, 6, [&x](const AnswerCell& cell, std::string_view text) {
        return KarnaughCell(x.table, cell.first, cell.second, kGrayOrder, kGrayOrder) == "X" &&
               IsDigit01(text);
      });
}

// The formula's value on every full-table row (bit r), when it is read.
std::optional<std::uint16_t> FormulaRows(const Context& x) {
  if (x.entered.Formula.size() > kMaxReadBytes) return std::nullopt;
  // With the state joined to the inputs, a minterm number is a full-table row number, so callers
  // can test bit r against table.next[r].
  const std::vector<std::string> names = WithState(InputNamesOf(x.reference));
  if (!ConditionNamesReadable(names)) return std::nullopt;
  return ReadCondition(FormulaAsRead(x.entered.Formula), names).minterms;
}

OptionalLine FormulaInverse(const Context& x) {
  // A blank formula is left to FormulaCounterexample, which reports it as empty.
  if (!x.IsWrong({7, -1, -1}) || x.entered.Formula.empty()) return std::nullopt;
  const std::optional<std::uint16_t> rows = FormulaRows(x);
  if (!rows) return std::nullopt;
  // Guards a table whose rows are all forbidden: the loop would find no contradiction there, and
  // any readable formula would pass for the inverse.
  bool anyCare = false;
  for (int r = 0; r < x.table.Rows(); ++r) {
    if (x.table.next[r] == NextState::Forbidden) continue;
    anyCare = true;
    // An inverse is wrong on every row that is not forbidden, so a single row with the right value
    // rules it out.
    if (bool((*rows >> r) & 1) == (x.table.next[r] == NextState::One)) return std::nullopt;
  }
  if (!anyCare) return std::nullopt;
  return Found({DiagnosisKind::FormulaInverse, {7, -1, -1}}, {{7, -1, -1}});
}

std::vector<Line> TypicalMistakes(const Context& x, int k) {
  std::vector<OptionalLine> found;
  switch (k) {
    case 1:
      // A copied column fills the forbidden rows too: one line says it all.
      if (OptionalLine copied = CopiedState(x))
        found.push_back(copied);
      else
        found.push_back(ForbiddenUnmarked(x));
      break;
    case 2:
      found.push_back(StateSwapped(x));
      break;
    case 3:
      found.push_back(AlphabetSwapped(x));
      break;
    case 4:
      found.push_back(MatrixSwapped(x));
      break;
    case 5:
      found.push_back(ArcsSwapped(x));
      break;
    case 6:
      found.push_back(KarnaughBinary(x));
      found.push_back(KarnaughNoX(x));
      break;
    case 7:
      found.push_back(FormulaInverse(x));
      break;
    default:
      break;
  }
  std::vector<Line> lines;
  for (OptionalLine& line : found)
    if (line) lines.push_back(std::move(*line));
  return lines;
}

// --- counterexamples ------------------------------------------------------------

// The kind of an entry that cannot be read: empty, or not parsing.
DiagnosisKind Unreadable(std::string_view text, DiagnosisKind empty, DiagnosisKind unparsed) {
  return text.empty() ? empty : unparsed;
}

// Where an entry that admits the input combinations `admitted` (bit c) first
// disagrees with transition t: a forbidden combination only when admitted.
struct Mismatch {
  enum Kind { None, AdmitsForbidden, AdmitsOther, Misses } kind = None;
  int combination = 0;
};

// Scans the combinations upwards and stops at the first disagreement. Say n = 2, t = 1 and only
// combination 2 leads from 0 to 1: an entry admitting only combination 1 stops at c = 1 with
// AdmitsOther, and the missing combination 2 is not reported.
Mismatch FirstMismatch(const TransitionTable& table, int t, std::uint16_t admitted) {
  const NextState wanted = (t & 1) ? NextState::One : NextState::Zero;
  for (int c = 0; c < (1 << table.inputCount); ++c) {
    const NextState next = table.next[(c << 1) | (t >> 1)];
    const bool admits = (admitted >> c) & 1;
    if (next == NextState::Forbidden) {
      if (admits) return {Mismatch::AdmitsForbidden, c};
    } else if (admits != (next == wanted)) {
      return {admits ? Mismatch::AdmitsOther : Mismatch::Misses, c};
    }
  }
  return {};
}

// The kinds a matrix row's and an arc's first mismatch are told by, in the
// order of Mismatch::Kind after None.
using MismatchKinds = std::array<DiagnosisKind, 3>;
constexpr MismatchKinds kRowMismatch = {DiagnosisKind::MatrixAdmitsForbidden,
                                        DiagnosisKind::MatrixAdmitsOther,
                                        DiagnosisKind::MatrixMisses};
constexpr MismatchKinds kArcMismatch = {DiagnosisKind::ArcAdmitsForbidden,
                                        DiagnosisKind::ArcAdmitsOther, DiagnosisKind::ArcMisses};

// The counterexample of transition t's entry at `place`, admitting `admitted`.
void Counterexample(const Context& x, const MismatchKinds& kinds, const AnswerCell& place, int t,
                    std::uint16_t admitted, std::vector<AnswerCell> cells,
                    std::vector<Line>& lines) {
  const Mismatch first = FirstMismatch(x.table, t, admitted);
  // An entry can be judged wrong and still agree with the table by meaning; it then gets no line.
  if (first.kind == Mismatch::None) return;
  // None has returned above, so kind - 1 is 0 to 2: AdmitsOther is 2 and takes entry 1 of the
  // array.
  DiagnosisFinding finding(kinds[std::size_t(first.kind) - 1], place, t);
  finding.combination = x.Combination(first.combination);
  lines.push_back(Found(std::move(finding), std::move(cells)));
}

void MatrixCounterexamples(const Context& x, std::vector<Line>& lines) {
  for (int t = 0; t < 4; ++t) {
    std::vector<AnswerCell> wrong;
    // A row is read as a whole, so its wrong cells are collected first and share one
    // counterexample.
    for (int i = 0; i < x.n; ++i)
      if (x.IsWrong({4, i, t})) wrong.push_back({4, i, t});
    if (wrong.empty()) continue;
    const AnswerCell row{4, -1, t};
    if (!RowReadable(x, t)) {
      lines.push_back(Found({DiagnosisKind::MatrixRowUnreadable, row, t}, wrong));
      continue;
    }
    const MatrixRowReading reading = ReadMatrixRow(x.n, MatrixRow(x.entered, t));
    bool unreadable = false;
    // Stops at the first cell that does not parse: the row has no meaning without it, so one line
    // per transition is enough.
    for (int i = 0; i < x.n && !unreadable; ++i) {
      if (reading.cellErrors[i].empty()) continue;
      unreadable = true;
      const DiagnosisKind kind = Unreadable(x.entered.Matrix[i][t], DiagnosisKind::MatrixCellEmpty,
                                            DiagnosisKind::MatrixCellUnreadable);
      DiagnosisFinding finding(kind, {4, i, t}, t);
      finding.input = x.names[i];
      lines.push_back(Found(std::move(finding), {{4, i, t}}));
    }
    // `yields` can be unset without any cell error, when the row has more than kMaxRowVariables
    // variables; such a row gets no line here.
    if (unreadable || !reading.yields) continue;
    Counterexample(x, kRowMismatch, row, t, *reading.yields, wrong, lines);
  }
}

void ArcCounterexamples(const Context& x, std::vector<Line>& lines) {
  const std::vector<std::string> names = InputNamesOf(x.reference);
  // No arc gets a line when the names cannot be told apart, not even a blank one.
  if (!ConditionNamesReadable(names)) return;
  for (int a = 0; a < 4; ++a) {
    const AnswerCell cell{5, a, -1};
    if (!x.IsWrong(cell)) continue;
    const int t = kArcTransition[a];
    const std::string& text = x.entered.GraphArcs[a];
    // A blank arc never reaches the parser, so it is reported as ArcEmpty whatever the parser
    // would make of it.
    const std::optional<std::uint16_t> minterms = text.empty() ? std::nullopt : ArcMinterms(x, a);
    if (!minterms) {
      const DiagnosisKind kind =
          Unreadable(text, DiagnosisKind::ArcEmpty, DiagnosisKind::ArcUnreadable);
      lines.push_back(Found({kind, cell, t}, {cell}));
      continue;
    }
    Counterexample(x, kArcMismatch, cell, t, *minterms, {cell}, lines);
  }
}

void FormulaCounterexample(const Context& x, std::vector<Line>& lines) {
  const AnswerCell cell{7, -1, -1};
  if (!x.IsWrong(cell)) return;
  const std::optional<std::uint16_t> rows =
      x.entered.Formula.empty() ? std::nullopt : FormulaRows(x);
  if (!rows) {
    const DiagnosisKind kind = Unreadable(x.entered.Formula, DiagnosisKind::FormulaEmpty,
                                          DiagnosisKind::FormulaUnreadable);
    lines.push_back(Found({kind, cell}, {cell}));
    return;
  }
  // Only the first row with a wrong value is told. Row 5, for example, is combination 2 with Q =
  // 1.
  for (int r = 0; r < x.table.Rows(); ++r) {
    const NextState next = x.table.next[r];
    if (next == NextState::Forbidden) continue;
    const bool value = (*rows >> r) & 1;
    if (value == (next == NextState::One)) continue;
    DiagnosisFinding finding(DiagnosisKind::FormulaValue, cell);
    finding.combination = x.Combination(r >> 1);
    finding.state = r & 1;
    finding.entered = value;
    // The row is not forbidden and the formula's value there is wrong, so the right value is the
    // opposite one.
    finding.right = !value;
    lines.push_back(Found(std::move(finding), {cell}));
    return;
  }
}

bool Covered(const std::vector<Line>& lines, const AnswerCell& cell) {
  return LineAbout(lines, cell) != nullptr;
}

}  // namespace

// This switch and AllDiagnosisKinds both expand QUORVANE_DIAGNOSIS_KINDS, so a kind added to that
// list appears in both.
const char* DiagnosisTemplate(DiagnosisKind kind) {
  switch (kind) {
#define QUORVANE_DIAGNOSIS_CASE(name, text) \
  case DiagnosisKind::name:                 \
    return text;
    QUORVANE_DIAGNOSIS_KINDS(QUORVANE_DIAGNOSIS_CASE)
#undef QUORVANE_DIAGNOSIS_CASE
  }
  return "";
}

const std::vector<DiagnosisKind>& AllDiagnosisKinds() {
  static const std::vector<DiagnosisKind> kinds = {
#define QUORVANE_DIAGNOSIS_LIST(name, text) DiagnosisKind::name,
      QUORVANE_DIAGNOSIS_KINDS(QUORVANE_DIAGNOSIS_LIST)
#undef QUORVANE_DIAGNOSIS_LIST
  };
  return kinds;
}

std::string DiagnosisText(const DiagnosisFinding& finding) {
  auto digit = [](int level) { return level ? "1" : "0"; };
  return FillPlaceholders(
      DiagnosisTemplate(finding.kind), [&finding, &digit](std::string_view name, std::string& out) {
        // A transition outside 0..3 falls through the chain to `return false`, so kArrows is not
        // indexed with it.
        if (name == "transition" && finding.transition >= 0 && finding.transition < 4) {
          out += kArrows[finding.transition];
        } else if (name == "input") {
          // Names stay in the record's bytes up to this point and are converted here, as the
          // finished text is UTF-8.
          out += Cp1251ToUtf8(finding.input);
        } else if (name == "combination") {
          for (std::size_t i = 0; i < finding.combination.size(); ++i) {
            if (i) out += ", ";
            out += Cp1251ToUtf8(finding.combination[i].name) + " = " +
                   digit(finding.combination[i].level);
          }
        } else if (name == "state") {
          out += digit(finding.state);
        } else if (name == "entered") {
          out += digit(finding.entered);
        } else if (name == "right") {
          out += digit(finding.right);
        } else {
          return false;
        }
        return true;
      });
}

std::vector<DiagnosisLine> DiagnoseStage(const TriggerRecord& reference, int k,
                                         const EnteredAnswers& entered,
                                         const StageJudgement& judgement, int limit) {
  std::vector<Line> lines;
  if (k < 1 || k > 7 || reference.InputCount < 1 || reference.InputCount > 3) return lines;
  bool anyEntered = false;
  // A stage whose judged cells are all blank gets no lines; a blank among other entries can still
  // be reported as empty.
  for (const CellVerdict& c : judgement.cells) anyEntered |= !EnteredText(entered, c.cell).empty();
  if (!anyEntered || judgement.cells.empty()) return lines;
  // ReadFullTable would throw on these issues, so testing first turns them into an empty result.
  if (!FullTableIssues(reference).empty()) return lines;
  const TransitionTable table = ReadFullTable(reference);
  Context x{reference, table, entered, judgement, {}, reference.InputCount};
  x.names = InputNamesOf(reference);

  lines = TypicalMistakes(x, k);
  // A cell a typical line explains gets no counterexample of its own.
  std::vector<Line> counterexamples;
  if (k == 4) MatrixCounterexamples(x, counterexamples);
  if (k == 5) ArcCounterexamples(x, counterexamples);
  if (k == 7) FormulaCounterexample(x, counterexamples);
  for (Line& line : counterexamples) {
    // A counterexample stays if even one of its cells has no line yet. Those kept earlier in this
    // loop count as lines too.
    const bool covered = std::all_of(line.cells.begin(), line.cells.end(),
                                     [&lines](const AnswerCell& c) { return Covered(lines, c); });
    if (!covered) lines.push_back(std::move(line));
  }
  // Typical mistakes stand first and so survive the cut longest. A limit of 0 or less leaves no
  // lines.
  if (int(lines.size()) > limit) lines.resize(std::size_t(std::max(limit, 0)));
  for (Line& line : lines) line.text = DiagnosisText(line.finding);
  return lines;
}

std::vector<DiagnosisLine> DiagnoseEnteredWorksheet(const TriggerRecord& head,
                                                    const EnteredAnswers& entered) {
  // Works on a copy, so the caller's record keeps its own answers.
  TriggerRecord reference = head;
  // The order matters: the entered full table goes in first, is checked, and then serves as the
  // source of the derived answers that overwrite the other entries in use.
  StoreEnteredAnswers(entered, reference.Answers);
  if (!FullTableIssues(reference).empty()) return {};
  StoreDerived(DeriveWorksheet(ReadFullTable(reference), InputNamesOf(reference)), reference);
  std::vector<DiagnosisLine> lines;
  // Stage 1 is left out because the reference is built from it and it would only be compared with
  // itself.
  for (int k = 2; k <= 7; ++k) {
    std::vector<DiagnosisLine> stage =
        DiagnoseStage(reference, k, entered, JudgeStage(reference, k, entered));
    lines.insert(lines.end(), stage.begin(), stage.end());
  }
  return lines;
}

// The pointer leads into `lines` and holds only until that vector changes; it is null when no line
// lists the cell.
const DiagnosisLine* LineAbout(const std::vector<DiagnosisLine>& lines, const AnswerCell& cell) {
  for (const DiagnosisLine& line : lines)
    if (std::find(line.cells.begin(), line.cells.end(), cell) != line.cells.end()) return &line;
  return nullptr;
}

std::string CutLine(std::string_view text, int maxChars) {
  // Byte offsets where each character starts.
  std::vector<std::size_t> starts;
  // In UTF-8 a byte of the form 10xxxxxx continues a character, so each other byte starts one.
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (int(starts.size()) <= maxChars) return std::string(text);
  // One place is kept for the ellipsis: six characters with maxChars 5 become four and the
  // ellipsis.
  const int kept = std::max(maxChars - 1, 0);
  return std::string(text.substr(0, starts[std::size_t(kept)])) + "…";
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string shown(bytes);
  // Control bytes become spaces, so a line break in a name cannot split the text. This comes
  // before the conversion, while each character is still one byte.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return Cp1251AsUtf8(shown);
}

}  // namespace quorvane
