/*
 * Works out each later answer of a worksheet from its full transition table, then compares a
 * stored worksheet with the result. FullTableIssues vets the table first, ReadFullTable turns it
 * into a TransitionTable, and DeriveWorksheet spells the answers from that; CheckWorksheet runs
 * this chain and collects CheckIssue values in stage order. Matrix rows and conditions are judged
 * by what they evaluate to and by spelling only afterwards, while the other cells are compared as
 * bytes. Combination numbers tie the stages together: input 1 is the highest digit, and Q, where
 * present, is the lowest. FormatIssue puts a finding into words and plays no part in the checking.
 */
#include "exercise/workbench.h"

#include <algorithm>
#include <bit>

#include "exercise/dimensions.h"
#include "exercise/input_filters.h"
#include "exercise/stage_model.h"
#include "exercise/workbench_expr.h"
#include "exercise/workbench_sop.h"

namespace quorvane {

namespace {

// Indexed by AnswerCell::stage, so the order must follow the stage numbers used below: 0 for the
// head, 1 for the full table, up to 7 for the formula.
constexpr const char* kStageNames[8] = {"head",   "full table", "reduced table", "alphabet",
                                        "matrix", "graph",      "Karnaugh map",  "formula"};
// Must stay in step with kArcTransition: arc 0 there is transition 1, which is 0->1, and arc 3 is
// transition 2, which is 1->0.
constexpr const char* kGraphArcNames[4] = {"arc 0->1", "arc 1->1", "arc 0->0", "arc 1->0"};
// Position 2 holds 3 and position 3 holds 2, so neighbouring rows or columns of the map differ in
// one digit.
constexpr int kGrayValue[4] = {0, 1, 3, 2};  // GrayLabels as numbers
// The worksheet draws "Тип: " and the name from x = 530 of a 592-pixel window.
constexpr std::size_t kNameRoom = 4;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Highest digit first, padded with zeros to the width: Binary(2, 3) gives "010", which puts input
// 1 on the left when the value is a combination number.
std::string Binary(int value, int width) {
  std::string digits;
  for (int b = width - 1; b >= 0; --b) digits += ((value >> b) & 1) ? '1' : '0';
  return digits;
}

const char* CellText(NextState state) {
  switch (state) {
    case NextState::Zero:
      return "0";
    case NextState::One:
      return "1";
    case NextState::Forbidden:
      return "X";
  }
  return "";
}

using Remark = CheckIssue::Remark;
using Severity = CheckIssue::Severity;

// The returned reference lets a caller fill in labels, detail or value afterwards. It points into
// the vector, so it must be used before another issue is added, since growth may move the
// elements.
CheckIssue& AddIssue(std::vector<CheckIssue>& issues, Severity severity, AnswerCell cell,
                     Remark remark, std::string_view stored = {}, std::string_view expected = {}) {
  CheckIssue issue;
  issue.severity = severity;
  issue.cell = cell;
  issue.remark = remark;
  issue.stored = stored;
  issue.expected = expected;
  issues.push_back(std::move(issue));
  return issues.back();
}

CheckIssue& AddError(std::vector<CheckIssue>& issues, AnswerCell cell, Remark remark,
                     std::string_view stored = {}, std::string_view expected = {}) {
  return AddIssue(issues, Severity::Error, cell, remark, stored, expected);
}

// Cells compared as the program compares them, byte for byte.
void CompareCell(std::vector<CheckIssue>& issues, AnswerCell cell, std::vector<std::string> labels,
                 std::string_view stored, std::string_view expected) {
  if (stored != expected) AddError(issues, cell, Remark::Differs, stored, expected).labels = labels;
}

// The minimal sums of every function of up to three b-variables.
struct SmallFunction {
  Sop sop;
  int literals = 0;
  int negations = 0;
};

// Bit p of `table` is the function's value at point p, so for k = 2 the table 8 is true at point 3
// only. k must be 1 to 3, and the entry at k = 0 stays empty. The cache is filled once, on the
// first call, and the references handed out stay valid because it is static.
const SmallFunction& SmallMinimal(int k, int table) {
  static const auto cache = [] {
    std::array<std::vector<SmallFunction>, 4> functions;
    for (int k = 1; k <= 3; ++k) {
      // k variables have 2^k points and so 2^(2^k) functions: 4, 16 and 256. Pushing them in the
      // order of tt makes the table number the index into the vector.
      for (int tt = 0; tt < (1 << (1 << k)); ++tt) {
        SmallFunction f{MinimalSop(k, std::uint16_t(tt), 0)};
        f.literals = CostOf(f.sop).literals;
        // A variable is negated in a term when the term tests it (care bit set) but wants 0 (value
        // bit clear). With care 3 and value 1, one bit is left and one negation is counted.
        for (const Term& t : f.sop) f.negations += std::popcount(std::uint8_t(t.care & ~t.value));
        functions[k].push_back(std::move(f));
      }
    }
    return functions;
  }();
  return cache[k][table];
}

// Variables appear first in the order of their numbers, as the notation numbers them.
bool NumberedByFirstUse(const std::vector<std::string>& cells, int firstVariable, int count) {
  // With firstVariable 3 and count 2, cells that mention b3 and then b4 pass; cells that mention
  // b4 first fail at once, because 3 was expected.
  int expected = firstVariable;
  std::vector<int> seen;
  for (const std::string& cell : cells) {
    for (std::size_t i = 0; i < cell.size(); ++i) {
      if (cell[i] != 'b') continue;
      int number = 0;
      // Takes in all the digits of the number, so that b12 is not mistaken for b1.
      while (i + 1 < cell.size() && cell[i + 1] >= '0' && cell[i + 1] <= '9')
        number = number * 10 + (cell[++i] - '0');
      // A variable met before may come back anywhere; only its first appearance has to be in
      // order.
      if (std::find(seen.begin(), seen.end(), number) != seen.end()) continue;
      if (number != expected) return false;
      seen.push_back(number);
      ++expected;
    }
  }
  // Also rejects cells that leave one of the `count` variables unused.
  return expected == firstVariable + count;
}

// The non-constant functions of k variables by the letters of their minimal sum.
const std::vector<int>& FunctionsWithLetters(int k, int letters) {
  // The index runs from 0 to 12 letters. Twelve is the most a minimal sum of three variables
  // needs, reached by parity with four terms of three letters.
  static const auto lists = [] {
    std::array<std::array<std::vector<int>, 13>, 4> byLetters;
    for (int k = 1; k <= 3; ++k) {
      const int last = (1 << (1 << k)) - 1;
      // Leaves out table 0 and the all-ones table. A free input takes both values among the wanted
      // combinations, so a constant could not serve it.
      for (int tt = 1; tt < last; ++tt) byLetters[k][SmallMinimal(k, tt).literals].push_back(tt);
    }
    return byLetters;
  }();
  return lists[k][letters];
}

// The free inputs' functions of the k variables, tried in order of their
// total letters; the first total with a row that yields exactly the
// transition's combinations wins, and among its rows the simplest.
class MatrixSearch {
 public:
  // `members` must not be empty, as Consider reads the fixed inputs from its first element. `k`
  // must give at least as many points as there are members, or no row can yield them all.
  MatrixSearch(int inputCount, std::vector<int> members, std::vector<int> freeInputs, int k,
               int firstVariable)
      : m_n(inputCount),
        m_members(std::move(members)),
        m_free(std::move(freeInputs)),
        m_k(k),
        m_first(firstVariable),
        m_tables(m_free.size()) {
    // The wanted combinations as a bit set, so that a candidate row can be compared in one step:
    // members 1 and 2 give binary 110.
    for (int c : m_members) m_wanted |= 1u << c;
    for (int j = 0; j < k; ++j) m_names.push_back("b" + std::to_string(firstVariable + j));
  }

