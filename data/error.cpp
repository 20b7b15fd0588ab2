/*
 * Turns errno values into messages and messages into English text. Two macro lists, the message
 * kinds and the errno reasons, each expand into a switch for lookup and a vector for listing, so
 * one added line reaches both. Message::English fetches the kind's template, words its cause first
 * by calling itself, and sends both through FillMessage to the scanner FillPlaceholders. Error
 * does this once, at construction, so what() holds the finished text while message() keeps the
 * data.
 */
#include "data/error.h"

#include <sys/stat.h>

#include <cerrno>

#include "data/file_io.h"

namespace quorvane {

namespace {

// The reasons a save or a read on a lab's machines or shares meets beyond the
// fixed messages; glibc's wording, so a reader can look them up.
#define QUORVANE_ERRNO_REASONS(X)                       \
  X(EIO, "input/output error")                          \
  X(ELOOP, "too many levels of symbolic links")         \
  X(EEXIST, "file exists")                              \
  X(EBUSY, "device or resource busy")                   \
  X(ETXTBSY, "text file busy")                          \
  X(EXDEV, "invalid cross-device link")                 \
  X(ESTALE, "stale file handle")                        \
  X(ENXIO, "no such device or address")                 \
  X(ENODEV, "no such device")                           \
  X(EAGAIN, "resource temporarily unavailable")         \
  X(EINTR, "interrupted system call")                   \
  X(ENOMEM, "cannot allocate memory")                   \
  X(EOVERFLOW, "value too large for defined data type") \
  X(ENOTEMPTY, "directory not empty")                   \
  X(EMLINK, "too many links")                           \
  X(ESPIPE, "illegal seek")                             \
  X(EBADF, "bad file descriptor")                       \
  X(ENOLCK, "no locks available")                       \
  X(EOPNOTSUPP, "operation not supported")              \
  X(ENOSYS, "function not implemented")                 \
  X(EDEADLK, "resource deadlock avoided")               \
  X(ETIMEDOUT, "connection timed out")                  \
  X(ENOTCONN, "transport endpoint is not connected")    \
  X(ECONNRESET, "connection reset by peer")             \
  X(ECONNREFUSED, "connection refused")                 \
  X(EHOSTDOWN, "host is down")                          \
  X(EHOSTUNREACH, "no route to host")                   \
  X(EREMOTEIO, "remote I/O error")                      \
  X(ENOTSOCK, "socket operation on non-socket")

}  // namespace

const char* MessageTemplate(MessageKind kind) {
  switch (kind) {
#define QUORVANE_MESSAGE_CASE(name, text) \
  case MessageKind::name:                 \
    return text;
    QUORVANE_MESSAGE_KINDS(QUORVANE_MESSAGE_CASE)
#undef QUORVANE_MESSAGE_CASE
  }
  // Reached only by a value outside the enum, since the list gives each enumerator its case.
  return "";
}

const std::vector<MessageKind>& AllMessageKinds() {
  static const std::vector<MessageKind> kinds = {
#define QUORVANE_MESSAGE_LIST(name, text) MessageKind::name,
      QUORVANE_MESSAGE_KINDS(QUORVANE_MESSAGE_LIST)
#undef QUORVANE_MESSAGE_LIST
  };
  return kinds;
}

const char* ErrnoReason(int err) {
  switch (err) {
// Each value becomes a case label, so two names for one number cannot both be listed: on Linux
// EWOULDBLOCK equals EAGAIN, and adding it would not compile.
#define QUORVANE_ERRNO_CASE(value, text) \
  case value:                            \
    return text;
    QUORVANE_ERRNO_REASONS(QUORVANE_ERRNO_CASE)
#undef QUORVANE_ERRNO_CASE
    default:
      return nullptr;
  }
}

const std::vector<int>& NamedErrnos() {
  static const std::vector<int> values = {
#define QUORVANE_ERRNO_LIST(value, text) value,
      QUORVANE_ERRNO_REASONS(QUORVANE_ERRNO_LIST)
#undef QUORVANE_ERRNO_LIST
  };
  return values;
}

std::string ShownPath(const std::string& path) {
  constexpr std::size_t kKeep = 80;
  // Up to 163 bytes (80 + 3 + 80) the path is returned whole, as cutting it would save nothing.
  if (path.size() <= 2 * kKeep + 3) return path;
  auto isContinuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(path[i]) & 0xC0) == 0x80;
  };
  // headEnd is the first byte dropped. If it continues a character, the cut moves back to that
  // character's first byte: with a two-byte character at 79 and 80, the head keeps 79 bytes. The
  // tail moves forward instead, so neither adjustment lengthens the result.
  std::size_t headEnd = kKeep;
  while (headEnd > 0 && isContinuation(headEnd)) --headEnd;
  std::size_t tailStart = path.size() - kKeep;
  while (tailStart < path.size() && isContinuation(tailStart)) ++tailStart;
  return path.substr(0, headEnd) + "..." + path.substr(tailStart);
}

