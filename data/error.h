#pragma once
// Failures of file, resource and encoder operations, and the problems and
// warnings the core hands back, as data: a kind and its arguments (errno,
// path, line, ...). The English text is made from them here; the windows word
// the same kind in the interface's language, and tests ask for the kind.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// Every kind with its English text. A text's placeholders: {errno}, {path}
// ({shortpath}: cut to its two ends when long), {line}, {1}, {2}, ... (the words), {term} (a fixed
// English phrase the windows translate too) and {cause} (the message that led to this one). A new
// kind is one line here (and its translation beside the windows).
#define QUORVANE_MESSAGE_KINDS(X)                                                                  \
  X(None, "")                                                                                      \
  X(Text, "{1}")                                                                                   \
  X(FileNotFound, "File not found")                                                                \
  X(InvalidFilename, "Invalid filename")                                                           \
  X(TooManyOpenFiles, "Too many open files")                                                       \
  X(FileAccessDenied, "File access denied")                                                        \
  X(ReadBeyondEndOfFile, "Read beyond end of file")                                                \
  X(DiskFull, "Disk full")                                                                         \
  X(IoError, "I/O error {errno}")                                                                  \
  X(CannotCreateFile, "Cannot create file {path}")                                                 \
  X(ResourceNotFound, "Resource {1} not found")                                                    \
  X(JpegError, "JPEG error #{errno}")                                                              \
  X(InvalidTriggerFile, "Invalid trigger file")                                                    \
  X(NotRegularFile, "Not a regular file")                                                          \
  X(FileLocked, "File locked by another program")                                                  \
  X(SodiumUnavailable, "libsodium cannot be initialised")                                          \
  X(EmptyPassword, "The editor password must not be empty")                                        \
  X(NotDurable, "Saved, durability not confirmed: {cause}")                                        \
  X(TemporaryLeft, "Saved, temporary file not removed: {cause}")                                   \
  X(LibraryMissing, "Library folder \"{shortpath}\" named by {term} does not exist")               \
  X(LibraryUnopenable, "Library folder \"{shortpath}\" named by {term} cannot be opened: {cause}") \
  X(LibraryNotAFolder, "Library folder \"{shortpath}\" named by {term} is not a folder")           \
  X(LibraryWithoutGroups,                                                                          \
    "Library folder \"{shortpath}\" named by {term} holds neither SYNC nor ASYNC")                 \
  X(LibraryGone, "Library folder \"{shortpath}\" does not exist")                                  \
  X(LibrarySettingNotText,                                                                         \
    "The setting LibraryFolder holds no folder name (a value Qt cannot read as text), so it "      \
    "was passed over")                                                                             \
  X(ProgressFolder, "{path} is a folder, not a progress file")                                     \
  X(LabSettingsUnreadable, "{path}: {cause}")                                                      \
  X(LabSettingsFolder, "{path} is a folder, not a settings file")                                  \
  X(LabSettingsNotRegular, "{path} is not a regular file")                                         \
  X(LabSettingsTooLarge, "{path} is larger than {1} KiB, which no settings file is")               \
  X(LabGroupUnclosed, "{path}, line {line}: a group's name has no closing \"]\"")                  \
  X(LabNotKeyValue, "{path}, line {line}: \"{1}\" is no key=value line")                           \
  X(LabKeyRepeated, "{path}, line {line}: {1} is given a second time")                             \
  X(LabNotBoolean, "{path}, line {line}: {1} must be true or false, not \"{2}\"")                  \
  X(VariantsGroup, "{1} must be SYNC or ASYNC, not \"{2}\"")                                       \
  X(VariantsInputsSync, "{1} must be 2 or 3 for SYNC, not \"{2}\"")                                \
  X(VariantsInputsAsync, "{1} must be 1, 2 or 3 for ASYNC, not \"{2}\"")                           \
  X(VariantsKeyEmpty, "{1} is empty")                                                              \
  X(VariantsKeyTooLong, "{1} is {2} bytes, more than {3}")                                         \
  X(VariantsEnabledNotBoolean, "{1} must be true or false, not \"{2}\"")                           \
  X(VariantsInFile, "{path}: {cause}")                                                             \
  X(VariantsOff, "{cause}; individual variants are off")                                           \
  X(LabSettingsIgnored, "{cause}; every lab setting keeps its default")                            \
  X(LabSettingsUnchanged, "{cause}; nothing was changed")