  std::vector<std::string> Run() {
    // A non-constant function needs at least one letter and at most twelve, which bounds the total
    // by the number of free inputs on one side and twelve times that on the other.
    const int most = 12 * int(m_free.size());
    // A whole total is searched before the loop stops, since a later row with the same total may
    // be simpler. A total whose matching rows all break the numbering order leaves m_bestKey
    // empty, and the search moves on to more letters.
    for (int total = int(m_free.size()); total <= most && m_bestKey.empty(); ++total)
      Choose(0, total);
    // The fallback is the first row that yielded the right combinations, returned only when no
    // such row met the numbering order.
    return m_best.empty() ? m_fallback : m_best;
  }

 private:
  // Picks a function for free input f and recurses for the rest. m_tables is overwritten in place,
  // so it is a complete row only when Consider is called.
  void Choose(std::size_t f, int lettersLeft) {
    const int inputsLeft = int(m_free.size() - f);
    if (inputsLeft == 0) {
      // A row that leaves letters unspent belongs to a smaller total, which was searched earlier.
      if (lettersLeft == 0) Consider();
      return;
    }
    // Holds back one letter for each input still to come: with 4 letters left and 3 inputs to
    // fill, this one may take at most 2.
    for (int letters = 1; letters <= std::min(12, lettersLeft - (inputsLeft - 1)); ++letters) {
      for (int table : FunctionsWithLetters(m_k, letters)) {
        m_tables[f] = table;
        Choose(f + 1, lettersLeft - letters);
      }
    }
  }

