#pragma once
// POSIX helpers of the data layer: host paths and reading files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvane {

// The folder part of a host path: "." when there is none.
std::string FolderOf(const std::string& hostPath);

// The name after the last "/".
std::string BaseNameOf(const std::string& hostPath);

// A file opened for reading; closed when the reader goes.
class FileReader {
 public:
  // Throws Error with the message for the path ("File not found", "Invalid filename", ...).
  explicit FileReader(const std::string& hostPath);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Reads until size bytes are in or the file ends; gives the count. Throws Error.
  std::size_t Read(void* buffer, std::size_t size);

  // The size of a regular file; nullopt for any other kind (a FIFO, a folder).
  std::optional<std::uint64_t> RegularFileSize() const;

 private:
  int m_fd;
};

}  // namespace quorvane
