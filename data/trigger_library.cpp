#include "data/trigger_library.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/password_store.h"
#include "data/trigger_record.h"

namespace quorvane {

namespace {

constexpr unsigned kFirstNumber = 10000;
constexpr unsigned kLastNumber = 60000;
constexpr std::string_view kExtension = ".tgr";

// Visits every entry of the folder once, in directory order. Gives 0, or the
// errno that stopped the reading.
template <typename Visit>
int ReadFolder(const std::string& hostPath, Visit visit) {
  DIR* dir = opendir(hostPath.c_str());
  if (!dir) return errno;
  int err = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (!entry) {
      err = errno;
      break;
    }
    visit(dirfd(dir), *entry);
  }
  closedir(dir);
  return err;
}

bool IsTriggerFileName(std::string_view name) {
  return name.size() >= kExtension.size() &&
         AsciiLower(name.substr(name.size() - kExtension.size())) == kExtension;
}

// The number of a lower-cased name of the form "nnnnn.tgr" within the range, else 0.
unsigned TriggerNumber(std::string_view name) {
  if (name.size() != 5 + kExtension.size() || name.substr(5) != kExtension) return 0;
  unsigned number = 0;
  for (const char c : name.substr(0, 5)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number >= kFirstNumber && number <= kLastNumber ? number : 0;
}

// Numbered names first, by value; then every other name, byte by byte.
struct ListingOrder {
  static std::string_view Digits(std::string_view name) {
    std::string_view stem = name.substr(0, name.size() - kExtension.size());
    if (stem.empty() || stem.find_first_not_of("0123456789") != std::string_view::npos) return {};
    while (stem.size() > 1 && stem.front() == '0') stem.remove_prefix(1);
    return stem;
  }
  bool operator()(const std::string& a, const std::string& b) const {
    const std::string_view da = Digits(a), db = Digits(b);
    if (da.empty() != db.empty()) return db.empty();
    if (!da.empty() && da != db) return da.size() != db.size() ? da.size() < db.size() : da < db;
    return a < b;
  }
};

unsigned NumberOfStoredPath(std::string_view storedPath) {
  const std::size_t slash = storedPath.find('\\');
  return slash == std::string_view::npos ? 0
                                         : TriggerNumber(AsciiLower(storedPath.substr(slash + 1)));
}

// The lowest number that no entry takes and that is not in tried.
std::string FreeTriggerPath(const std::string& root, std::string_view folder,
                            const std::vector<unsigned>& tried) {
  // Any entry takes its number, so a save never meets a folder or a file of another kind.
  std::vector<bool> taken(kLastNumber - kFirstNumber + 1);
  for (const unsigned number : tried) taken[number - kFirstNumber] = true;
  ReadFolder(LibraryPath(root, folder), [&](int, const dirent& entry) {
    const unsigned number = TriggerNumber(AsciiLower(entry.d_name));
    if (number != 0) taken[number - kFirstNumber] = true;
  });
  for (unsigned number = kFirstNumber; number <= kLastNumber; ++number) {
    if (!taken[number - kFirstNumber])
      return std::string(folder) + "\\" + std::to_string(number) + std::string(kExtension);
  }
  return "";
}

}  // namespace

TriggerListing ListTriggers(const std::string& root, std::string_view folder,
                            const ListedRecordVisitor& visit) {
  TriggerListing listing;
  const std::string hostFolder = LibraryPath(root, folder);
  std::vector<std::string> names;
  const int err = ReadFolder(hostFolder, [&](int, const dirent& entry) {
    if (IsTriggerFileName(entry.d_name)) names.emplace_back(entry.d_name);
  });
  std::sort(names.begin(), names.end(), ListingOrder());
  for (const std::string& name : names) {
    const std::string path = std::string(folder) + "\\" + name;
    // A name that could not be a stored path is never opened.
    if (!IsPlainFileName(name)) {
      listing.failures.push_back({path, IoError(EINVAL)});
      continue;
    }
    TriggerRecord scratch;  // filled by the read; the answers only when visited
    try {
      // The name is all the listing needs: the head alone is read.
      (visit ? LoadTriggerFile : LoadTriggerHead)(hostFolder + "/" + name, path, scratch);
    } catch (const Error& error) {
      listing.failures.push_back({path, error.message()});
      continue;
    }
    if (visit) visit(path, scratch);
    listing.names.push_back(scratch.Name.Str());
    listing.paths.push_back(path);
  }
  // A folder that is not there lists nothing; one that cannot be read is named.
  if (err != 0 && err != ENOENT && err != ENOTDIR)
    listing.failures.push_back({std::string(folder), IoError(err)});
  return listing;
}

std::string NextFreeTriggerPath(const std::string& root, std::string_view folder) {
  return FreeTriggerPath(root, folder, {});
}

SaveResult PublishNewTriggerRecord(const std::string& root, TriggerRecord& record) {
  const std::string_view content(reinterpret_cast<const char*>(&record), sizeof record);
  const std::string group(GroupOfStoredPath(record.FilePath.View()));
  std::vector<unsigned> tried;
  for (;;) {
    const std::string hostPath = HostPath(root, record.FilePath.View());
    if (std::optional<SaveResult> saved = PublishNewFile(hostPath, content, 0644)) return *saved;
    // Taken by another save since the allocation: the next free number, never
    // one tried already, so a stale folder listing cannot keep us going round.
    const unsigned number = NumberOfStoredPath(record.FilePath.View());
    if (number == 0) ThrowIoError(EEXIST);
    tried.push_back(number);
    record.FilePath.Assign(FreeTriggerPath(root, group, tried));
  }
}

void DeleteTriggerFile(const std::string& root, std::string_view storedPath) {
  // Another machine may have deleted it first: that is what was asked.
  if (unlink(HostPath(root, storedPath).c_str()) != 0 && errno != ENOENT) ThrowIoError(errno);
}

}  // namespace quorvane