  void Consider() {
    // The fixed inputs have the same digit in all the members, so any member supplies them; the
    // free inputs' digits are then cleared to be filled in per point.
    int fixedPart = m_members[0];
    for (int input : m_free) fixedPart &= ~(1 << (m_n - 1 - input));
    std::uint32_t yields = 0;
    // Tries each assignment p of the b-variables and records the combination it produces. For two
    // inputs and members 01 and 10, the tables {2, 1} give 01 at p = 0 and 10 at p = 1, so
    // `yields` becomes binary 110 and matches.
    for (int p = 0; p < (1 << m_k); ++p) {
      int c = fixedPart;
      for (std::size_t f = 0; f < m_free.size(); ++f)
        if ((m_tables[f] >> p) & 1) c |= 1 << (m_n - 1 - m_free[f]);
      yields |= 1u << c;
    }
    // Equality rejects a surplus combination as well as a missing one. Two points may give the
    // same combination, which is how three members fit on four points.
    if (yields != m_wanted) return;

    // The key ranks rows by the letters of each input in turn, then by total negations, then by
    // the negations of each input. In the example of members 01 and 10, tables {2, 1} give
    // 1,1,1,0,1 and tables {1, 2} give 1,1,1,1,0, so the row with the plain first input wins.
    std::vector<int> key, negations(1, 0);
    for (int table : m_tables) {
      key.push_back(SmallMinimal(m_k, table).literals);
      negations[0] += SmallMinimal(m_k, table).negations;
      negations.push_back(SmallMinimal(m_k, table).negations);
    }
    key.insert(key.end(), negations.begin(), negations.end());
    // Only a strictly worse key is dropped here; an equal one goes on to the comparison of
    // spellings below.
    if (!m_bestKey.empty() && key > m_bestKey) return;
    std::vector<std::string> cells;
    for (int table : m_tables) cells.push_back(SpellSop(SmallMinimal(m_k, table).sop, m_names));
    // Must come before the numbering test, so that there is a row to return even when that test
    // turns down all the candidates.
    if (m_fallback.empty()) m_fallback = cells;
    if (!NumberedByFirstUse(cells, m_first, m_k)) return;
    // Worse keys are already gone, so the last comparison decides between equal keys only. It
    // makes the result independent of the order in which tables are tried.
    if (m_bestKey.empty() || key < m_bestKey || cells < m_best) {
      m_bestKey = std::move(key);
      m_best = std::move(cells);
    }
  }

