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
// "Invalid filename", "Too many open files", "File access denied", "Disk full",
// otherwise "I/O error %d".
std::string IoErrorMessage(int err);

// As IoErrorMessage, but ENOENT for a path whose folder is missing reads
// "Invalid filename", as a missing folder on the path always has.
std::string IoErrorMessageForPath(int err, const std::string& hostPath);

// Throws Error(IoErrorMessage(err)).
[[noreturn]] void ThrowIoError(int err);

}  // namespace quorvane
