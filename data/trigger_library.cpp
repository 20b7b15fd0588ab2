#include "data/trigger_library.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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

bool IsFolder(int dirFd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type == DT_REG) return false;
  struct stat st;
  return fstatat(dirFd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TriggerListing ListTriggers(const std::string& root, std::string_view folder,
                            const ListedRecordVisitor& visit) {
  TriggerListing listing;
  const std::string prefix = std::string(folder) + "\\";
  const int err = ReadFolder(HostPath(root, folder), [&](int, const dirent& entry) {
    if (!IsTriggerFileName(entry.d_name)) return;
    const std::string path = prefix + entry.d_name;
    TriggerRecord scratch;  // filled by the read; the answers only when visited
    try {
      // The name is all the listing needs: the head alone is read.
      (visit ? LoadTriggerRecord : LoadTriggerHead)(root, path, scratch);
    } catch (const Error& error) {
      listing.failures.push_back({path, error.what()});
      return;
    }
    if (visit) visit(path, scratch);
    listing.names.push_back(scratch.Name.Str());
    listing.paths.push_back(path);
  });
  // A folder that is not there lists nothing; one that cannot be read is named.
  if (err != 0 && err != ENOENT && err != ENOTDIR)
    listing.failures.push_back({std::string(folder), IoErrorMessage(err)});
  return listing;
}

std::string NextFreeTriggerPath(const std::string& root, std::string_view folder) {
  // Anything but a folder takes its number, so a save never replaces a file of
  // another kind; a missing or unreadable folder takes none.
  bool taken[kLastNumber - kFirstNumber + 1] = {};
  ReadFolder(HostPath(root, folder), [&](int dirFd, const dirent& entry) {
    const unsigned number = TriggerNumber(AsciiLower(entry.d_name));
    if (number != 0 && !IsFolder(dirFd, entry)) taken[number - kFirstNumber] = true;
  });
  for (unsigned number = kFirstNumber; number <= kLastNumber; ++number) {
    if (!taken[number - kFirstNumber])
      return std::string(folder) + "\\" + std::to_string(number) + std::string(kExtension);
  }
  return "";
}

void DeleteTriggerFile(const std::string& root, std::string_view storedPath) {
  // Nothing to report: a file already gone or locked just stays as it is.
  (void)unlink(HostPath(root, storedPath).c_str());
}

}  // namespace quorvane