  int m_n;
  std::vector<int> m_members;
  std::vector<int> m_free;
  int m_k;
  int m_first;
  std::uint32_t m_wanted = 0;
  std::vector<std::string> m_names;
  std::vector<int> m_tables;
  std::vector<int> m_bestKey;
  std::vector<std::string> m_best, m_fallback;
};

// The condition's spelling; a condition that always holds has no typeable
// minimal form (the fields take no digits), so it is written AvnA.
std::string SpellCondition(const Sop& sop, const std::vector<std::string>& names) {
  // A single term that tests no variable is true everywhere. With the first name C the result is
  // CvnC.
  if (sop.size() == 1 && sop[0].care == 0) return names[0] + "vn" + names[0];
  return SpellSop(sop, names);
}

// Prices the constant as the two terms of one letter that SpellCondition writes. Without this, the
// derived answer itself would count as larger than the minimum and draw a NotMinimal warning.
SopCost TypeableCost(const Sop& sop) {
  if (sop.size() == 1 && sop[0].care == 0) return {2, 2};
  return CostOf(sop);
}

// Q goes last because it is the lowest digit of a full-table row index; minterm numbers read with
// these names then equal row numbers.
std::vector<std::string> WithState(std::vector<std::string> names) {
  names.push_back("Q");
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name;
  return text;
}

std::string InputLabel(const std::vector<std::string>& names, int i) {
  return names[i].empty() ? "input " + std::to_string(i + 1) : names[i];
}

// The two views do not own their text, so the record and the derived sheet behind them must
// outlive the check.
struct ConditionCheck {
  AnswerCell cell;
  std::string_view stored;
  std::string_view expected;
  Sop minimal;
  std::vector<std::string> names;  // variable j
  // Bit m is the wanted value at combination m, with variable 0 as the highest digit.
  std::uint16_t on;
  // Combinations whose bit is clear may take either value without being reported.
  std::uint16_t care;
  FilterResult (*filter)(std::string_view, int);
  bool termsAsSet;  // the formula is compared as a set of terms
};

// Read by meaning as the judge reads an entry, against the full table.
void CheckCondition(std::vector<CheckIssue>& issues, const ConditionCheck& c) {
  // The tests run from the most basic to the finest and at most one issue is added: typeable,
  // parsable, right in value, then plain, minimal and spelled as derived. The later ones rely on a
  // reading that the earlier ones have established.
  if (!TypedAs(c.filter, c.stored)) {
    AddError(issues, c.cell, Remark::Untypeable, c.stored, c.expected).detail =
        c.filter(c.stored, int(c.stored.size())).text;
    return;
  }
  const ConditionReading reading =
      ReadCondition(c.termsAsSet ? FormulaAsRead(c.stored) : std::string(c.stored), c.names);
  if (!reading.minterms) {
    AddError(issues, c.cell, Remark::Unparsable, c.stored, c.expected).detail = reading.error;
    return;
  }
  const int varCount = int(c.names.size());
  // XOR leaves the combinations where the stored answer and the table disagree, and the mask drops
  // those that do not matter. If the answer reads as binary 0110 and the table wants 0010, bit 2
  // remains and is reported as combination 10 with value 1.
  const std::uint16_t wrong = std::uint16_t((*reading.minterms ^ c.on) & c.care);
  if (wrong) {
    const int m = std::countr_zero(wrong);
    CheckIssue& issue = AddError(issues, c.cell, Remark::WrongValue, c.stored, c.expected);
    issue.detail = Joined(c.names) + " = " + Binary(m, varCount);
    issue.value = (*reading.minterms >> m) & 1;
    return;
  }
  const SopCost least = TypeableCost(c.minimal);
  // The meaning is right by now, so a missing size is a matter of form and gives a warning only.
  if (!reading.size) {
    AddIssue(issues, Severity::Warning, c.cell, Remark::NotPlainSop, c.stored, c.expected);
    return;
  }
  const SopCost cost{reading.size->first, reading.size->second};
  if (cost > least) {
    CheckIssue& issue =
        AddIssue(issues, Severity::Warning, c.cell, Remark::NotMinimal, c.stored, c.expected);
    issue.storedSize = *reading.size;
    issue.leastSize = {least.terms, least.literals};
  } else if (c.termsAsSet ? !SameTermSet(c.stored, c.expected) : c.stored != c.expected) {
    AddIssue(issues, Severity::Warning, c.cell, Remark::OtherSpelling, c.stored, c.expected);
  }
}

// Two names C and T with bits 0 and 3 set give "CT = 00, 11". An empty set gives "nothing",
// without the names.
std::string CombinationList(std::uint8_t combinations, const std::vector<std::string>& names) {
  const int n = int(names.size());
  std::string text = Joined(names) + " =";
  bool any = false;
  for (int c = 0; c < (1 << n); ++c) {
    if (!((combinations >> c) & 1)) continue;
    text += (any ? ", " : " ") + Binary(c, n);
    any = true;
  }
  return any ? text : "nothing";
}

// The ", " between cells is also what IssueText splits at when it quotes the cells of a matrix row
// one by one.
std::string RowText(const std::string (&cells)[3], int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? ", " : "") + cells[i];
  return text;
}

void CheckMatrix(std::vector<CheckIssue>& issues, const TriggerRecord& record,
                 const TransitionTable& table, const EnteredAnswers& derived,
                 const std::vector<std::string>& names) {
  // A row is judged as a whole, because its inputs share b-variables and one cell has no meaning
  // alone. Reading therefore starts only when each cell of the row can be typed.
  const int n = table.inputCount;
  for (int t = 0; t < 4; ++t) {
    const std::uint8_t wanted = table.Combinations(t);
    // Matrix cells are addressed input first and transition second, the reverse of the alphabet's
    // cells.
    auto add = [&](int i, Remark remark) -> CheckIssue& {
      CheckIssue& issue = AddError(issues, {4, i, t}, remark, record.Answers.Matrix[i][t].View(),
                                   derived.Matrix[i][t]);
      issue.labels = {InputLabel(names, i)};
      return issue;
    };
    std::array<std::string_view, 3> cells{};
    std::string storedCells[3], derivedCells[3];
    for (int i = 0; i < n; ++i) derivedCells[i] = derived.Matrix[i][t];
    bool readable = true;
    for (int i = 0; i < n; ++i) {
      cells[i] = record.Answers.Matrix[i][t].View();
      storedCells[i] = std::string(cells[i]);
      // A transition that no combination makes has an empty derived row, so anything stored there
      // is reported as differing. Clearing `readable` then skips the evaluation.
      if (wanted == 0) {
        if (cells[i] != derived.Matrix[i][t]) add(i, Remark::Differs);
        readable = false;
      } else if (!TypedAs(editchange2, cells[i])) {
        // The detail stays empty here, which makes IssueText leave out what the field would turn
        // the text into.
        add(i, Remark::Untypeable);
        readable = false;
      }
    }
    if (!readable) continue;
    const MatrixRowReading reading = ReadMatrixRow(n, cells);
    if (!reading.yields) {
      bool any = false;
      for (int i = 0; i < n; ++i) {
        if (reading.cellErrors[i].empty()) continue;
        add(i, Remark::Unparsable).detail = reading.cellErrors[i];
        any = true;
      }
      // No cell is at fault by itself, so the row failed on its number of variables. One issue
      // with input -1 stands for the whole row.
      if (!any)
        AddError(issues, {4, -1, t}, Remark::TooManyVariables, RowText(storedCells, n),
                 RowText(derivedCells, n))
            .value = reading.variables;
      continue;
    }
    bool spelledAsDerived = true;
    for (int i = 0; i < n; ++i) spelledAsDerived &= cells[i] == derived.Matrix[i][t];
    // Compares what the row produces, so another choice or numbering of variables passes as right
    // and earns at most a spelling warning.
    if (*reading.yields != wanted) {
      for (int i = 0; i < n; ++i) {
        // A cell that agrees with the derived row is not blamed, though the fault lies in the
        // combination of cells.
        if (cells[i] == derived.Matrix[i][t]) continue;
        CheckIssue& issue = add(i, Remark::RowYieldsOthers);
        issue.detail = CombinationList(*reading.yields, names);
        issue.detail2 = CombinationList(wanted, names);
      }
    } else if (!spelledAsDerived) {
      AddIssue(issues, Severity::Warning, {4, -1, t}, Remark::OtherSpelling,
               RowText(storedCells, n), RowText(derivedCells, n));
    }
  }
}

void CheckHead(std::vector<CheckIssue>& issues, const TriggerRecord& record,
               const std::vector<std::string>& names, const CheckOptions& options) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The name itself has to be taken out, or it would clash with itself. Two inputs with the same
    // name are both reported, since each still sees the other.
    std::vector<std::string> others = names;
    others.erase(others.begin() + long(i));
    const std::string problem = InputNameProblem(names[i], others);
    if (!problem.empty())
      AddError(issues, {0, kHeadInputName, int(i)}, Remark::InputNameUntypeable, names[i]).detail =
          problem;
  }
  // An unset option means the folder's group is unknown, and the comparison is skipped.
  if (options.synchronousFolder) {
    const int expected = *options.synchronousFolder ? 1 : 0;
    if (record.IsSynchronous != expected)
      AddError(issues, {0, kHeadGroup, -1}, Remark::GroupDiffers,
               std::to_string(record.IsSynchronous), std::to_string(expected));
  }
  if (record.Name.length == 0)
    AddIssue(issues, Severity::Warning, {0, kHeadName, -1}, Remark::NameEmpty);
  else if (record.Name.length > kNameRoom)
    AddIssue(issues, Severity::Warning, {0, kHeadName, -1}, Remark::NameTooLong, record.Name.View())
        .value = int(kNameRoom);
}

}  // namespace

