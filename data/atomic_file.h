#pragma once
// Durable, atomic replacement of a whole file: the content goes to a fresh
// temporary file in the same folder (O_EXCL, a name no listing matches), short
// writes are looped, the file is fsync'ed, renamed over the target, and the
// folder is fsync'ed. Any failure unlinks the temporary file, so the old target
// stays byte-identical and no extra file is left.

#include <string>
#include <string_view>

#include "data/error.h"

namespace quorvane {

class AtomicWriteError : public Error {
 public:
  enum class Step { Create, Write, Sync, Rename };
  // replaced: only the folder's sync failed, after the target had been replaced.
  AtomicWriteError(Step step, int err, bool replaced = false);
  Step step() const { return m_step; }
  int error() const { return m_errno; }
  // True when the target already holds the new content (a Sync of the folder
  // failed after the rename); otherwise the target is untouched.
  bool replaced() const { return m_replaced; }

 private:
  Step m_step;
  int m_errno;
  bool m_replaced;
};

// hostPath is a path in the host's form. Throws AtomicWriteError (whose message
// is IoErrorMessage of the failing step's errno; ENOENT while creating means a
// missing folder and reads "Invalid filename"). An existing target that may not
// be written is refused at the Create step, as truncating it would be; a new
// file gets 0666 less the umask, a replaced one keeps its permission bits.
void WriteFileAtomically(const std::string& hostPath, std::string_view content);

}  // namespace quorvane
