#include "data/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "data/atomic_file.h"
#include "data/error.h"

namespace quorvane {

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
  }
  return *this;
}

// The name goes first, while the lock still keeps everybody else from it;
// closing the descriptor then lets go.
void FileLock::Release() {
  if (m_fd < 0) return;
  ::unlink(m_path.c_str());
  ::close(m_fd);
  m_fd = -1;
}

namespace {

int OpenLockFile(const std::string& lockPath) {
  const FileCalls& sys = AtomicFileCalls();
  constexpr int kFlags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = sys.open(lockPath.c_str(), O_RDWR | kFlags, 0666);
    // Another user's lock file we may not write still takes a local lock.
    if (fd < 0 && errno == EACCES) fd = sys.open(lockPath.c_str(), O_RDONLY | kFlags, 0666);
    if (fd >= 0) return fd;
    if (errno != ELOOP || attempt > 0) break;
    // A link planted in the lock file's place is removed, not followed.
    if (::unlink(lockPath.c_str()) != 0 && errno != ENOENT) break;
  }
  throw Error(IoErrorForPath(errno, lockPath));
}

// The lock is on the file the name still stands for, not on one its holder removed.
bool StillNamed(int fd, const std::string& lockPath) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && lstat(lockPath.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

FileLock TakeFileLock(const std::string& lockPath, std::chrono::milliseconds wait) {
  const FileCalls& sys = AtomicFileCalls();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  int fd = OpenLockFile(lockPath);
  for (;;) {
    if (sys.flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (StillNamed(fd, lockPath)) return FileLock(fd, lockPath);
      // Its holder removed it as it let go: the next one waits on the new file.
      ::close(fd);
      fd = OpenLockFile(lockPath);
      continue;
    }
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      if (err != EWOULDBLOCK) throw Error(IoErrorMessage(err));
      return FileLock();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string LockPathFor(const std::string& hostPath) { return hostPath + ".lock"; }

}  // namespace quorvane