std::uint8_t TransitionTable::Combinations(int t) const {
  // The two bits of t are the state before and after: t = 2 is binary 10, so Q is 1 and the next
  // state must be 0. With one input and next states 0, 1, 1, 0, transition 1 looks at rows 0 and
  // 2, finds a 1 in row 2 and returns binary 10.
  const NextState wanted = (t & 1) ? NextState::One : NextState::Zero;
  const int q = t >> 1;
  std::uint8_t combinations = 0;
  for (int c = 0; c < (1 << inputCount); ++c)
    if (next[(c << 1) | q] == wanted) combinations |= std::uint8_t(1u << c);
  return combinations;
}

std::string IssuePlace(const CheckIssue& issue) {
  const AnswerCell& c = issue.cell;
  // Keeps an out-of-range stage from indexing past kStageNames.
  const int stage = std::clamp(c.stage, 0, 7);
  // A missing label becomes an empty string, so an issue built without labels can still be
  // formatted.
  auto label = [&issue](std::size_t k) {
    return k < issue.labels.size() ? issue.labels[k] : std::string();
  };
  auto transition = [](int t) {
    return std::string("transition ") + (t >= 0 && t < 4 ? kTransitionNames[t] : "?");
  };
  std::string cell;
  switch (stage) {
    case 0:
      cell = c.first == kHeadName        ? "name"
             : c.first == kHeadGroup     ? "group"
             : c.first == kHeadInputName ? "input " + std::to_string(c.second + 1)
                                         : "input count";
      break;
    case 1:
      // The forbidden-state issue carries only the first row of its pair, and the second is the
      // one after it. Row numbers are shown counting from 1.
      cell = issue.remark == Remark::ForbiddenInOneState
                 ? "rows " + std::to_string(c.first + 1) + " and " + std::to_string(c.first + 2)
                 : "row " + std::to_string(c.first + 1);
      cell += " (" + label(0) + ")";
      break;
    case 2:
      cell = "row " + std::to_string(c.first + 1) + " (" + label(0) + ")";
      break;
    case 3:
      cell = transition(c.first) + ", input " + label(0);
      break;
    case 4:
      cell = transition(c.second);
      if (c.first >= 0) cell += ", input " + label(0);
      break;
    case 5:
      cell = c.first >= 0 && c.first < 4 ? kGraphArcNames[c.first] : "arc";
      break;
    case 6:
      cell = "column " + std::to_string(c.first + 1) + " (" + label(0) + "), row " +
             std::to_string(c.second + 1) + " (" + label(1) + ")";
      break;
    default:
      break;
  }
  // The formula has no cell inside its stage, so its place is the stage name alone.
  return cell.empty() ? kStageNames[stage] : std::string(kStageNames[stage]) + ", " + cell;
}

std::string IssueText(const CheckIssue& issue) {
  const std::string mismatch =
      "stored " + Quoted(issue.stored) + ", expected " + Quoted(issue.expected);
  switch (issue.remark) {
    case Remark::Differs:
      return mismatch;
    case Remark::NotAnOption:
      return "stored " + Quoted(issue.stored) + ", expected one of \"0\", \"1\", \"X\"";
    case Remark::ForbiddenInOneState:
      return "\"X\" in one state only: the reduced table has no answer for a combination "
             "forbidden in one state, so mark it in both or in neither";
    case Remark::InputCountOutOfRange:
      return "stored " + issue.stored + ", expected 1, 2 or 3";
    case Remark::Untypeable:
      return mismatch +
             (issue.detail.empty() && issue.cell.stage == 4
                  ? " (it cannot be typed)"
                  : " (it cannot be typed: the field turns it into " + Quoted(issue.detail) + ")");
    case Remark::Unparsable:
      return mismatch + " (it does not parse: " + issue.detail + ")";
    case Remark::WrongValue:
      // The table's value is the opposite of the stored one: this remark is raised only where the
      // two differ, and forbidden rows were masked out before.
      return mismatch + " (it is " + std::to_string(issue.value) + " at " + issue.detail +
             ", where the table gives " + std::to_string(1 - issue.value) + ")";
    case Remark::RowYieldsOthers:
      return mismatch + " (the row yields " + issue.detail + ", the transition needs " +
             issue.detail2 + ")";
    case Remark::TooManyVariables:
      return std::to_string(issue.value) + " variables, more than the " +
             std::to_string(kMaxRowVariables) + " that can be tried";
    case Remark::InputNameUntypeable:
      return Quoted(issue.stored) +
             " cannot be typed into the graph and formula fields: " + issue.detail;
    case Remark::GroupDiffers:
      return "stored IsSynchronous " + issue.stored + ", expected " + issue.expected +
             " (the file is in " + (issue.expected == "1" ? "SYNC" : "ASYNC") + ")";
    case Remark::NotPlainSop:
      return "right, but not a plain sum of products; the notation writes " +
             Quoted(issue.expected);
    case Remark::NotMinimal:
      return "right, but not minimal: " + std::to_string(issue.storedSize.first) + " terms, " +
             std::to_string(issue.storedSize.second) + " letters, where " + Quoted(issue.expected) +
             " has " + std::to_string(issue.leastSize.first) + " and " +
             std::to_string(issue.leastSize.second);
    case Remark::OtherSpelling: {
      // Outside the matrix `expected` is a single text and is quoted whole. A matrix row holds
      // several cells and is cut at ", ", so that "0, b1" is shown as two quoted cells.
      if (issue.cell.stage != 4) return "right, but the notation writes " + Quoted(issue.expected);
      std::string cells;
      for (std::string_view rest = issue.expected;;) {
        const std::size_t comma = rest.find(", ");
        cells += (cells.empty() ? "" : ", ") + Quoted(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 2);
      }
      return "right, but the notation writes " + cells;
    }
    case Remark::NameEmpty:
      return "empty: the chooser lists the trigger without a name";
    case Remark::NameTooLong:
      return Quoted(issue.stored) + " is longer than the " + std::to_string(issue.value) +
             " characters that fit beside the worksheet's heading";
  }
  return mismatch;
}

