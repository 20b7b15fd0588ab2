#pragma once
// The trigger record: the whole, byte-exact content of a trigger file.
// Texts are kept as the record's Windows-1251 bytes; converting to and from
// display text happens only in the windows.
//
// Arrays are 0-based here; the worksheet numbers cells from 1, so cell k of a
// table is index k-1.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/atomic_file.h"

namespace quorvane {

// One length byte and up to 255 text bytes. The bytes after the text carry
// leftovers of earlier texts and no meaning; stored files rely on them being kept.
struct ShortString255 {
  std::uint8_t length;
  char text[255];

  std::string Str() const { return std::string(text, length); }
  std::string_view View() const { return std::string_view(text, length); }
  // Writes the length byte and the first min(size, 255) bytes, nothing else.
  void Assign(std::string_view value);
};
static_assert(sizeof(ShortString255) == 256);

struct AnswerSheet {
  ShortString255 FullTable[16];    // row k
  ShortString255 ReducedTable[8];  // row k
  ShortString255 Matrix[3][4];     // [input][transition]
  ShortString255 Alphabet[4][3];   // [transition][input]
  ShortString255 GraphArcs[4];     // 0->1, 1->1, 0->0, 1->0 (Edit1..Edit4)
  ShortString255 Karnaugh[4][4];   // [column][row]
  ShortString255 Formula;
};

struct TriggerRecord {
  ShortString255 Name;
  ShortString255 FilePath;  // stored form, e.g. "SYNC\10000.tgr"
  std::uint8_t IsSynchronous;
  ShortString255 InputNames[3];
  std::uint8_t InputCount;
  AnswerSheet Answers;
};

inline constexpr std::size_t kTriggerRecordSize = 18946;
static_assert(sizeof(TriggerRecord) == kTriggerRecordSize);
static_assert(offsetof(TriggerRecord, Name) == 0);
static_assert(offsetof(TriggerRecord, FilePath) == 256);
static_assert(offsetof(TriggerRecord, IsSynchronous) == 512);
static_assert(offsetof(TriggerRecord, InputNames) == 513);
static_assert(offsetof(TriggerRecord, InputCount) == 1281);
static_assert(offsetof(TriggerRecord, Answers) + offsetof(AnswerSheet, FullTable) == 1282);
static_assert(offsetof(TriggerRecord, Answers) + offsetof(AnswerSheet, ReducedTable) == 5378);
static_assert(offsetof(TriggerRecord, Answers) + offsetof(AnswerSheet, Matrix) == 7426);
static_assert(offsetof(TriggerRecord, Answers) + offsetof(AnswerSheet, Alphabet) == 10498);
static_assert(offsetof(TriggerRecord, Answers) + offsetof(AnswerSheet, GraphArcs) == 13570);
static_assert(offsetof(TriggerRecord, Answers) + offsetof(AnswerSheet, Karnaugh) == 14594);
static_assert(offsetof(TriggerRecord, Answers) + offsetof(AnswerSheet, Formula) == 18690);

// The same cells as AnswerSheet, each text at full length: the texts of the
// answer controls at the moment Accept is pressed.
struct EnteredAnswers {
  std::string FullTable[16];
  std::string ReducedTable[8];
  std::string Matrix[3][4];
  std::string Alphabet[4][3];
  std::string GraphArcs[4];
  std::string Karnaugh[4][4];
  std::string Formula;
  bool operator==(const EnteredAnswers&) const = default;
};

// A file name that a stored path may hold and the listing may hand on: not
// empty, no "\\" or "/", no "..", no control character.
bool IsPlainFileName(std::string_view name);

// Turns a stored path ("SYNC\\10000.tgr") into a host path below root
// ("root/SYNC/10000.tgr"); an empty root is the working directory. Only
// GROUP\\NAME is taken, GROUP "SYNC" or "ASYNC" in any letter case and NAME a
// plain file name; anything else throws Error("Invalid filename"), so no stored
// path can reach outside its group folder.
std::string HostPath(const std::string& root, std::string_view storedPath);

// The record's hash as the hand-ins and the saved progress name it: libsodium's
// crypto_generichash, 32 bytes, over the bytes given, in lower-case hex.
std::string RecordHash(std::string_view recordBytes);

// The host path of a name the program itself gives below root (a group folder,
// "lab.ini"); never for a stored path. An empty root is the working directory.
std::string LibraryPath(const std::string& root, std::string_view name);

// The group folder of a stored path, as written in it ("SYNC"); "" when it is no valid one.
std::string_view GroupOfStoredPath(std::string_view storedPath);

// Reads the first 18946 bytes of the file at storedPath (below root) into record
// and sets its FilePath to storedPath. Throws Error ("File not found",
// "Invalid filename" when the folder is missing or the path is not valid,
// "Read beyond end of file", "Invalid trigger file" for an InputCount outside
// 1..3, ...); on failure record is unchanged. A longer file is fine: the rest is ignored.
void LoadTriggerRecord(const std::string& root, std::string_view storedPath, TriggerRecord& record);

// As LoadTriggerRecord, from the same one read; gives RecordHash of the 18946
// bytes as they were in the file (before FilePath is set).
std::string LoadHashedTriggerRecord(const std::string& root, std::string_view storedPath,
                                    TriggerRecord& record);

// As LoadTriggerRecord, from a file named by its host path.
void LoadTriggerFile(const std::string& hostPath, std::string_view storedPath,
                     TriggerRecord& record);

// The bytes before the answers: name, path, group, input names and InputCount.
inline constexpr std::size_t kTriggerHeadSize = 1282;

// As LoadTriggerFile, failing alike, but reads and fills only the head; the
// answers of record are left as they were.
void LoadTriggerHead(const std::string& hostPath, std::string_view storedPath,
                     TriggerRecord& record);

// Replaces the file named by the record's FilePath (below root) by the record,
// atomically: an edited trigger, last writer wins. Throws Error ("Invalid
// filename" for an empty or invalid FilePath, AtomicWriteError otherwise); on
// failure the old file is unchanged and nothing else is written.
SaveResult SaveTriggerRecord(const std::string& root, const TriggerRecord& record);

// As SaveTriggerRecord, to the file named by its host path (the workbench
// saves back to the file it was given).
SaveResult SaveTriggerFile(const std::string& hostPath, const TriggerRecord& record);

}  // namespace quorvane