// One pass from left to right: what put appends is not scanned again, so a path that contains
// "{line}" comes out unchanged.
std::string FillPlaceholders(std::string_view text, const PlaceholderWriter& put) {
  std::string out;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    // The search starts at the opening brace, so a stray "}" before it is plain text. A missing
    // "{" passes npos on, and the one test below covers both cases.
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out += text;
      break;
    }
    out += text.substr(0, open);
    // A put that returns false must have appended nothing, or its output would stand before the
    // restored placeholder.
    if (!put(text.substr(open + 1, close - open - 1), out))
      out += text.substr(open, close - open + 1);
    text.remove_prefix(close + 1);
  }
  return out;
}

std::string FillMessage(std::string_view text, const Message& message, const MessageParts& parts) {
  // k counts from 0, so {1} is words[0]; a word the message lacks becomes empty text. {0} and {10}
  // are no word names and stay as written.
  auto word = [&message](std::size_t k) {
    return k < message.words.size() ? message.words[k] : std::string();
  };
  return FillPlaceholders(text, [&](std::string_view name, std::string& out) {
    if (name == "errno")
      out += std::to_string(message.err);
    else if (name == "path")
      out += message.path;
    else if (name == "shortpath")
      out += ShownPath(message.path);
    else if (name == "line")
      out += std::to_string(message.line);
    else if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
      out += word(std::size_t(name[0] - '1'));
    else if (name == "term")
      out += parts.term;
    else if (name == "cause")
      out += parts.cause;
    else if (name == "reason")
      out += parts.reason;
    else
      return false;
    return true;
  });
}

std::string Message::English() const {
  MessageParts parts;
  if (cause) parts.cause = cause->English();
  parts.term = term;
  if (const char* reason = ErrnoReason(err)) parts.reason = reason;
  return FillMessage(MessageTemplate(kind), *this, parts);
}

// The base is initialised before the member, so English() reads the message before it is moved
// away.
Error::Error(Message message)
    : std::runtime_error(message.English()), m_message(std::move(message)) {}

// Kind Text has the template "{1}", so English() on the stored message gives this same text.
Error::Error(const std::string& text)
    : std::runtime_error(text), m_message(Message(MessageKind::Text).With(text)) {}

// The errno stays in the message even where the fixed text does not show it.
Message IoError(int err) {
  const auto of = [err](MessageKind kind) { return Message(kind, err); };
  switch (err) {
    case ENOENT:
      return of(MessageKind::FileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return of(MessageKind::InvalidFilename);
    case EMFILE:
    case ENFILE:
      return of(MessageKind::TooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:  // reading or replacing a folder is refused like a locked file
      return of(MessageKind::FileAccessDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file size limit (ulimit -f) is a full disk for this file
      return of(MessageKind::DiskFull);
    default:
      return of(MessageKind::IoError);
  }
}

std::string IoErrorMessage(int err) { return IoError(err).English(); }

Message IoErrorForPath(int err, const std::string& hostPath) {
  if (err == ENOENT) {
    struct stat st;
    // Any failure of stat counts as a missing folder. ENOTDIR is passed because IoError words it
    // "Invalid filename"; the message then carries ENOTDIR, not the caller's ENOENT.
    if (stat(FolderOf(hostPath).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return IoError(ENOTDIR);
  }
  return IoError(err);
}

void ThrowIoError(int err) { throw Error(IoError(err)); }

}  // namespace quorvane
