#include "data/trigger_record.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/file_io.h"

namespace quorvane {

void ShortString255::Assign(std::string_view value) {
  const std::size_t size = std::min<std::size_t>(value.size(), sizeof text);
  length = static_cast<std::uint8_t>(size);
  std::memcpy(text, value.data(), size);
}

EnteredAnswers AnswersAsEntered(const AnswerSheet& sheet) {
  EnteredAnswers e;
  for (int r = 0; r < 16; ++r) e.FullTable[r] = sheet.FullTable[r].Str();
  for (int r = 0; r < 8; ++r) e.ReducedTable[r] = sheet.ReducedTable[r].Str();
  for (int i = 0; i < 3; ++i)
    for (int t = 0; t < 4; ++t) e.Matrix[i][t] = sheet.Matrix[i][t].Str();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 3; ++i) e.Alphabet[t][i] = sheet.Alphabet[t][i].Str();
  for (int a = 0; a < 4; ++a) e.GraphArcs[a] = sheet.GraphArcs[a].Str();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) e.Karnaugh[c][r] = sheet.Karnaugh[c][r].Str();
  e.Formula = sheet.Formula.Str();
  return e;
}

std::string HostPath(const std::string& root, std::string_view storedPath) {
  std::string relative(storedPath);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return (root.empty() ? std::string(".") : root) + "/" + relative;
}

std::string RecordHash(std::string_view recordBytes) {
  // Idempotent; the hash itself needs nothing of it, but libsodium asks for it first.
  if (sodium_init() < 0) throw Error("libsodium cannot be initialised");
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(recordBytes.data()),
                     recordBytes.size(), nullptr, 0);
  char hex[2 * sizeof hash + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return std::string(hex, 2 * sizeof hash);
}

void LoadTriggerRecord(const std::string& root, std::string_view storedPath,
                       TriggerRecord& record) {
  LoadHashedTriggerRecord(root, storedPath, record);
}

std::string LoadHashedTriggerRecord(const std::string& root, std::string_view storedPath,
                                    TriggerRecord& record) {
  TriggerRecord loaded;
  {
    FileReader file(HostPath(root, storedPath));
    if (file.Read(&loaded, sizeof loaded) != sizeof loaded) throw Error("Read beyond end of file");
  }
  // Every table's size follows from the count; any other value would index past them.
  if (loaded.InputCount < 1 || loaded.InputCount > 3) throw Error("Invalid trigger file");
  std::string hash =
      RecordHash(std::string_view(reinterpret_cast<const char*>(&loaded), sizeof loaded));
  loaded.FilePath.Assign(storedPath);
  record = loaded;
  return hash;
}

void SaveTriggerRecord(const std::string& root, const TriggerRecord& record) {
  // An empty path is what the allocation gives when every number is taken.
  if (record.FilePath.length == 0) ThrowIoError(EINVAL);
  WriteFileAtomically(HostPath(root, record.FilePath.View()),
                      std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
}

}  // namespace quorvane
