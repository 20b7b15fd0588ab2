#pragma once
// Advisory locks (flock) for files that several processes change: read, change
// and write become one step while the lock is held. The lock lives on a lock
// file of its own beside the file it guards, since an atomic save renames a new
// file over the guarded one and a waiter would hold the old file's lock. A
// process that dies lets go of its locks with it. On a share mounted without
// locks (NFS "nolock") they hold among the processes of one machine only.

#include <chrono>
#include <string>
#include <utility>

namespace quorvane {

class FileLock {
 public:
  FileLock() = default;  // holds nothing
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return m_fd >= 0; }
  void Release();

 private:
  friend FileLock TakeFileLock(const std::string& lockPath, std::chrono::milliseconds wait);
  FileLock(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
  int m_fd = -1;
  std::string m_path;
};

// An exclusive lock on lockPath, made when missing (a link in its place is
// replaced, never followed). Waits at most `wait` while another process holds
// it and then gives a lock that is not held. Throws Error when the lock file
// cannot be made or opened, or the file system refuses the lock.
FileLock TakeFileLock(const std::string& lockPath, std::chrono::milliseconds wait);

// The lock file of a file: "NAME.lock" beside it.
std::string LockPathFor(const std::string& hostPath);

}  // namespace quorvane
