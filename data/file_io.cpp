/*
 * Splits host paths and reads regular files through a descriptor. FileReader's constructor either
 * ends with an open regular file and its size or throws, so Read and the destructor need no check
 * of m_fd.
 */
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
  // For "/a" the part before the slash would be empty, so the root is named outright.
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

std::string BaseNameOf(const std::string& hostPath) {
  const std::string::size_type slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// O_NONBLOCK: a FIFO in a file's place cannot hang the open; fstat then
// refuses it before any read could.
FileReader::FileReader(const std::string& hostPath, Links links)
    : m_fd(open(hostPath.c_str(),
                O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0))) {
  if (m_fd < 0) throw Error(IoErrorForPath(errno, hostPath));
  struct stat st;
  if (fstat(m_fd, &st) != 0) {
    // close may change errno, so it is kept first. The destructor does not run when a constructor
    // throws, hence the close by hand.
    const int err = errno;
    close(m_fd);
    ThrowIoError(err);
  }
  if (!S_ISREG(st.st_mode)) {
    close(m_fd);
    if (S_ISDIR(st.st_mode)) ThrowIoError(EISDIR);
    throw NotRegularFileError();
  }
  m_size = std::uint64_t(st.st_size);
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
    // End of file: the count is then less than size.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace quorvane
