#include "data/error.h"

#include <sys/stat.h>

#include <cerrno>

#include "data/file_io.h"

namespace quorvane {

std::string IoErrorMessage(int err) {
  switch (err) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:  // reading or replacing a folder is refused like a locked file
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file size limit (ulimit -f) is a full disk for this file
      return "Disk full";
    default:
      return "I/O error " + std::to_string(err);
  }
}

std::string IoErrorMessageForPath(int err, const std::string& hostPath) {
  if (err == ENOENT) {
    struct stat st;
    if (stat(FolderOf(hostPath).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return IoErrorMessage(ENOTDIR);
  }
  return IoErrorMessage(err);
}

void ThrowIoError(int err) { throw Error(IoErrorMessage(err)); }

}  // namespace quorvane
