#include "data/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data/error.h"

namespace quorvane {

std::string FolderOf(const std::string& hostPath) {
  const std::string::size_type slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

std::string BaseNameOf(const std::string& hostPath) {
  const std::string::size_type slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// O_NONBLOCK: a FIFO of a trigger's name reads as empty instead of hanging the
// program; regular files ignore the flag.
FileReader::FileReader(const std::string& hostPath)
    : m_fd(open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
  if (m_fd < 0) throw Error(IoErrorForPath(errno, hostPath));
}

FileReader::~FileReader() { close(m_fd); }

std::size_t FileReader::Read(void* buffer, std::size_t size) {
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(m_fd, out + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowIoError(errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::optional<std::uint64_t> FileReader::RegularFileSize() const {
  struct stat st;
  if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::uint64_t(st.st_size);
}

}  // namespace quorvane
