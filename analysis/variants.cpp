/*
 * Enumerates the ways to give each data combination an action, keeps the tables that meet the
 * rules and fit the sheet, and sorts them into a pool. A lab's key is hashed with the kind into a
 * seed, the seed drives a shuffle of the pool's indices, and variant k is read through that
 * shuffle. The path from key to variant is deterministic, so a change to the rules, the sort, the
 * hashed bytes or the way draws are used up gives the same number another variant. VariantSet ties
 * these steps together, and the card functions put a table into words.
 */
#include "analysis/variants.h"

#include <sodium.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "analysis/notation.h"
#include "analysis/sum_of_products.h"

namespace quorvane {

namespace {

// What a data combination does to the state, as (Q(t+1) at Q = 0, at Q = 1).
enum Action : int { kReset, kHold, kInvert, kSet, kForbidden };

// The clock is no data input: SYNC with 3 inputs and ASYNC with 2 both have 2 data inputs and so 4
// combinations.
int DataInputs(const VariantKind& kind) {
  return kind.synchronous ? kind.inputCount - 1 : kind.inputCount;
}

// The full table of one choice of action per data combination.
TransitionTable TableOf(const VariantKind& kind, const std::vector<int>& actions) {
  TransitionTable table;
  table.inputCount = kind.inputCount;
  const int d = DataInputs(kind);
  const int clockRows = kind.synchronous ? (1 << d) : 0;  // C = 0: combinations 0..2^d-1
  // A row's index is the combination shifted left with the state as its lowest bit. These rows
  // keep q, which is how a synchronous trigger holds while C = 0.
  for (int c = 0; c < clockRows; ++c)
    for (int q = 0; q < 2; ++q) table.next[(c << 1) | q] = q ? NextState::One : NextState::Zero;
  for (int j = 0; j < (1 << d); ++j) {
    // The clock is the highest input bit, so adding clockRows sets C = 1: with d = 2, j = 2
    // becomes combination 6, rows 12 and 13.
    const int c = clockRows + j;
    for (int q = 0; q < 2; ++q) {
      // kForbidden falls to the default branch and keeps this value at both states, so a
      // combination is forbidden as a whole or not at all.
      NextState next = NextState::Forbidden;
      switch (actions[std::size_t(j)]) {
        case kReset:
          next = NextState::Zero;
          break;
        case kSet:
          next = NextState::One;
          break;
        case kHold:
          next = q ? NextState::One : NextState::Zero;
          break;
        case kInvert:
          next = q ? NextState::Zero : NextState::One;
          break;
        default:
          break;
      }
      table.next[(c << 1) | q] = next;
    }
  }
  return table;
}

// Rules (a) to (d): sets, resets, holds (asynchronous), every data input matters.
bool MeetsActionRules(const VariantKind& kind, const std::vector<int>& actions) {
  bool sets = false, resets = false, holds = false;
  for (int a : actions) {
    // Inverting counts as setting and resetting, since it takes 0 to 1 and 1 to 0.
    sets |= a == kSet || a == kInvert;
    resets |= a == kReset || a == kInvert;
    holds |= a == kHold;
  }
  // A synchronous kind needs no hold among its actions because its C = 0 rows hold already.
  if (!sets || !resets || (!kind.synchronous && !holds)) return false;
  const int d = DataInputs(kind);
  for (int i = 0; i < d; ++i) {
    // The first data input is the highest bit of j, and j ^ bit is the combination that differs in
    // input i alone.
    const int bit = 1 << (d - 1 - i);
    bool matters = false;
    for (int j = 0; j < (1 << d) && !matters; ++j) {
      const int a = actions[std::size_t(j)], b = actions[std::size_t(j ^ bit)];
      // A pair with a forbidden side proves nothing: the input must switch between two different
      // defined actions.
      matters = a != kForbidden && b != kForbidden && a != b;
    }
    if (!matters) return false;
  }
  return true;
}

// Rule (e): every derived cell in use short enough for its field.
bool FitsSheet(const EnteredAnswers& sheet, int n) {
  // Alphabet is indexed by transition first, Matrix by input first. A cell exactly as long as its
  // limit still fits.
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < n; ++i)
      if (sheet.Alphabet[t][i].size() > kAlphabetFieldChars ||
          sheet.Matrix[i][t].size() > kMatrixFieldChars)
        return false;
  for (const std::string& arc : sheet.GraphArcs)
    if (arc.size() > kArcFieldChars) return false;
  return sheet.Formula.size() <= kFormulaFieldChars;
}

// The arcs alone, as the derivation spells them: most candidates fail here,
// before the costlier four-variable formula is minimised.
bool ArcsFit(const TransitionTable& table, const std::vector<std::string>& names) {
  // The arcs depend on the inputs without the state and get no don't-cares (the 0). FitsSheet
  // measures the arcs again, so this test saves time and must not be stricter.
  for (int a = 0; a < 4; ++a)
    if (SpellCondition(MinimalSop(table.inputCount, table.Combinations(kArcTransition[a]), 0),
                       names)
            .size() > kArcFieldChars)
      return false;
  return true;
}

// The bytes of the seed's hash input.
std::string SeedInput(std::string_view key, const VariantKind& kind) {
  // The NULs mark where a part ends, so the key's last characters cannot run into the group's
  // name.
  std::string input(kVariantRulesVersion);
  input += '\0';
  input += key;
  input += '\0';
  input += GroupName(kind);
  input += '\0';
  input += std::to_string(kind.inputCount);
  return input;
}

std::string Hash(std::string_view input) {
  // sodium_init returns 1 when the library is already initialised, so repeated calls are fine and
  // a negative result alone is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
  // This length, 32 bytes, equals randombytes_SEEDBYTES, which VariantPermutation demands of a
  // seed.
  std::string out(crypto_generichash_BYTES, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                     reinterpret_cast<const unsigned char*>(input.data()), input.size(), nullptr,
                     0);
  return out;
}

// 32-bit words of the deterministic stream from the seed. A longer stream from
// the same seed begins with the same bytes, so running out only means making
// a longer one.
class DrawStream {
 public:
  // words must be above 0, because Next grows the stream by doubling and twice nothing is nothing.
  DrawStream(const std::string& seed, std::size_t words) : m_seed(seed) { Fill(words); }

