#include "data/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "data/file_io.h"

namespace quorvane {

AtomicWriteError::AtomicWriteError(Step step, int err, bool replaced)
    // O_CREAT cannot miss the file itself: ENOENT there is a missing folder.
    : Error(IoErrorMessage(step == Step::Create && err == ENOENT ? ENOTDIR : err)),
      m_step(step),
      m_errno(err),
      m_replaced(replaced) {}

namespace {

using Step = AtomicWriteError::Step;

// A hidden name ending in ".tmp", so neither the trigger listing nor the
// password file's name can match it while it exists.
int CreateTemporary(const std::string& folder, const std::string& base, std::string& tempPath) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix(8, ' ');
    for (char& c : suffix) c = kLetters[pick(random)];
    // The target's name is cut so that a long one cannot push past NAME_MAX.
    tempPath = folder + "/." + base.substr(0, 64) + "." + suffix + ".tmp";
    const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) throw AtomicWriteError(Step::Create, errno);
  }
  throw AtomicWriteError(Step::Create, EEXIST);
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw AtomicWriteError(Step::Sync, errno, true);
  const int result = fsync(fd);
  const int err = errno;
  close(fd);
  // Some file systems cannot sync a folder at all; the rename then is as durable as they allow.
  if (result != 0 && err != EINVAL) throw AtomicWriteError(Step::Sync, err, true);
}

}  // namespace

void WriteFileAtomically(const std::string& hostPath, std::string_view content) {
  const std::string folder = FolderOf(hostPath);

  struct stat old;
  const bool replacing = stat(hostPath.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replacing && faccessat(AT_FDCWD, hostPath.c_str(), W_OK, AT_EACCESS) != 0)
    throw AtomicWriteError(Step::Create, errno);

  std::string tempPath;
  int fd = CreateTemporary(folder, BaseNameOf(hostPath), tempPath);
  auto fail = [&](Step step, int err) {
    if (fd >= 0) close(fd);
    unlink(tempPath.c_str());
    throw AtomicWriteError(step, err);
  };

  if (replacing && fchmod(fd, old.st_mode & 07777) != 0) fail(Step::Create, errno);

  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(Step::Write, errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }

  if (fsync(fd) != 0) fail(Step::Sync, errno);
  const int closed = close(fd);
  fd = -1;
  if (closed != 0 && errno != EINTR) fail(Step::Sync, errno);

  if (rename(tempPath.c_str(), hostPath.c_str()) != 0) fail(Step::Rename, errno);
  SyncFolder(folder);
}

}  // namespace quorvane
