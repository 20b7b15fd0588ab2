#pragma once
// Failures of file, resource and encoder operations. Each carries the fixed
// user-facing message; it ends the command and is shown in the standard error box.

#include <stdexcept>
#include <string>

namespace quorvane {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fixed input/output message for an errno value: "File not found",
// "Invalid filename", "Too many open files", "File access denied", "Disk full"
// (a file size limit too), otherwise "I/O error %d".
std::string IoErrorMessage(int err);

// As IoErrorMessage, but ENOENT for a path whose folder is missing reads
// "Invalid filename", as a missing folder on the path always has.
std::string IoErrorMessageForPath(int err, const std::string& hostPath);

// Throws Error(IoErrorMessage(err)).
[[noreturn]] void ThrowIoError(int err);

// A path that names neither a regular file nor a folder (a FIFO, a device, a
// socket): nothing reads it, so nothing can hang on it.
inline constexpr const char* kNotRegularFileMessage = "Not a regular file";
class NotRegularFileError : public Error {
 public:
  NotRegularFileError() : Error(kNotRegularFileMessage) {}
};

// Another process kept a lock for longer than a change waits.
inline constexpr const char* kFileLockedMessage = "File locked by another program";
class FileLockedError : public Error {
 public:
  FileLockedError() : Error(kFileLockedMessage) {}
};

}  // namespace quorvane
