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
  AtomicWriteError(Step step, int err);
  Step step() const { return m_step; }
  int error() const { return m_errno; }

 private:
  Step m_step;
  int m_errno;
};

// hostPath is a path in the host's form. Throws AtomicWriteError (whose message
// is IoErrorMessage of the failing step's errno).
void WriteFileAtomically(const std::string& hostPath, std::string_view content);

}  // namespace quorvane