std::string FormatIssue(const CheckIssue& issue) {
  return (issue.severity == Severity::Warning ? "warning: " : "") + IssuePlace(issue) + ": " +
         IssueText(issue);
}

std::vector<CheckIssue> FullTableIssues(const TriggerRecord& record) {
  std::vector<CheckIssue> issues;
  const int n = record.InputCount;
  // Returns before touching the table, because the count determines how many rows are looked at.
  if (n < 1 || n > 3) {
    AddError(issues, {0, kHeadInputCount, -1}, Remark::InputCountOutOfRange, std::to_string(n));
    return issues;
  }
  const auto& cells = record.Answers.FullTable;
  const std::string names = Joined(InputNamesOf(record));
  for (int r = 0; r < FullTableRows(n); ++r) {
    const std::string_view text = cells[r].View();
    if (text != "0" && text != "1" && text != "X")
      AddError(issues, {1, r, -1}, Remark::NotAnOption, text).labels = {
          names + "Q = " + FullTableRowLabel(n, r + 1)};
  }
  // Rows r and r + 1 share the inputs and differ in Q. A pair with "X" in just one of them is
  // refused, which lets DeriveWorksheet look at the first row alone to recognise a forbidden
  // combination.
  for (int r = 0; r < FullTableRows(n); r += 2) {
    if ((cells[r].View() == "X") != (cells[r + 1].View() == "X"))
      AddError(issues, {1, r, -1}, Remark::ForbiddenInOneState).labels = {
          names + " = " + ReducedTableRowLabel(n, r / 2 + 1)};
  }
  return issues;
}

TransitionTable ReadFullTable(const TriggerRecord& record) {
  const std::vector<CheckIssue> issues = FullTableIssues(record);
  // After this check each cell in use is "0", "1" or "X", so the last branch below can take
  // whatever remains as forbidden.
  if (!issues.empty()) throw WorkbenchError(FormatIssue(issues.front()));
  TransitionTable table;
  table.inputCount = record.InputCount;
  for (int r = 0; r < table.Rows(); ++r) {
    const std::string_view text = record.Answers.FullTable[r].View();
    table.next[r] = text == "0"   ? NextState::Zero
                    : text == "1" ? NextState::One
                                  : NextState::Forbidden;
  }
  return table;
}

// With three inputs and combinations 010 and 011, inputs 1 and 2 are fixed at "0" and "1", input 3
// is free and one variable is enough. Starting from variable 1, the third cell becomes b1.
MatrixRow DeriveMatrixRow(int inputCount, std::uint8_t combinations, int firstVariable) {
  MatrixRow row;
  std::vector<int> members;
  for (int c = 0; c < (1 << inputCount); ++c)
    if ((combinations >> c) & 1) members.push_back(c);
  if (members.empty()) return row;
  std::vector<int> freeInputs;
  for (int i = 0; i < inputCount; ++i) {
    const int bit = 1 << (inputCount - 1 - i);
    const bool someOne =
        std::any_of(members.begin(), members.end(), [&](int c) { return c & bit; });
    const bool someZero =
        std::any_of(members.begin(), members.end(), [&](int c) { return !(c & bit); });
    if (someOne && someZero)
      freeInputs.push_back(i);
    else
      row.cells[i] = someOne ? "1" : "0";
  }
  while ((1 << row.variables) < int(members.size())) ++row.variables;
  // A single combination fixes all the inputs, so nothing is left to search. Otherwise `variables`
  // is the smallest number with 2^variables at least the member count: three members need two.
  if (row.variables == 0) return row;
  const std::vector<std::string> cells =
      MatrixSearch(inputCount, members, freeInputs, row.variables, firstVariable).Run();
  // The search returns its cells in the order of freeInputs, so each has to be put back at its
  // input's own position.
  for (std::size_t f = 0; f < freeInputs.size(); ++f) row.cells[freeInputs[f]] = cells[f];
  return row;
}