  std::uint32_t Next() {
    // The words already drawn come back unchanged in the longer stream, so m_at still points at
    // the next unused one.
    if (m_at == m_words.size()) Fill(m_words.size() * 2);
    return m_words[m_at++];
  }
  // Uniform in 0..bound-1: words at or above the largest multiple of bound are drawn again.
  std::uint32_t Below(std::uint32_t bound) {
    const std::uint64_t range = std::uint64_t(1) << 32;
    // Taken in 64 bits because 2^32 itself does not fit in 32. For bound 3 the limit is
    // 4294967295, so one word value is redrawn; for a power of two the limit is 2^32 and none is.
    // A plain x % bound would favour the low results.
    const std::uint64_t limit = range - range % bound;
    for (;;) {
      const std::uint32_t x = Next();
      if (x < limit) return x % bound;
    }
  }

 private:
  void Fill(std::size_t words) {
    std::vector<unsigned char> bytes(words * 4);
    randombytes_buf_deterministic(bytes.data(), bytes.size(),
                                  reinterpret_cast<const unsigned char*>(m_seed.data()));
    m_words.resize(words);
    // Put together byte by byte, lowest first, so the words do not depend on the machine's byte
    // order.
    for (std::size_t w = 0; w < words; ++w)
      m_words[w] = std::uint32_t(bytes[4 * w]) | std::uint32_t(bytes[4 * w + 1]) << 8 |
                   std::uint32_t(bytes[4 * w + 2]) << 16 | std::uint32_t(bytes[4 * w + 3]) << 24;
  }

  // libsodium reads randombytes_SEEDBYTES bytes from here without being told the length, so the
  // size must be checked before a stream is made.
  std::string m_seed;
  std::vector<std::uint32_t> m_words;
  std::size_t m_at = 0;
};

}  // namespace

// A synchronous kind starts at 2 because the clock alone would leave no data input.
bool IsVariantKind(const VariantKind& kind) {
  return kind.synchronous ? kind.inputCount >= 2 && kind.inputCount <= 3
                          : kind.inputCount >= 1 && kind.inputCount <= 3;
}

const char* GroupName(const VariantKind& kind) { return kind.synchronous ? "SYNC" : "ASYNC"; }

std::string KindText(const VariantKind& kind) {
  return std::string(GroupName(kind)) + ", " + std::to_string(kind.inputCount) +
         (kind.inputCount == 1 ? " input" : " inputs");
}

