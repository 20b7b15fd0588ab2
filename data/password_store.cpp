#include "data/password_store.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/file_io.h"
#include "data/trigger_record.h"

namespace quorvane {

namespace {

constexpr std::size_t kMaxPassword = 255;
constexpr std::string_view kHashMarker = "QVH1";
// Beyond these a damaged or hostile line would make one check take minutes.
constexpr unsigned long long kMaxMemoryKiB = 256 * 1024;
constexpr unsigned long long kMaxPasses = 10;
// Enough of a line for either kind: a longer hashed line is refused anyway.
constexpr std::size_t kKeptBytes = 256;
static_assert(kKeptBytes > kHashMarker.size() + crypto_pwhash_STRBYTES);
static_assert(kKeptBytes >= kMaxPassword);

void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw Error(Message(MessageKind::SodiumUnavailable));
}

std::string PasswordOf(std::string_view entry) { return AsciiLower(entry.substr(0, kMaxPassword)); }

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool TakeNumber(std::string_view& text, unsigned long long& value) {
  std::size_t digits = 0;
  value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    if (++digits > 12) return false;
    value = value * 10 + static_cast<unsigned>(text[digits - 1] - '0');
  }
  text.remove_prefix(digits);
  return digits > 0;
}

// One or more characters of the unpadded base64 that libsodium writes.
bool TakeBase64(std::string_view& text) {
  auto isBase64 = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
  };
  std::size_t n = 0;
  while (n < text.size() && isBase64(text[n])) ++n;
  text.remove_prefix(n);
  return n > 0;
}

// The crypto_pwhash_str string of a hashed line, or nullopt when the line is
// damaged or states a cost past the limits.
std::optional<std::string> ParseHashedLine(std::string_view line) {
  if (!TakePrefix(line, kHashMarker) || line.size() >= crypto_pwhash_STRBYTES) return std::nullopt;
  const std::string_view hash = line;
  unsigned long long version, memory, passes, lanes;
  const bool parsed = TakePrefix(line, "$argon2id$v=") && TakeNumber(line, version) &&
                      TakePrefix(line, "$m=") && TakeNumber(line, memory) &&
                      TakePrefix(line, ",t=") && TakeNumber(line, passes) &&
                      TakePrefix(line, ",p=") && TakeNumber(line, lanes) && TakePrefix(line, "$") &&
                      TakeBase64(line) && TakePrefix(line, "$") && TakeBase64(line) && line.empty();
  if (!parsed || version != 19 || memory > kMaxMemoryKiB || passes == 0 || passes > kMaxPasses ||
      lanes == 0)
    return std::nullopt;
  return std::string(hash);
}

// The first line is looked for this far; a longer one is no password line.
constexpr std::size_t kMaxLineBytes = 4096;

struct FirstLine {
  std::string head;  // at most kKeptBytes
  bool hashedKind = false;
  bool usable = true;
};

// The bytes before the first CR; a LF does not end the line. Reads no further
// than one byte past the longest line, so a huge file costs nothing.
FirstLine ReadFirstLine(const std::string& hostPath) {
  char bytes[kMaxLineBytes + 1];
  const std::size_t got = FileReader(hostPath).Read(bytes, sizeof bytes);
  const std::string_view text(bytes, got);
  const std::size_t cr = text.find('\r');
  FirstLine line;
  if (cr == std::string_view::npos && got > kMaxLineBytes) {
    line.usable = false;
    return line;
  }
  const std::string_view whole = text.substr(0, cr);
  line.head = std::string(whole.substr(0, kKeptBytes));
  line.hashedKind = std::any_of(whole.begin(), whole.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x42 && byte <= 0x5B;
  });
  return line;
}

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

EditorPasswordStore::EditorPasswordStore(std::string root,
                                         std::optional<std::string> defaultSetting)
    : m_root(std::move(root)), m_defaultSetting(std::move(defaultSetting)) {}

void EditorPasswordStore::LoadEditorPassword() {
  m_kind = Kind::Locked;
  m_value.clear();
  const std::string path = HostPath(m_root, kPasswordFile);
  auto useSetting = [this] {
    if (m_defaultSetting) AdoptHashedLine(*m_defaultSetting);
  };

  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // Anything but "not there" means a file we cannot look at: locked.
    if (errno == ENOENT || errno == ENOTDIR) useSetting();
    return;
  }
  if (S_ISDIR(st.st_mode)) return useSetting();
  if (!S_ISREG(st.st_mode)) return;

  FirstLine line;
  try {
    line = ReadFirstLine(path);
  } catch (const Error&) {
    return;
  }
  if (!line.usable) return;
  // An empty line is what a truncated copy leaves: no password is set by it.
  if (line.head.empty()) return useSetting();
  if (line.hashedKind) {
    AdoptHashedLine(line.head);
    return;
  }
  m_kind = Kind::Plain;
  m_value = line.head.substr(0, kMaxPassword);
  for (char& c : m_value) c = static_cast<char>(static_cast<unsigned char>(c) - 1);
}

bool EditorPasswordStore::VerifyEditorPassword(std::string_view entry) {
  // An empty password never unlocks, whatever a file or a setting says.
  if (entry.empty()) return false;
  const std::string password = PasswordOf(entry);
  // libsodium is made ready when a password is first checked, not at start-up.
  InitSodium();
  switch (m_kind) {
    case Kind::Locked:
      return false;
    case Kind::Hashed:
      return crypto_pwhash_str_verify(m_value.c_str(), password.c_str(), password.size()) == 0;
    case Kind::Plain:
      if (password.size() != m_value.size() ||
          sodium_memcmp(password.data(), m_value.data(), password.size()) != 0)
        return false;
      // The older line is a reversible shift; now that the password is known,
      // put a hash in its place. Should that fail, the old line still works.
      try {
        StoreHashed(password);
      } catch (const Error&) {
      } catch (const std::bad_alloc&) {
      }
      return true;
  }
  return false;
}

SaveResult EditorPasswordStore::ChangeEditorPassword(std::string_view entry) {
  if (entry.empty()) throw Error(Message(MessageKind::EmptyPassword));
  return StoreHashed(PasswordOf(entry));
}

std::string EditorPasswordStore::MakeHashedLine(std::string_view password) {
  InitSodium();
  const std::string text(password);
  char hash[crypto_pwhash_STRBYTES];
  // Fails only when the 64 MiB cannot be had.
  if (crypto_pwhash_str(hash, text.c_str(), text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::bad_alloc();
  return std::string(kHashMarker) + hash;
}

void EditorPasswordStore::AdoptHashedLine(std::string_view line) {
  if (std::optional<std::string> hash = ParseHashedLine(line)) {
    m_kind = Kind::Hashed;
    m_value = std::move(*hash);
  } else {
    m_kind = Kind::Locked;
    m_value.clear();
  }
}

// Memory follows the file: the new password is in force exactly when the file
// holds it, so also after a save whose durability was not confirmed. Readable
// by every user of the library, whatever the umask, as the triggers are.
SaveResult EditorPasswordStore::StoreHashed(const std::string& password) {
  const std::string line = MakeHashedLine(password);
  const SaveResult saved =
      WriteFileAtomically(HostPath(m_root, kPasswordFile), line + "\r\n", 0644);
  AdoptHashedLine(line);
  return saved;
}

}  // namespace quorvane