// The table must have forbidden rows in pairs, as ReadFullTable ensures, and inputNames needs a
// name for each input.
EnteredAnswers DeriveWorksheet(const TransitionTable& table,
                               const std::vector<std::string>& inputNames) {
  const int n = table.inputCount;
  EnteredAnswers sheet;
  std::uint16_t on = 0, forbidden = 0;
  for (int r = 0; r < table.Rows(); ++r) {
    sheet.FullTable[r] = CellText(table.next[r]);
    if (table.next[r] == NextState::One) on |= std::uint16_t(1u << r);
    if (table.next[r] == NextState::Forbidden) forbidden |= std::uint16_t(1u << r);
  }
  for (int j = 0; j < (1 << n); ++j) {
    // For equal next states the cell is that constant. If they differ, 0 then 1 means the state is
    // kept, written "Q(t)", and 1 then 0 means it is inverted, written "nQ(t)".
    const NextState q0 = table.next[2 * j], q1 = table.next[2 * j + 1];
    if (q0 == NextState::Forbidden)
      sheet.ReducedTable[j] = "X";
    else if (q0 == q1)
      sheet.ReducedTable[j] = CellText(q0);
    else
      sheet.ReducedTable[j] = q1 == NextState::One ? "Q(t)" : "nQ(t)";
  }
  // Numbering runs on through the four transitions: if the first uses b1 and b2, the next one that
  // needs a variable starts at b3.
  int nextVariable = 1;
  for (int t = 0; t < 4; ++t) {
    const std::uint8_t combinations = table.Combinations(t);
    for (int c = 0; c < (1 << n); ++c) {
      if (!((combinations >> c) & 1)) continue;
      // Each input's cell gathers one digit per combination, in rising order. Combinations 01 and
      // 10 give "01" for input 1 and "10" for input 2.
      for (int i = 0; i < n; ++i) sheet.Alphabet[t][i] += ((c >> (n - 1 - i)) & 1) ? '1' : '0';
    }
    const MatrixRow row = DeriveMatrixRow(n, combinations, nextVariable);
    nextVariable += row.variables;
    for (int i = 0; i < n; ++i) sheet.Matrix[i][t] = row.cells[i];
  }
  // No don't-cares are passed here: a forbidden combination makes no transition, so the arc's
  // condition must be false for it. The formula below does use forbidden rows as don't-cares.
  for (int a = 0; a < 4; ++a)
    sheet.GraphArcs[a] =
        SpellCondition(MinimalSop(n, table.Combinations(kArcTransition[a]), 0), inputNames);
  // Karnaugh rows stand for inputs 1 (and 2); columns for input 3 (if any) and Q.
  const int columnBits = n == 3 ? 2 : 1;
  // The row's inputs form the high digits of the table index and the column the low ones. With
  // three inputs, row 2 and column 1 give 3 * 4 + 1 = 13, which is inputs 110 with Q = 1.
  for (int c = 0; c < KarnaughColumns(n); ++c)
    for (int r = 0; r < KarnaughRows(n); ++r)
      sheet.Karnaugh[c][r] = CellText(table.next[(kGrayValue[r] << columnBits) | kGrayValue[c]]);
  sheet.Formula = SpellCondition(MinimalSop(n + 1, on, forbidden), WithState(inputNames));
  return sheet;
}

std::vector<std::string> InputNamesOf(const TriggerRecord& record) {
  std::vector<std::string> names;
  // The cap of 3 keeps the loop inside the name array even when the stored count is out of range.
  for (int i = 0; i < record.InputCount && i < 3; ++i) names.push_back(record.InputNames[i].Str());
  return names;
}

void StoreDerived(const EnteredAnswers& derived, TriggerRecord& record) {
  // The record's own InputCount decides which cells are written, so it has to equal the count that
  // `derived` was made for.
  const int n = record.InputCount;
  AnswerSheet& sheet = record.Answers;
  for (int r = 0; r < FullTableRows(n); ++r) sheet.FullTable[r].Assign(derived.FullTable[r]);
  for (int r = 0; r < ReducedTableRows(n); ++r)
    sheet.ReducedTable[r].Assign(derived.ReducedTable[r]);
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < n; ++i) {
      sheet.Alphabet[t][i].Assign(derived.Alphabet[t][i]);
      sheet.Matrix[i][t].Assign(derived.Matrix[i][t]);
    }
  }
  for (int a = 0; a < 4; ++a) sheet.GraphArcs[a].Assign(derived.GraphArcs[a]);
  for (int c = 0; c < KarnaughColumns(n); ++c)
    for (int r = 0; r < KarnaughRows(n); ++r) sheet.Karnaugh[c][r].Assign(derived.Karnaugh[c][r]);
  sheet.Formula.Assign(derived.Formula);
}

InputNameVerdict JudgeInputName(std::string_view name, const std::vector<std::string>& others) {
  if (name.empty()) return {InputNameFault::Empty, {}};
  // Comes before the letter tests, so a name with a small n is reported as not capital Latin and
  // not as a sign letter.
  if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
    return {InputNameFault::NotCapitalLatin, {}};
  if (name.find_first_of("NV") != std::string_view::npos) return {InputNameFault::SignLetter, {}};
  // Tested apart from the loop below, where Q is also among the names and would turn this into a
  // plain clash.
  if (name == "Q") return {InputNameFault::State, {}};
  // Names are written next to each other without a separator, so one must not begin another: A
  // clashes with AB, and QA with Q. Empty names are passed over because any text starts with an
  // empty one.
  for (const std::string& other : WithState(others))
    if (!other.empty() && (other.starts_with(name) || name.starts_with(other)))
      return {InputNameFault::Ambiguous, other};
  return {};
}