std::vector<std::string> VariantInputNames(const VariantKind& kind) {
  static const char* const kSync[3] = {"C", "A", "B"};
  static const char* const kAsync[3] = {"A", "B", "D"};
  std::vector<std::string> names;
  // The kind may be unchecked here; the bound of 3 keeps a larger count inside the name arrays.
  for (int i = 0; i < kind.inputCount && i < 3; ++i)
    names.emplace_back(kind.synchronous ? kSync[i] : kAsync[i]);
  return names;
}

std::uint64_t TableOrderKey(const TransitionTable& table) {
  std::uint64_t key = 0;
  // The rows 0, 1, 1, 0 give 9 + 3 = 12. Even 16 rows stay below 3^16 = 43046721, so the key
  // cannot overflow.
  for (int r = 0; r < table.Rows(); ++r) key = key * 3 + std::uint64_t(table.next[r]);
  return key;
}

std::vector<TransitionTable> VariantPool(const VariantKind& kind) {
  std::vector<TransitionTable> pool;
  if (!IsVariantKind(kind)) return pool;
  const int d = DataInputs(kind);
  const int combinations = 1 << d;
  const std::vector<std::string> names = VariantInputNames(kind);
  // Every action per combination, as digits of a base-5 counter; at most one
  // combination forbidden, and only with two data inputs or more.
  std::vector<int> actions(std::size_t(combinations), 0);
  for (;;) {
    const auto forbidden = std::count(actions.begin(), actions.end(), int(kForbidden));
    if (forbidden == 0 || (forbidden == 1 && d >= 2)) {
      if (MeetsActionRules(kind, actions)) {
        const TransitionTable table = TableOf(kind, actions);
        if (ArcsFit(table, names) && FitsSheet(DeriveWorksheet(table, names), kind.inputCount))
          pool.push_back(table);
      }
    }
    // Adds one to the counter, lowest digit first: {4, 1} becomes {0, 2}. kForbidden must stay the
    // largest action, since it marks the digit that carries. A carry past the last digit means
    // every list has been tried; 8 combinations make 390625.
    std::size_t j = 0;
    while (j < actions.size() && actions[j] == kForbidden) actions[j++] = 0;
    if (j == actions.size()) break;
    ++actions[j];
  }
  // Different action lists give different tables and so different keys. There are no ties, and the
  // order cannot vary with the library's sort.
  std::sort(pool.begin(), pool.end(), [](const TransitionTable& a, const TransitionTable& b) {
    return TableOrderKey(a) < TableOrderKey(b);
  });
  return pool;
}

std::string VariantSeed(std::string_view key, const VariantKind& kind) {
  return Hash(SeedInput(key, kind));
}

namespace {

std::string Hex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // A plain char may be negative, and shifting it would then index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

}  // namespace

std::string VariantKeyId(std::string_view key, const VariantKind& kind) {
  // The view points into a temporary seed, which lives until Hex has built its own string.
  return Hex(std::string_view(VariantSeed(key, kind)).substr(0, 8));
}

std::string NewVariantKey() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
  // 8 random bytes become 16 hex digits, so the key holds no NUL that could blur the parts of
  // SeedInput.
  std::string bytes(8, '\0');
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes);
}

int PoolSize(const VariantKind& kind) {
  // Counting means building the whole pool, so the result is kept; an invalid kind is kept as 0.
  static std::map<std::pair<bool, int>, int> sizes;
  const auto at = std::pair(kind.synchronous, kind.inputCount);
  const auto found = sizes.find(at);
  if (found != sizes.end()) return found->second;
  return sizes[at] = int(VariantPool(kind).size());
}

std::vector<int> VariantPermutation(const std::string& seed, int poolSize) {
  if (seed.size() != randombytes_SEEDBYTES)
    throw std::invalid_argument("a variant seed is 32 bytes");
  // A negative size would turn into a huge unsigned one; it gives an empty permutation instead.
  std::vector<int> perm(std::size_t(std::max(poolSize, 0)));
  for (int i = 0; i < poolSize; ++i) perm[std::size_t(i)] = i;
  // The 16 spare words allow for redrawn values and keep the stream from starting empty.
  DrawStream stream(seed, perm.size() + 16);
  // Position i swaps with one of 0..i, itself included, which makes the orders equally likely.
  // Walking down and drawing in this sequence are part of the result.
  for (int i = poolSize - 1; i > 0; --i)
    std::swap(perm[std::size_t(i)], perm[stream.Below(std::uint32_t(i) + 1)]);
  return perm;
}

