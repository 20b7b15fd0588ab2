// The editor password store: both kinds of password line, the default setting,
// changing the password and the upgrade of older lines.

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "data/atomic_file.h"
#include "data/error.h"
#include "data/password_store.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

using datatest::TempFolder;

// A line of the older kind: every byte raised by one.
std::string OldLine(std::string_view password) {
  // The length stays the same and no line end is added; callers append "\r\n" themselves. "abc"
  // becomes "bcd".
  std::string line(password);
  // The sum is made on the unsigned value and cut back to one byte, so 0xFF becomes 0x00.
  for (char& c : line) c = static_cast<char>(static_cast<unsigned char>(c) + 1);
  return line;
}

// A crypto_pwhash_str string of "pw" made with the given cost.
std::string HashOfPw(unsigned long long passes, std::size_t memoryKiB) {
  // A positive result means that the library was initialised before, so only a negative one is a
  // failure.
  if (sodium_init() < 0) throw std::runtime_error("sodium_init");
  char out[crypto_pwhash_STRBYTES];
  // The 2 is the length of "pw". libsodium takes the memory in bytes but writes it into the string
  // in KiB, so memoryKiB 8 appears there as "m=8", the least it accepts.
  if (crypto_pwhash_str(out, "pw", 2, passes, memoryKiB * 1024) != 0)
    throw std::runtime_error("crypto_pwhash_str");
  // The text in the buffer ends with a zero byte, so the string holds the hash without the unused
  // rest.
  return out;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  // A silent miss would leave a valid, cheap line where the caller wants a damaged or costly one,
  // so an absent pattern throws.
  if (at == std::string::npos) throw std::runtime_error("no " + std::string(from));
  return text.replace(at, from.size(), to);
}

// Gives each test a temporary root with an empty ASYNC folder. A test writes the password file,
// opens a store with Loaded and compares the bytes afterwards. A second call of Loaded plays the
// part of a restart, since the two stores share nothing but the file.
class EditorPassword : public ::testing::Test {
 protected:
  void SetUp() override { datatest::MakeFolder(folder / "ASYNC"); }
  std::string FilePath() const { return folder / "ASYNC/10000.trg"; }
  void WriteFile(std::string_view bytes) const { datatest::WriteBytes(FilePath(), bytes); }
  std::string FileBytes() const { return datatest::ReadBytes(FilePath()); }
  // The store has read the file before it is returned. Without an argument there is no default
  // setting, so only the file can let an entry in.
  EditorPasswordStore Loaded(std::optional<std::string> setting = std::nullopt) const {
    EditorPasswordStore store(folder.path(), std::move(setting));
    store.LoadEditorPassword();
    return store;
  }
  // The file holds one hashed line, as this store writes it.
  void ExpectHashedFile() const {
    const std::string bytes = FileBytes();
    // QVH1 is the store's own marker, put directly in front of libsodium's string, which starts
    // with "$argon2id$".
    EXPECT_TRUE(bytes.starts_with("QVH1$argon2id$")) << bytes;
    EXPECT_TRUE(bytes.ends_with("\r\n")) << bytes;
    // A single carriage return shows that further lines of the old file are gone as well.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 1) << bytes;
  }
  TempFolder folder;
};

// file holds raw bytes, line end included. All entries of a case go to one store, so their order
// matters: the accepted ones change what the later ones are compared with.
struct OldLineCase {
  const char* name;
  std::string file;
  std::vector<std::string> accepted;
  std::vector<std::string> refused;
};

// Joining the fixture with WithParamInterface gives the test both the file helpers and the
// parameter.
class EditorPasswordOldLine : public EditorPassword,
                              public ::testing::WithParamInterface<OldLineCase> {};

