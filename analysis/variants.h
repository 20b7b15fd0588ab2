#pragma once
// Individual variants: a pool of triggers per kind made by the theory, and
// variant k of a lab picked from it by a shuffle seeded from the lab's key, so
// every machine and the teacher's tool agree on it without sharing a file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/derivation.h"
#include "data/trigger_record.h"

namespace quorvane {

// The rules' version, hashed into every seed. A change of the rules is a new
// version beside this one, so a course under way keeps its variants.
inline constexpr std::string_view kVariantRulesVersion = "quorvane-variants-1";

// A kind: the group and the input count. A synchronous kind has the clock C as
// input 1 and 2 or 3 inputs; an asynchronous one 1 to 3.
struct VariantKind {
  bool synchronous = true;
  int inputCount = 3;
  bool operator==(const VariantKind&) const = default;
};

bool IsVariantKind(const VariantKind& kind);
// "SYNC" or "ASYNC", as the folders and lab.ini spell the group.
const char* GroupName(const VariantKind& kind);
// "SYNC, 3 inputs"
std::string KindText(const VariantKind& kind);
// The names of inputs 1..n: C, A, B for a synchronous kind, A, B, D for an asynchronous one.
std::vector<std::string> VariantInputNames(const VariantKind& kind);

// How many characters of the widest letter each field of the sheet shows whole:
// a candidate whose derived cell is longer is no variant.
inline constexpr std::size_t kAlphabetFieldChars = 7;
inline constexpr std::size_t kMatrixFieldChars = 8;
inline constexpr std::size_t kArcFieldChars = 5;
inline constexpr std::size_t kFormulaFieldChars = 21;

// The kind's pool: every candidate meeting the rules, sorted by the full table
// read as a base-3 number (0, 1, X; the first row the highest digit). Empty
// for no valid kind.
std::vector<TransitionTable> VariantPool(const VariantKind& kind);
// The full table as that number.
std::uint64_t TableOrderKey(const TransitionTable& table);

// The 32-byte seed: crypto_generichash over the version, key, group and input
// count (decimal), separated by NUL bytes.
std::string VariantSeed(std::string_view key, const VariantKind& kind);
// The first 16 hex digits of that hash: names the key and kind in a hand-in
// without giving the key.
std::string VariantKeyId(std::string_view key, const VariantKind& kind);

// The pool's order for a lab: a Fisher-Yates shuffle of 0..poolSize-1 driven by
// randombytes_buf_deterministic from the seed, draws uniform by rejection.
std::vector<int> VariantPermutation(const std::string& seed, int poolSize);

// Everything the program and the tool know of one lab's variants of a kind.
class VariantSet {
 public:
  VariantSet(std::string key, const VariantKind& kind);

  const VariantKind& Kind() const { return m_kind; }
  const std::string& Key() const { return m_key; }
  int PoolSize() const { return int(m_pool.size()); }
  // Variant k (k >= 1) is pool member perm[(k - 1) mod K].
  const TransitionTable& Table(int k) const;
  // The complete record of variant k: name "В<k>" (Windows-1251), stored path
  // "GROUP\<k>.tgr", inputs named as VariantInputNames, every stage derived,
  // all other bytes zero, so its hash is the same wherever it is made.
  TriggerRecord Record(int k) const;

 private:
  std::string m_key;
  VariantKind m_kind;
  std::vector<TransitionTable> m_pool;
  std::vector<int> m_perm;
};

// A fresh key for a lab: 16 random hex digits from libsodium.
std::string NewVariantKey();
// The pool's size of a kind, counted once a run.
int PoolSize(const VariantKind& kind);

// "В17" in Windows-1251 bytes.
std::string VariantName(int k);
// "SYNC\17.tgr"
std::string VariantStoredPath(const VariantKind& kind, int k);

// The task card's lines for one data-input combination each (UTF-8), in the
// full table's order: "A=0 B=1: Q(t+1) = 1 — установка 1". A synchronous
// variant's lines are those of C = 1, after the line kSyncCardHeading.
inline constexpr const char* kSyncCardHeading = "При C = 0 — хранение; при C = 1:";
struct CardLine {
  std::string inputs;  // "A = 0, B = 1"
  std::string action;  // "Q(t+1) = 1 — установка 1"
};
std::vector<CardLine> TaskCardLines(const TransitionTable& table, const VariantKind& kind);
// The card's body as the window and the handout print it: the heading of a
// synchronous variant, then "inputs: action" per line, each ending in "\n".
std::string TaskCardText(const TransitionTable& table, const VariantKind& kind);
// "синхронный триггер, входы C, A, B"
std::string KindDescription(const VariantKind& kind);

}  // namespace quorvane