std::string InputNameProblem(std::string_view name, const std::vector<std::string>& others) {
  const InputNameVerdict verdict = JudgeInputName(name, others);
  switch (verdict.fault) {
    case InputNameFault::None:
      return "";
    case InputNameFault::Empty:
      return "it is empty";
    case InputNameFault::NotCapitalLatin:
      return "the fields keep Latin letters only, and in capitals";
    case InputNameFault::SignLetter:
      return "the fields turn N and V into the signs n and v";
    case InputNameFault::State:
      return "Q is the state";
    case InputNameFault::Ambiguous:
      return "it cannot be told apart from " + Quoted(verdict.clash);
  }
  return "";
}

std::vector<CheckIssue> CheckWorksheet(const TriggerRecord& record, const CheckOptions& options) {
  // The head and the full table are checked first. A bad count ends the check here, and a bad
  // table ends it after the head, as the other stages would have nothing to be compared with;
  // faults in the head alone do not stop it.
  std::vector<CheckIssue> issues = FullTableIssues(record);
  const int n = record.InputCount;
  if (n < 1 || n > 3) return issues;
  const std::vector<std::string> names = InputNamesOf(record);
  CheckHead(issues, record, names, options);
  if (std::any_of(issues.begin(), issues.end(),
                  [](const CheckIssue& i) { return i.cell.stage == 1; }))
    return issues;  // nothing to derive from

  const TransitionTable table = ReadFullTable(record);
  const EnteredAnswers derived = DeriveWorksheet(table, names);
  const AnswerSheet& stored = record.Answers;

  for (int r = 0; r < ReducedTableRows(n); ++r)
    CompareCell(issues, {2, r, -1}, {Joined(names) + " = " + ReducedTableRowLabel(n, r + 1)},
                stored.ReducedTable[r].View(), derived.ReducedTable[r]);
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < n; ++i)
      CompareCell(issues, {3, t, i}, {InputLabel(names, i)}, stored.Alphabet[t][i].View(),
                  derived.Alphabet[t][i]);
  CheckMatrix(issues, record, table, derived, names);

  // When the names cannot be told apart in a condition, it has no reading to evaluate. The arcs
  // are then compared as bytes and the formula as a set of terms.
  const bool readable = ConditionNamesReadable(WithState(names));
  for (int a = 0; a < 4; ++a) {
    if (!readable) {
      CompareCell(issues, {5, a, -1}, {}, stored.GraphArcs[a].View(), derived.GraphArcs[a]);
      continue;
    }
    const std::uint8_t on = table.Combinations(kArcTransition[a]);
    // Each of the 2^n combinations counts for an arc, so the care mask is full: 15 for two inputs.
    // A forbidden combination that satisfies the condition is thus an error here.
    CheckCondition(issues, {{5, a, -1},
                            stored.GraphArcs[a].View(),
                            derived.GraphArcs[a],
                            MinimalSop(n, on, 0),
                            names,
                            on,
                            std::uint16_t((1u << (1 << n)) - 1),
                            Edit1Change,
                            false});
  }

  for (int c = 0; c < KarnaughColumns(n); ++c)
    for (int r = 0; r < KarnaughRows(n); ++r)
      CompareCell(issues, {6, c, r},
                  {KarnaughColumnHeading(n, record) + " = " + KarnaughColumnLabel(n, c + 1),
                   KarnaughRowHeading(n, record) + " = " + KarnaughRowLabel(n, r + 1)},
                  stored.Karnaugh[c][r].View(), derived.Karnaugh[c][r]);

  // Forbidden rows are left out of `care`, so the stored formula may give either value there.
  std::uint16_t on = 0, care = 0;
  for (int r = 0; r < table.Rows(); ++r) {
    if (table.next[r] == NextState::One) on |= std::uint16_t(1u << r);
    if (table.next[r] != NextState::Forbidden) care |= std::uint16_t(1u << r);
  }
  if (!readable) {
    if (!SameTermSet(stored.Formula.View(), derived.Formula))
      AddError(issues, {7, -1, -1}, Remark::Differs, stored.Formula.View(), derived.Formula);
  } else {
    CheckCondition(issues, {{7, -1, -1},
                            stored.Formula.View(),
                            derived.Formula,
                            MinimalSop(n + 1, on, std::uint16_t(~care)),
                            WithState(names),
                            on,
                            care,
                            Edit5Change,
                            true});
  }
  return issues;
}

std::vector<CheckIssue> CheckEnteredWorksheet(const TriggerRecord& record,
                                              const EnteredAnswers& entered,
                                              const CheckOptions& options) {
  // Works on a copy, so the caller's record keeps its stored answers while the entered ones are
  // checked.
  TriggerRecord filled = record;
  StoreEnteredAnswers(entered, filled.Answers);
  return CheckWorksheet(filled, options);
}

}  // namespace quorvane
