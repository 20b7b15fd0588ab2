/*
 * Moves trigger records between files and memory as raw struct bytes, and turns stored paths into
 * host paths. Calls that take a root resolve the path through HostPath first, which throws before
 * a file is touched. Loads fill a local record, check its size and InputCount, set FilePath and
 * only then copy to the caller's record, so a throw leaves that one as it was.
 */
#include "data/trigger_record.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/file_io.h"
#include "data/password_store.h"
#include "data/trigger_library.h"

namespace quorvane {

void ShortString255::Assign(std::string_view value) {
  // The length field is one byte, so of 300 bytes the first 255 are stored.
  const std::size_t size = std::min<std::size_t>(value.size(), sizeof text);
  length = static_cast<std::uint8_t>(size);
  std::memcpy(text, value.data(), size);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, Windows-1251 letters from 0x80 up are negative and would pass for
    // control characters without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return c == '\\' || c == '/' || byte < 0x20 || byte == 0x7F;
  });
}

std::string RecordHash(std::string_view recordBytes) {
  // Idempotent; the hash itself needs nothing of it, but libsodium asks for it first.
  if (sodium_init() < 0) throw Error(Message(MessageKind::SodiumUnavailable));
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(recordBytes.data()),
                     recordBytes.size(), nullptr, 0);
  // 32 hash bytes give 64 digits; the extra place holds the terminating zero, which the string
  // leaves out.
  char hex[2 * sizeof hash + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return std::string(hex, 2 * sizeof hash);
}

std::string_view GroupOfStoredPath(std::string_view storedPath) {
  // The cut is at the first backslash, so "SYNC\a\b.tgr" leaves the name "a\b.tgr", which
  // IsPlainFileName refuses.
  const std::size_t slash = storedPath.find('\\');
  if (slash == std::string_view::npos) return {};
  const std::string_view group = storedPath.substr(0, slash);
  const std::string lower = AsciiLower(group);
  if (lower != AsciiLower(kSyncFolder) && lower != AsciiLower(kAsyncFolder)) return {};
  if (!IsPlainFileName(storedPath.substr(slash + 1))) return {};
  // A view into storedPath, usable only while the caller's bytes live.
  return group;
}

std::string HostPath(const std::string& root, std::string_view storedPath) {
  const std::string_view group = GroupOfStoredPath(storedPath);
  if (group.empty()) ThrowIoError(EINVAL);
  return LibraryPath(root, group) + "/" + std::string(storedPath.substr(group.size() + 1));
}

std::string LibraryPath(const std::string& root, std::string_view name) {
  // Without the dot an empty root would give "/SYNC", a folder at the top of the file system.
  return (root.empty() ? std::string(".") : root) + "/" + std::string(name);
}

namespace {

// The one read of a trigger file; the hash of the bytes it read only when asked.
void ReadTriggerFile(const std::string& hostPath, std::string_view storedPath,
                     TriggerRecord& record, std::string* hash) {
  TriggerRecord loaded;
  {
    FileReader file(hostPath);
    if (file.Read(&loaded, sizeof loaded) != sizeof loaded)
      throw Error(Message(MessageKind::ReadBeyondEndOfFile));
  }
  // Every table's size follows from the count; any other value would index past them.
  if (loaded.InputCount < 1 || loaded.InputCount > 3)
    throw Error(Message(MessageKind::InvalidTriggerFile));
  // Hashed before FilePath is overwritten; otherwise the same file would hash differently under
  // another stored path.
  if (hash)
    *hash = RecordHash(std::string_view(reinterpret_cast<const char*>(&loaded), sizeof loaded));
  loaded.FilePath.Assign(storedPath);
  record = loaded;
}

}  // namespace

void LoadTriggerFile(const std::string& hostPath, std::string_view storedPath,
                     TriggerRecord& record) {
  ReadTriggerFile(hostPath, storedPath, record, nullptr);
}

void LoadTriggerHead(const std::string& hostPath, std::string_view storedPath,
                     TriggerRecord& record) {
  TriggerRecord loaded;
  {
    // A file of 1282 to 18945 bytes has a full head but is refused, as a whole read would refuse
    // it.
    FileReader file(hostPath);
    // The file's size tells what a whole read would find.
    if (file.Size() < sizeof loaded || file.Read(&loaded, kTriggerHeadSize) != kTriggerHeadSize)
      throw Error(Message(MessageKind::ReadBeyondEndOfFile));
  }
  if (loaded.InputCount < 1 || loaded.InputCount > 3)
    throw Error(Message(MessageKind::InvalidTriggerFile));
  loaded.FilePath.Assign(storedPath);
  // The rest of loaded was never filled, so copying all of it would overwrite the caller's answers
  // with garbage. FilePath lies inside the head and goes along.
  std::memcpy(&record, &loaded, kTriggerHeadSize);
}

void LoadTriggerRecord(const std::string& root, std::string_view storedPath,
                       TriggerRecord& record) {
  LoadTriggerFile(HostPath(root, storedPath), storedPath, record);
}

std::string LoadHashedTriggerRecord(const std::string& root, std::string_view storedPath,
                                    TriggerRecord& record) {
  std::string hash;
  ReadTriggerFile(HostPath(root, storedPath), storedPath, record, &hash);
  return hash;
}

SaveResult SaveTriggerFile(const std::string& hostPath, const TriggerRecord& record) {
  // The record's memory is the file's content, leftover bytes after each text included.
  return WriteFileAtomically(
      hostPath, std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
}

SaveResult SaveTriggerRecord(const std::string& root, const TriggerRecord& record) {
  // An empty path is what the allocation gives when every number is taken.
  return SaveTriggerFile(HostPath(root, record.FilePath.View()), record);
}

}  // namespace quorvane