TEST_P(EditorPasswordOldLine, DecodesTheFirstLine) {
  WriteFile(GetParam().file);
  // The default setting is handed over as a hashed line too. It is given here although a file
  // exists, to show that the file's line takes its place.
  EditorPasswordStore store = Loaded(EditorPasswordStore::MakeHashedLine("setting"));
  // Refusals first: the first match replaces the line by a hash, which must
  // then accept and refuse the same entries.
  for (const std::string& entry : GetParam().refused)
    EXPECT_FALSE(store.VerifyEditorPassword(entry)) << "refused: " << entry;
  // This entry would open the store if the setting were still in force beside the file.
  EXPECT_FALSE(store.VerifyEditorPassword("setting"));
  // The first accepted entry meets the old line, the later ones the hash that replaced it. In the
  // Latin case "abc" causes the change, and "ABC" and "aBc" then test the hash.
  for (const std::string& entry : GetParam().accepted)
    EXPECT_TRUE(store.VerifyEditorPassword(entry)) << "accepted: " << entry;
  for (const std::string& entry : GetParam().refused)
    EXPECT_FALSE(store.VerifyEditorPassword(entry)) << "refused after a match: " << entry;
}

// These are Windows-1251 bytes, one for each letter, with capitals 0x20 lower: \xE5 becomes \xC5.
// Escapes are used because the same word typed in a UTF-8 source would take two bytes a letter.
const std::string kTest = "\xF2\xE5\xF1\xF2";  // "тест"

