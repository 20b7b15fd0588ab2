#pragma once
// Durable saving of a whole file. The content goes to a fresh temporary file in
// the target's folder (O_EXCL, a name no listing matches), short writes are
// looped, the file is fsync'ed and then put in place: renamed over an existing
// target, or published under a new name without ever replacing anything there.
// Any failure before that unlinks the temporary file, so the old target stays
// byte-identical and no extra file is left. Once the file is in place the save
// has happened: a failure after it (the folder's sync) is a warning, not an error.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "data/error.h"
#include "data/file_io.h"

namespace quorvane {

// Not saved: the target is as it was.
class AtomicWriteError : public Error {
 public:
  enum class Step { Create, Write, Sync, Rename };
  AtomicWriteError(Step step, int err);
  Step step() const { return m_step; }
  int error() const { return m_errno; }

 private:
  Step m_step;
  int m_errno;
};

// Saved. warning is empty when every step succeeded; otherwise it names what
// failed after the file was in place (NotDurable, its cause the step's error).
struct SaveResult {
  Message warning;
};

// Replaces (or creates) the file at hostPath, a path in the host's form; last
// writer wins. With Links::Follow a symlink is followed: its target is replaced
// in the target's folder and the link stays. With Links::Refuse a link at
// hostPath is itself replaced by the new regular file. Throws AtomicWriteError (whose message is
// IoErrorMessage of the failing step's errno; ENOENT while creating means a
// missing folder and reads "Invalid filename"). An existing target that may not
// be written is refused at the Create step, as truncating it would be. A
// replaced file keeps its permission bits; a new one gets newFileMode, or 0666
// less the umask when that is 0.
SaveResult WriteFileAtomically(const std::string& hostPath, std::string_view content,
                               mode_t newFileMode = 0, Links links = Links::Follow);

// Publishes content as the new file hostPath, mode newFileMode whatever the
// umask, without replacing any entry of that name: renameat2(RENAME_NOREPLACE),
// else (NFS, SMB) link and unlink, else an O_EXCL create of the name itself.
// Gives nullopt when the name is taken (nothing written); throws AtomicWriteError.
std::optional<SaveResult> PublishNewFile(const std::string& hostPath, std::string_view content,
                                         mode_t newFileMode);

// Our temporary files, left by saves that were killed, are removed by a later
// save in the same folder once they are this old.
inline constexpr int kStaleTemporarySeconds = 3600;

// The system calls of both operations and of the file locks, in one table so that a test can make
// each of them fail in turn.
struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fchmod)(int fd, mode_t mode);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*renameNoReplace)(const char* from, const char* to);  // renameat2(RENAME_NOREPLACE)
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*linkCount)(const char* path, nlink_t* count);  // stat's st_nlink
  int (*flock)(int fd, int operation);                 // the locks of data/file_lock.h
};

// The real calls, and the table in use (a test swaps entries and restores it).
const FileCalls& RealFileCalls();
FileCalls& AtomicFileCalls();

}  // namespace quorvane