// m_perm is computed from m_key and m_pool, so the class must go on declaring it after them.
VariantSet::VariantSet(std::string key, const VariantKind& kind)
    : m_key(std::move(key)),
      m_kind(kind),
      m_pool(VariantPool(kind)),
      m_perm(VariantPermutation(VariantSeed(m_key, kind), int(m_pool.size()))) {
  // Table takes a remainder by the pool's size, which must therefore not be 0.
  if (m_pool.empty()) throw std::invalid_argument("no variants of " + KindText(kind));
}

const TransitionTable& VariantSet::Table(int k) const {
  if (k < 1) throw std::invalid_argument("variants are numbered from 1");
  // Numbers past the pool wrap round: with 100 members, variant 101 is variant 1 again.
  return m_pool[std::size_t(m_perm[std::size_t((k - 1) % PoolSize())])];
}

TriggerRecord VariantSet::Record(int k) const {
  TriggerRecord record{};
  // Name and path carry k itself, so two numbers that wrap to the same table still make different
  // records.
  record.Name.Assign(VariantName(k));
  record.FilePath.Assign(VariantStoredPath(m_kind, k));
  record.IsSynchronous = m_kind.synchronous ? 1 : 0;
  const std::vector<std::string> names = VariantInputNames(m_kind);
  for (std::size_t i = 0; i < names.size(); ++i) record.InputNames[i].Assign(names[i]);
  record.InputCount = std::uint8_t(m_kind.inputCount);
  StoreDerived(DeriveWorksheet(Table(k), names), record);
  return record;
}

std::string VariantName(int k) { return "\xC2" + std::to_string(k); }

std::string VariantStoredPath(const VariantKind& kind, int k) {
  return std::string(GroupName(kind)) + "\\" + std::to_string(k) + ".tgr";
}

std::vector<CardLine> TaskCardLines(const TransitionTable& table, const VariantKind& kind) {
  std::vector<CardLine> lines;
  const std::vector<std::string> names = VariantInputNames(kind);
  const int d = DataInputs(kind);
  const int first = kind.synchronous ? 1 : 0;
  const int clockRows = kind.synchronous ? (1 << d) : 0;
  for (int j = 0; j < (1 << d); ++j) {
    CardLine line;
    for (int i = 0; i < d; ++i) {
      if (i) line.inputs += ", ";
      line.inputs += names[std::size_t(first + i)] + " = " + (((j >> (d - 1 - i)) & 1) ? "1" : "0");
    }
    const int c = clockRows + j;
    const NextState q0 = table.next[c << 1], q1 = table.next[(c << 1) | 1];
    // TableOf forbids both states of a combination together, so the row for Q = 0 is enough to
    // tell.
    if (q0 == NextState::Forbidden)
      line.action = "запрещённая комбинация";
    else if (q0 == NextState::Zero && q1 == NextState::One)
      line.action = "Q(t+1) = Q(t) — хранение";
    else if (q0 == NextState::Zero && q1 == NextState::Zero)
      line.action = "Q(t+1) = 0 — установка 0";
    else if (q0 == NextState::One && q1 == NextState::One)
      line.action = "Q(t+1) = 1 — установка 1";
    else
      line.action = "Q(t+1) = nQ(t) — инверсия";
    lines.push_back(line);
  }
  return lines;
}

std::string TaskCardText(const TransitionTable& table, const VariantKind& kind) {
  std::string text = kind.synchronous ? std::string(kSyncCardHeading) + "\n" : std::string();
  for (const CardLine& line : TaskCardLines(table, kind))
    text += line.inputs + ": " + line.action + "\n";
  return text;
}

// UTF-8 like the card, while VariantName gives Windows-1251 bytes; the two cannot be joined
// without conversion.
std::string KindDescription(const VariantKind& kind) {
  std::string text = kind.synchronous ? "синхронный триггер, " : "асинхронный триггер, ";
  text += kind.inputCount == 1 ? "вход " : "входы ";
  const std::vector<std::string> names = VariantInputNames(kind);
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}

}  // namespace quorvane