// Only a carriage return or the end of the file ends the line, so "bcd\nxyz" decodes to
// "abc\twxy", the line feed 10 becoming the tab 9. Lowering a zero byte wraps to 255; its literal
// needs the length 3, or it would stop at the zero. Line and entry both count up to 255 bytes: 300
// times 'A' matches 255 times 'a', while 254 do not. A line of 4096 bytes is the longest that is
// still used.
INSTANTIATE_TEST_SUITE_P(
    Data, EditorPasswordOldLine,
    ::testing::Values(
        OldLineCase{
            "Latin", OldLine("abc") + "\r\n", {"abc", "ABC", "aBc"}, {"abd", "ab", "abcd", ""}},
        OldLineCase{"CyrillicCaseKept",
                    OldLine(kTest) + "\r\n",
                    {kTest},
                    {"\xD2\xE5\xF1\xF2", "\xD2\xC5\xD1\xD2"}},
        OldLineCase{"ZeroByteIs255", std::string("\0\r\n", 3), {"\xFF"}, {"", "\xFE", "\x01"}},
        OldLineCase{"LineFeedDoesNotEndTheLine", "bcd\nxyz\r\nrest\r\n", {"abc\twxy"}, {"abc"}},
        OldLineCase{"NoLineEnd", "bcd", {"abc"}, {"abc\r", ""}},
        OldLineCase{"First255Bytes",
                    std::string(300, 'b') + "\r\n",
                    {std::string(255, 'a'), std::string(300, 'A')},
                    {std::string(254, 'a')}},
        OldLineCase{"LineOf4KiB", std::string(4096, 'b') + "\r\n", {std::string(255, 'a')}, {""}},
        OldLineCase{"LineOf4KiBWithoutEnd", std::string(4096, 'b'), {std::string(255, 'a')}, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnsetLineCase {
  const char* name;
  // Makes the file itself rather than returning its bytes, because one case is a sparse file far
  // too large to hold in memory.
  std::function<void(const std::string& file)> make;
  bool settingApplies;  // else the store is locked
};

class EditorPasswordUnsetLine : public EditorPassword,
                                public ::testing::WithParamInterface<UnsetLineCase> {};

// An empty first line (a truncated copy, a broken sync) sets no password: the
// setting is in force as without a file, and nothing opens to the empty entry.
// A first line past 4 KiB is unusable: locked, read no further.
TEST_P(EditorPasswordUnsetLine, NeitherEmptyNorOverlongLinesUnlock) {
  GetParam().make(FilePath());
  EditorPasswordStore withSetting = Loaded(EditorPasswordStore::MakeHashedLine("setting"));
  // Only this answer differs between the cases: an empty line leaves the setting in force, an
  // overlong one shuts it out too.
  EXPECT_EQ(withSetting.VerifyEditorPassword("setting"), GetParam().settingApplies);
  EXPECT_FALSE(withSetting.VerifyEditorPassword(""));
  // An overlong row of 'b', cut to 255 bytes and decoded, would give exactly this entry. Its
  // refusal shows that such a line is not shortened and used.
  EXPECT_FALSE(withSetting.VerifyEditorPassword(std::string(255, 'a')));
  // With no setting to fall back on, nothing opens the store in either kind of case.
  EditorPasswordStore without = Loaded();
  EXPECT_FALSE(without.VerifyEditorPassword(""));
  EXPECT_FALSE(without.VerifyEditorPassword("setting"));
  EXPECT_FALSE(without.VerifyEditorPassword(std::string(255, 'a')));
}

void WriteOf(const std::string& path, std::string_view bytes) { datatest::WriteBytes(path, bytes); }

// In EmptyFirstLine the second line is a well-formed old line, yet the setting applies: only the
// first line decides. The 4097 bytes are one more than the longest line that is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Data, EditorPasswordUnsetLine,
    ::testing::Values(
        UnsetLineCase{"EmptyFile", [](const std::string& f) { WriteOf(f, ""); }, true},
        UnsetLineCase{"OnlyCrLf", [](const std::string& f) { WriteOf(f, "\r\n"); }, true},
        UnsetLineCase{"EmptyFirstLine", [](const std::string& f) { WriteOf(f, "\r\nbcd\r\n"); },
                      true},
        UnsetLineCase{"LineOneByteOver4KiB",
                      [](const std::string& f) { WriteOf(f, std::string(4097, 'b') + "\r\n"); },
                      false},
        UnsetLineCase{"HashedLineOver4KiB",
                      [](const std::string& f) {
                        // The line begins with a good hash of "setting", and the 5000 letters
                        // alone exceed the limit, so a good beginning does not save an overlong
                        // line.
                        WriteOf(f, EditorPasswordStore::MakeHashedLine("setting") +
                                       std::string(5000, 'A') + "\r\n");
                      },
                      false},
        // Sparse: 4 GiB without a CR, which a reading to the end would take seconds over.
        UnsetLineCase{"FourGiBWithoutCr",
                      [](const std::string& f) {
                        WriteOf(f, std::string(4096, 'b'));
                        // The part beyond the first 4096 bytes is a hole that reads as zeros, so
                        // no carriage return turns up. 4LL makes the shift 64 bits wide; in a
                        // 32-bit int it would overflow. A failing ASSERT leaves only this lambda,
                        // not the test.
                        ASSERT_EQ(truncate(f.c_str(), 4LL << 30), 0);
                      },
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

// line is a function, so the slow and memory-hungry hashing runs inside its own test and not while
// the table is set up.
struct HashedLineCase {
  const char* name;
  std::function<std::string()> line;  // the file's first line, for the password "pw"
  bool accepted;
};

class EditorPasswordHashedLine : public EditorPassword,
                                 public ::testing::WithParamInterface<HashedLineCase> {};

// A damaged line, or one stating a cost past 256 MiB or 10 passes, locks the
// store: not even the setting or the empty entry gets in, and nothing hangs.
TEST_P(EditorPasswordHashedLine, AcceptsOnlyWellFormedLinesWithinTheLimits) {
  // The second line must have no effect, neither on a good first line nor on a damaged one.
  WriteFile(GetParam().line() + "\r\nQVH1 ignored\r\n");
  EditorPasswordStore store = Loaded(EditorPasswordStore::MakeHashedLine("setting"));
  EXPECT_EQ(store.VerifyEditorPassword("pw"), GetParam().accepted);
  // The entry is lower-cased before the comparison, so "PW" must fare exactly as "pw" does.
  EXPECT_EQ(store.VerifyEditorPassword("PW"), GetParam().accepted);
  EXPECT_FALSE(store.VerifyEditorPassword("pw2"));
  EXPECT_FALSE(store.VerifyEditorPassword(""));
  EXPECT_FALSE(store.VerifyEditorPassword("setting"));
}

// The costs lie on both sides of each limit: 10 passes and 262144 KiB, which is 256 MiB, are
// accepted, 11 passes and 262145 KiB are not. These are genuine hashes of "pw", so only the limit
// can refuse them. The two costs that would hang are written into a cheap hash, since making such
// a hash would hang as well. In NulInside the length 5 keeps the leading zero byte; code that
// stopped reading there would see a good line.
const HashedLineCase kHashedLines[] = {
    {"Interactive", [] { return EditorPasswordStore::MakeHashedLine("pw"); }, true},
    {"TenPasses", [] { return "QVH1" + HashOfPw(10, 8); }, true},
    {"MemoryAtLimit", [] { return "QVH1" + HashOfPw(1, 262144); }, true},
    {"ElevenPasses", [] { return "QVH1" + HashOfPw(11, 8); }, false},
    {"MemoryOverLimit", [] { return "QVH1" + HashOfPw(1, 262145); }, false},
    {"PassesThatWouldHang",
     [] { return Replaced("QVH1" + HashOfPw(1, 8), ",t=1,", ",t=4000000000,"); }, false},
    {"MemoryThatWouldHang",
     [] { return Replaced("QVH1" + HashOfPw(1, 8), "$m=8,", "$m=4194304,"); }, false},
    {"MarkerOnly", [] { return std::string("QVH1"); }, false},
    {"Garbage", [] { return std::string("QVH1 garbage"); }, false},
    {"OtherMarker", [] { return "QVH2" + HashOfPw(1, 8); }, false},
    {"NoMarker", [] { return "Z" + HashOfPw(1, 8); }, false},
    {"NulInside", [] { return "QVH1" + HashOfPw(1, 8) + std::string("\0junk", 5); }, false},
    {"TooLong", [] { return "QVH1" + HashOfPw(1, 8) + std::string(300, 'A'); }, false},
};

INSTANTIATE_TEST_SUITE_P(Data, EditorPasswordHashedLine, ::testing::ValuesIn(kHashedLines),
                         [](const auto& info) { return std::string(info.param.name); });

// setUp may be empty, which leaves the root without an ASYNC folder. setting returns nothing when
// no default is configured, and as a function it delays the hashing until the test runs.
struct NoFileCase {
  const char* name;
  std::function<void(const std::string& root)> setUp;
  std::function<std::optional<std::string>()> setting;
  std::vector<std::string> accepted;
  std::vector<std::string> refused;
};

// Does not use the EditorPassword fixture, whose SetUp would make the ASYNC folder that two of the
// cases must do without.
class EditorPasswordNoFile : public ::testing::TestWithParam<NoFileCase> {};

// Without a password file the setting is in force, compared with the
// lower-cased entry; a setting holding capitals therefore matches nothing.
TEST_P(EditorPasswordNoFile, TheSettingIsInForce) {
  TempFolder folder;
  // Calling an empty std::function would throw, and NoFolder passes nullptr.
  if (GetParam().setUp) GetParam().setUp(folder.path());
  EditorPasswordStore store(folder.path(), GetParam().setting());
  store.LoadEditorPassword();
  for (const std::string& entry : GetParam().accepted)
    EXPECT_TRUE(store.VerifyEditorPassword(entry)) << "accepted: " << entry;
  for (const std::string& entry : GetParam().refused)
    EXPECT_FALSE(store.VerifyEditorPassword(entry)) << "refused: " << entry;
}

// The returned function keeps its own copy of value. The text is hashed as given, without
// lower-casing: the hash of "Secret" therefore meets only "secret" from any entry and never
// matches.
auto Setting(std::string value) {
  return [value] { return std::optional<std::string>(EditorPasswordStore::MakeHashedLine(value)); };
}

// A missing folder, a file in the folder's place and a folder in the file's place all count as no
// password file, so the setting works and the store is not locked. A setting in the clear matches
// nothing, not even its own text, because only a hashed line is understood.
INSTANTIATE_TEST_SUITE_P(
    Data, EditorPasswordNoFile,
    ::testing::Values(
        NoFileCase{"LowerCaseSetting",
                   [](const std::string& root) { datatest::MakeFolder(root + "/ASYNC"); },
                   Setting("secret"),
                   {"secret", "SECRET", "SeCrEt"},
                   {"secrets", "", "secre"}},
        NoFileCase{"SettingWithCapitals",
                   [](const std::string& root) { datatest::MakeFolder(root + "/ASYNC"); },
                   Setting("Secret"),
                   {},
                   {"Secret", "secret", "SECRET"}},
        NoFileCase{"Unset",
                   [](const std::string& root) { datatest::MakeFolder(root + "/ASYNC"); },
                   [] { return std::optional<std::string>(); },
                   {},
                   {"", "secret"}},
        NoFileCase{"SettingInTheClear",
                   [](const std::string& root) { datatest::MakeFolder(root + "/ASYNC"); },
                   [] { return std::optional<std::string>("secret"); },
                   {},
                   {"secret", ""}},
        NoFileCase{"SubFolderIsNoFile",
                   [](const std::string& root) {
                     datatest::MakeFolder(root + "/ASYNC");
                     datatest::MakeFolder(root + "/ASYNC/10000.trg");
                   },
                   Setting("secret"),
                   {"secret"},
                   {""}},
        NoFileCase{"NoFolder", nullptr, Setting("secret"), {"secret"}, {""}},
        NoFileCase{"FolderIsAFile",
                   [](const std::string& root) { datatest::WriteBytes(root + "/ASYNC", "x"); },
                   Setting("secret"),
                   {"secret"},
                   {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorPassword, FifoLocksWithoutHanging) {
  // A plain open for reading would wait here for a writer that never comes. Unlike a folder of
  // that name, a FIFO locks the store, and the setting does not apply.
  ASSERT_EQ(mkfifo(FilePath().c_str(), 0644), 0);
  EditorPasswordStore store = Loaded(EditorPasswordStore::MakeHashedLine("secret"));
  EXPECT_FALSE(store.VerifyEditorPassword(""));
  EXPECT_FALSE(store.VerifyEditorPassword("secret"));
}

TEST_F(EditorPassword, UnreadableFileLocks) {
  WriteFile(OldLine("abc") + "\r\n");
  chmod(FilePath().c_str(), 0);
  // Permission bits do not bind root, so the body runs after root rights are dropped. Its findings
  // come back as one string, which is judged below.
  const std::string result = datatest::InChild(datatest::DropRootIfAny, [&]() -> std::string {
    // If the file can be read all the same, the case cannot be produced for this user and is
    // skipped instead of failed.
    if (access(FilePath().c_str(), R_OK) == 0) return std::string(datatest::kNotRestricted);
    EditorPasswordStore store(folder.path(), EditorPasswordStore::MakeHashedLine("secret"));
    store.LoadEditorPassword();
    // Each entry that gets in puts its word before "locked", so a failure names the culprit: "abc
    // locked" would mean that the old password still opened the store.
    return std::string(store.VerifyEditorPassword("abc") ? "abc " : "") +
           (store.VerifyEditorPassword("") ? "empty " : "") +
           (store.VerifyEditorPassword("secret") ? "secret" : "") + "locked";
  });
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_EQ(result, "locked");
}

TEST_F(EditorPassword, OldLineIsReplacedByAHashOnTheFirstMatch) {
  const std::string old = OldLine("abc") + "\r\nsecond line\r\n";
  WriteFile(old);
  EditorPasswordStore store = Loaded();
  EXPECT_FALSE(store.VerifyEditorPassword("abd"));
  // A wrong entry must not start the upgrade, so the file, second line included, is still the
  // same.
  EXPECT_EQ(FileBytes(), old);
  EXPECT_TRUE(store.VerifyEditorPassword("ABC"));
  ExpectHashedFile();
  // The replacement must leave no temporary file beside the password file.
  EXPECT_EQ(datatest::Entries(folder / "ASYNC"), std::vector<std::string>{"10000.trg"});

  EditorPasswordStore restarted = Loaded();
  EXPECT_TRUE(restarted.VerifyEditorPassword("abc"));
  // "bcd" is the old line's raw text; the hash must be of the decoded password and not of the
  // stored bytes.
  EXPECT_FALSE(restarted.VerifyEditorPassword("bcd"));
}

TEST_F(EditorPassword, FailedUpgradeKeepsTheOldLineAndTheEntryCounts) {
  const std::string old = OldLine("abc") + "\r\n";
  WriteFile(old);
  // Without write permission on the folder no new file can be made there to replace the old one,
  // while the password file itself stays readable.
  chmod((folder / "ASYNC").c_str(), 0555);
  const std::string result = datatest::InChild(datatest::DropRootIfAny, [&]() -> std::string {
    if (!datatest::FolderRefusesNewFiles(folder / "ASYNC"))
      return std::string(datatest::kNotRestricted);
    EditorPasswordStore store = Loaded();
    const bool first = store.VerifyEditorPassword("abc");
    // The failed write of the first match must not lock the store or spoil the line it holds in
    // memory.
    const bool again = store.VerifyEditorPassword("ABC");
    const bool wrong = store.VerifyEditorPassword("abd");
    // "110" means that both right entries were accepted and the wrong one refused.
    return std::to_string(first) + std::to_string(again) + std::to_string(wrong);
  });
  // The permission comes back before the possible skip, so the folder can be cleaned up on either
  // way out.
  chmod((folder / "ASYNC").c_str(), 0755);
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_EQ(result, "110");
  EXPECT_EQ(FileBytes(), old);
  EXPECT_EQ(datatest::Entries(folder / "ASYNC"), std::vector<std::string>{"10000.trg"});
}

TEST_F(EditorPassword, ChangedPasswordIsInForceAfterARestart) {
  WriteFile(OldLine("old") + "\r\n");
  EditorPasswordStore store = Loaded();
  store.ChangeEditorPassword("NewPass");
  // The store that made the change follows it at once, without loading again.
  EXPECT_TRUE(store.VerifyEditorPassword("newpass"));
  EXPECT_FALSE(store.VerifyEditorPassword("old"));
  ExpectHashedFile();

  // The setting is the old password on purpose: its refusal shows that the file still overrides
  // the setting after a restart.
  EditorPasswordStore restarted = Loaded(EditorPasswordStore::MakeHashedLine("old"));
  EXPECT_TRUE(restarted.VerifyEditorPassword("NEWPASS"));
  EXPECT_FALSE(restarted.VerifyEditorPassword("old"));
  EXPECT_FALSE(restarted.VerifyEditorPassword(""));
}

TEST_F(EditorPassword, ChangeFoldsLatinCaseOnly) {
  EditorPasswordStore store = Loaded();
  store.ChangeEditorPassword("Test\xD2\xC5\xD1\xD2");  // "TestТЕСТ"
  EditorPasswordStore restarted = Loaded();
  // The four Latin letters match in any case, the Cyrillic bytes only as they were set; the next
  // entry differs from the password in just those and is refused.
  EXPECT_TRUE(restarted.VerifyEditorPassword("tEST\xD2\xC5\xD1\xD2"));
  EXPECT_FALSE(restarted.VerifyEditorPassword("test\xF2\xE5\xF1\xF2"));
}

TEST_F(EditorPassword, LongPasswordCanBeEnteredAgain) {
  std::string entry;
  // Even places get small letters and odd ones capitals: a, B, c, D and so on, starting again
  // after 26. The varied text would show a cut at the wrong place that a row of equal letters
  // might hide.
  for (int i = 0; i < 300; ++i) entry += static_cast<char>(i % 2 ? 'A' + i % 26 : 'a' + i % 26);
  EditorPasswordStore store = Loaded();
  store.ChangeEditorPassword(entry);
  EditorPasswordStore restarted = Loaded();
  EXPECT_TRUE(restarted.VerifyEditorPassword(entry));
  // Setting and entering both cut at 255 bytes, so all 300 bytes and the first 255 are the same
  // password, while 254 fall short of it.
  EXPECT_TRUE(restarted.VerifyEditorPassword(entry.substr(0, 255)));
  EXPECT_FALSE(restarted.VerifyEditorPassword(entry.substr(0, 254)));
}

TEST_F(EditorPassword, EmptyPasswordIsRefusedAndNothingChanges) {
  const std::string old = OldLine("abc") + "\r\n";
  WriteFile(old);
  EditorPasswordStore store = Loaded();
  try {
    store.ChangeEditorPassword("");
    ADD_FAILURE() << "changed";
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), kEmptyPasswordMessage);
  }
  // Compared before "abc" is entered, because that match would rewrite the file as a hash.
  EXPECT_EQ(FileBytes(), old);
  EXPECT_FALSE(store.VerifyEditorPassword(""));
  EXPECT_TRUE(store.VerifyEditorPassword("abc"));
}

// A hashed line of the empty password, as earlier versions could write it, opens nothing.
TEST_F(EditorPassword, HashOfTheEmptyPasswordNeverUnlocks) {
  // The line is well formed and would match the empty entry by comparison alone, so the refusal
  // needs a rule of its own.
  WriteFile(EditorPasswordStore::MakeHashedLine("") + "\r\n");
  EXPECT_FALSE(Loaded().VerifyEditorPassword(""));
}

TEST_F(EditorPassword, NewPasswordFileIsReadableByEveryone) {
  // This mask would cut a new file's 0644 down to 0600, so the mode holds only if the store sets
  // it regardless of the mask.
  const mode_t mask = umask(077);
  EditorPasswordStore store = Loaded();
  const SaveResult saved = store.ChangeEditorPassword("secret");
  // The mask belongs to the whole process and is put back before the checks, so a failed ASSERT
  // cannot pass it on to later tests.
  umask(mask);
  EXPECT_TRUE(saved.warning.empty());
  struct stat st;
  ASSERT_EQ(stat(FilePath().c_str(), &st), 0);
  // 07777 drops the file type bits and keeps the permissions with the set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The file is replaced but the folder cannot be synced (it may be written, not
// read): the change has happened, the new password is in force, and it says so.
TEST_F(EditorPassword, ChangeWhoseDurabilityIsUnconfirmedIsInForce) {
  // Write and search permission are enough to create and rename files in the folder, but syncing
  // it needs it opened for reading.
  chmod((folder / "ASYNC").c_str(), 0333);
  const std::string result = datatest::InChild(datatest::DropRootIfAny, [&]() -> std::string {
    if (access((folder / "ASYNC").c_str(), R_OK) == 0) return std::string(datatest::kNotRestricted);
    EditorPasswordStore store = Loaded(EditorPasswordStore::MakeHashedLine("old"));
    // The call returns instead of throwing, because the new file is already in place; the failed
    // sync comes back as the warning.
    const SaveResult saved = store.ChangeEditorPassword("new");
    EditorPasswordStore restarted = Loaded(EditorPasswordStore::MakeHashedLine("old"));
    // "101" means that the changed store takes "new" and refuses "old", and that a restarted one
    // takes "new" although its setting says "old".
    return saved.warning.English() + "; " + std::to_string(store.VerifyEditorPassword("new")) +
           std::to_string(store.VerifyEditorPassword("old")) +
           std::to_string(restarted.VerifyEditorPassword("new"));
  });
  chmod((folder / "ASYNC").c_str(), 0755);
  if (result == datatest::kNotRestricted) GTEST_SKIP() << "permissions do not bind this user";
  EXPECT_EQ(result, "Saved, durability not confirmed: File access denied; 101");
  ExpectHashedFile();
}

TEST(EditorPasswordMissingFolder, FailedChangeKeepsThePasswordInForce) {
  // No fixture here: the root must lack the ASYNC folder, so that writing the file fails.
  TempFolder folder;
  EditorPasswordStore store(folder.path(), EditorPasswordStore::MakeHashedLine("old"));
  store.LoadEditorPassword();
  try {
    store.ChangeEditorPassword("new");
    ADD_FAILURE() << "changed";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Invalid filename");
  }
  // The password in memory may change only once the file is written; otherwise this store would
  // accept a password that is lost at the next start.
  EXPECT_TRUE(store.VerifyEditorPassword("old"));
  EXPECT_FALSE(store.VerifyEditorPassword("new"));
  // The failed change must not create the missing folder or leave a temporary file in the root.
  EXPECT_TRUE(datatest::Entries(folder.path()).empty());
}

// Both fields are std::string and not const char*, so that a case can hold a zero byte.
struct LowerCase {
  std::string text;
  std::string lower;
};

class DataAsciiLower : public ::testing::TestWithParam<LowerCase> {};

TEST_P(DataAsciiLower, ChangesOnlyLatinCapitals) {
  EXPECT_EQ(AsciiLower(GetParam().text), GetParam().lower);
}

// "@[`{" are the direct neighbours of A, Z, a and z, so a range that is one too wide shows up. The
// high bytes are capitals in Windows-1251, which a locale-aware tolower could change. In the last
// case the length 3 carries the zero byte along, and the 'z' after it shows that the folding does
// not stop there.
INSTANTIATE_TEST_SUITE_P(
    Data, DataAsciiLower,
    ::testing::Values(LowerCase{"ABCXYZ", "abcxyz"}, LowerCase{"@[`{", "@[`{"},
                      LowerCase{"\xC0\xDF\xA8\xD2", "\xC0\xDF\xA8\xD2"},  // А Я Ё Т
                      LowerCase{std::string("A\0Z", 3), std::string("a\0z", 3)}));

}  // namespace
}  // namespace quorvane
