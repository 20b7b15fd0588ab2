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

// Whether a symbolic link at the path itself is followed.
enum class Links { Follow, Refuse };

// A regular file opened for reading; closed when the reader goes. It is opened
// without blocking and checked before anything is read, so a FIFO or a device
// in a file's place never stalls the program.
class FileReader {
 public:
  // Throws Error with the message for the path ("File not found", "Invalid
  // filename", ...); a folder is "File access denied", any other kind of file
  // NotRegularFileError. With Links::Refuse a link fails to open (ELOOP).
  explicit FileReader(const std::string& hostPath, Links links = Links::Follow);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Reads until size bytes are in or the file ends; gives the count. Throws Error.
  std::size_t Read(void* buffer, std::size_t size);

  // The file's size when it was opened.
  std::uint64_t Size() const { return m_size; }

 private:
  int m_fd;
  std::uint64_t m_size = 0;
};

}  // namespace quorvane