enum class MessageKind {
#define QUORVANE_MESSAGE_ENUM(kind, text) kind,
  QUORVANE_MESSAGE_KINDS(QUORVANE_MESSAGE_ENUM)
#undef QUORVANE_MESSAGE_ENUM
};

// The kind's English text with its placeholders.
const char* MessageTemplate(MessageKind kind);
// Every kind, in the order above.
const std::vector<MessageKind>& AllMessageKinds();

struct Message {
  Message() = default;
  explicit Message(MessageKind k, int e = 0) : kind(k), err(e) {}

  MessageKind kind = MessageKind::None;
  int err = 0;                     // errno, or the JPEG library's message code
  std::string path;                // the file or folder it is about
  int line = 0;                    // the line of that file, from 1
  std::vector<std::string> words;  // {1}, {2}, ...: a key, a value, a name, as they are
  std::string term;                // {term}
  std::shared_ptr<const Message> cause;

  bool empty() const { return kind == MessageKind::None; }
  std::string English() const;
  // Builders: Message(kind).At(path).OnLine(3).With(key) ...
  Message& At(std::string p) {
    path = std::move(p);
    return *this;
  }
  Message& OnLine(int n) {
    line = n;
    return *this;
  }
  Message& With(std::string word) {
    words.push_back(std::move(word));
    return *this;
  }
  Message& Naming(std::string t) {
    term = std::move(t);
    return *this;
  }
  Message& Because(Message reason) {
    cause = std::make_shared<const Message>(std::move(reason));
    return *this;
  }
};

// The text with each {name} replaced by what `put` appends for that name; a name
// it does not know (it returns false) stays as it is, braces included: the one
// scanner of every template in the core.
using PlaceholderWriter = std::function<bool(std::string_view name, std::string& out)>;
std::string FillPlaceholders(std::string_view text, const PlaceholderWriter& put);

// The text of a template with the message's arguments put in; the caller gives
// the texts of the parts it words itself (the cause, the term, the errno's reason).
struct MessageParts {
  std::string cause;
  std::string term;
  std::string reason;
};
std::string FillMessage(std::string_view text, const Message& message, const MessageParts& parts);

// A long path keeps its two ends, cut on whole UTF-8 characters, so a box stays
// on the screen. {shortpath} shows it so.
std::string ShownPath(const std::string& path);

// The English name of an errno value's reason ("too many levels of symbolic
// links"), or nullptr for a value without one. The windows translate these names.
const char* ErrnoReason(int err);
// Every errno value that has a reason.
const std::vector<int>& NamedErrnos();

class Error : public std::runtime_error {
 public:
  explicit Error(Message message);
  // A text of no kind, shown as it is.
  explicit Error(const std::string& text);
  const Message& message() const { return m_message; }
  MessageKind kind() const { return m_message.kind; }

 private:
  Message m_message;
};

// The fixed input/output message for an errno value: "File not found",
// "Invalid filename", "Too many open files", "File access denied", "Disk full"
// (a file size limit too), otherwise "I/O error %d".
Message IoError(int err);
std::string IoErrorMessage(int err);

// As IoError, but ENOENT for a path whose folder is missing is "Invalid
// filename", as a missing folder on the path always has.
Message IoErrorForPath(int err, const std::string& hostPath);

// Throws Error(IoError(err)).
[[noreturn]] void ThrowIoError(int err);

// A path that names neither a regular file nor a folder (a FIFO, a device, a
// socket): nothing reads it, so nothing can hang on it.
class NotRegularFileError : public Error {
 public:
  NotRegularFileError() : Error(Message(MessageKind::NotRegularFile)) {}
};

// Another process kept a lock for longer than a change waits.
class FileLockedError : public Error {
 public:
  FileLockedError() : Error(Message(MessageKind::FileLocked)) {}
};

}  // namespace quorvane
