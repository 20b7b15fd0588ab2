#pragma once
// The editor password: read once from "ASYNC\10000.trg" (or the
// DefaultEditorPassword setting), checked, changed.
//
// The file's first line (the bytes before the first CR) is of one of two kinds.
// A line with a byte from 0x42 to 0x5B is hashed: "QVH1" and a libsodium
// crypto_pwhash_str string (Argon2id). Any other line is of the older kind: the
// password with every byte raised by one. Lines that this store writes are hashed.

#include <optional>
#include <string>
#include <string_view>

#include "data/atomic_file.h"

namespace quorvane {

inline constexpr std::string_view kPasswordFile = "ASYNC\\10000.trg";
inline constexpr std::string_view kEmptyPasswordMessage = "The editor password must not be empty";

class EditorPasswordStore {
 public:
  // root: the library root folder. defaultSetting: the DefaultEditorPassword
  // setting as a hashed line, or nullopt when unset (then locked without a file).
  EditorPasswordStore(std::string root, std::optional<std::string> defaultSetting);

  // A file that exists but cannot be read, a first line longer than 4 KiB, or a
  // damaged hashed line, locks the store for the run; so does a hashed line
  // stating more than 256 MiB or 10 passes. An empty first line sets no
  // password: the setting is in force, as without a file.
  void LoadEditorPassword();
  // True when entry (lower-cased, cut to 255 bytes) matches the password in
  // force; an empty entry never does. After a match against a line of the older kind the file is
  // rewritten as a hashed line; a failure of that rewrite is ignored.
  bool VerifyEditorPassword(std::string_view entry);
  // Makes entry (lower-cased, cut to 255 bytes) the new password in memory and in
  // the file. Throws Error (kEmptyPasswordMessage for an empty entry); when the
  // file cannot be written the password in force is unchanged.
  SaveResult ChangeEditorPassword(std::string_view entry);

  // "QVH1" + crypto_pwhash_str of password, exactly as given (no lower-casing).
  static std::string MakeHashedLine(std::string_view password);

 private:
  enum class Kind { Locked, Plain, Hashed };
  void AdoptHashedLine(std::string_view line);
  SaveResult StoreHashed(const std::string& password);

  std::string m_root;
  std::optional<std::string> m_defaultSetting;
  Kind m_kind = Kind::Locked;
  std::string m_value;  // the plain password, or the crypto_pwhash_str string
};

// ASCII-only lower-casing: "A".."Z" to "a".."z", every other byte unchanged.
std::string AsciiLower(std::string_view text);

}  // namespace quorvane
