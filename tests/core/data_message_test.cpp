// Errors as data: each errno gives its kind, the English text is made from the
// kind and its arguments, and a real failure carries what caused it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "data/error.h"
#include "data/file_io.h"
#include "data/trigger_record.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

struct ErrnoCase {
  const char* name;
  int err;
  // Several errnos may share one kind, so the number is kept beside it in the message.
  MessageKind kind;
  const char* english;
};

class ErrnoKinds : public testing::TestWithParam<ErrnoCase> {};

// Sends one errno through `IoError`, `IoErrorMessage` and `ThrowIoError`, which must agree on the
// text. The message and the exception must also agree on the kind.
TEST_P(ErrnoKinds, KindErrnoAndEnglishText) {
  const ErrnoCase& c = GetParam();
  const Message message = IoError(c.err);
  EXPECT_EQ(message.kind, c.kind);
  EXPECT_EQ(message.err, c.err);
  EXPECT_EQ(message.English(), c.english);
  EXPECT_EQ(IoErrorMessage(c.err), c.english);
  try {
    ThrowIoError(c.err);
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_STREQ(error.what(), c.english);
  }
}

// An errno without a kind of its own falls back to IoError, whose text shows the number. The 40
// and 5 expected for ELOOP and EIO are Linux values, and 4000 stands for a number the system does
// not name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrnoKinds,
    testing::Values(
        ErrnoCase{"enoent", ENOENT, MessageKind::FileNotFound, "File not found"},
        ErrnoCase{"enotdir", ENOTDIR, MessageKind::InvalidFilename, "Invalid filename"},
        ErrnoCase{"enametoolong", ENAMETOOLONG, MessageKind::InvalidFilename, "Invalid filename"},
        ErrnoCase{"emfile", EMFILE, MessageKind::TooManyOpenFiles, "Too many open files"},
        ErrnoCase{"enfile", ENFILE, MessageKind::TooManyOpenFiles, "Too many open files"},
        ErrnoCase{"eacces", EACCES, MessageKind::FileAccessDenied, "File access denied"},
        ErrnoCase{"erofs", EROFS, MessageKind::FileAccessDenied, "File access denied"},
        ErrnoCase{"eisdir", EISDIR, MessageKind::FileAccessDenied, "File access denied"},
        ErrnoCase{"enospc", ENOSPC, MessageKind::DiskFull, "Disk full"},
        ErrnoCase{"edquot", EDQUOT, MessageKind::DiskFull, "Disk full"},
        ErrnoCase{"eloop", ELOOP, MessageKind::IoError, "I/O error 40"},
        ErrnoCase{"eio", EIO, MessageKind::IoError, "I/O error 5"},
        ErrnoCase{"unnamed", 4000, MessageKind::IoError, "I/O error 4000"}),
    [](const testing::TestParamInfo<ErrnoCase>& info) { return std::string(info.param.name); });

TEST(MessageText, ArgumentsCausesAndLongPaths) {
  Message warning(MessageKind::NotDurable);
  // The cause is a whole message, not just text: its English follows the colon, and its kind can
  // still be read through `cause`.
  warning.Because(IoError(ENOSPC));
  EXPECT_EQ(warning.English(), "Saved, durability not confirmed: Disk full");
  EXPECT_EQ(warning.cause->kind, MessageKind::DiskFull);

  Message lab(MessageKind::LabSettingsIgnored);
  // Path and line belong to the inner message, so they open the combined text. The `With` values
  // fill the template in call order: the setting's name first, then the rejected value.
  lab.Because(Message(MessageKind::LabNotBoolean)
                  .At("/srv/lab.ini")
                  .OnLine(3)
                  .With("ShowWrongCells")
                  .With("x"));
  EXPECT_EQ(lab.English(),
            "/srv/lab.ini, line 3: ShowWrongCells must be true or false, not \"x\"; every lab "
            "setting keeps its default");

  // A path too long for a box keeps its two ends; the message keeps the whole one.
  const std::string longPath = "/" + std::string(300, 'a') + "/end";
  // The path has 305 characters, so a text that quoted it whole could not stay under the 200
  // checked below.
  const Message gone = Message(MessageKind::LibraryGone).At(longPath);
  EXPECT_EQ(gone.path, longPath);
  const std::string text = gone.English();
  EXPECT_LT(text.size(), 200u);
  EXPECT_NE(text.find("aaa...aaa"), std::string::npos) << text;
  EXPECT_NE(text.find("/end\" does not exist"), std::string::npos) << text;
  // A file's own message names it whole: it is the file to look for.
  EXPECT_EQ(Message(MessageKind::ProgressFolder).At(longPath).English(),
            longPath + " is a folder, not a progress file");

  // A text of no kind stays as it is, braces included.
  EXPECT_EQ(Error(std::string("odd {path} text")).message().English(), "odd {path} text");
  // An error built from a bare string gets the kind Text, so code that switches on kinds must
  // expect it.
  EXPECT_EQ(Error(std::string("odd")).kind(), MessageKind::Text);
}

// Every template uses only the placeholders a window knows how to fill.
TEST(MessageText, EveryTemplateUsesKnownPlaceholders) {
  // A template with a new placeholder needs its name added here, and every place that fills
  // templates must learn it too.
  const std::set<std::string> known = {"errno", "path", "shortpath", "line", "1",
                                       "2",     "3",    "term",      "cause"};
  std::set<MessageKind> seen;
  for (const MessageKind kind : AllMessageKinds()) {
    // `insert` reports false for a value already in the set, so a kind listed twice fails here.
    EXPECT_TRUE(seen.insert(kind).second);
    const std::string text = MessageTemplate(kind);
    // Steps from one opening brace to the next. In "I/O error {errno}" `open` is 10 and `close` is
    // 16, so the name is the 5 characters from 11.
    for (std::size_t open = text.find('{'); open != std::string::npos;
         open = text.find('{', open + 1)) {
      const std::size_t close = text.find('}', open);
      // Must stop the test: without a closing brace, `close` would be npos and the length computed
      // from it meaningless.
      ASSERT_NE(close, std::string::npos) << text;
      EXPECT_TRUE(known.count(text.substr(open + 1, close - open - 1))) << text;
    }
  }
  // The template comes back with its placeholder unfilled; `English` is what puts the number in.
  EXPECT_EQ(MessageTemplate(MessageKind::IoError), std::string("I/O error {errno}"));
}

TEST(MessageText, ErrnoReasons) {
  EXPECT_STREQ(ErrnoReason(ELOOP), "too many levels of symbolic links");
  EXPECT_EQ(ErrnoReason(ENOENT), nullptr);  // has a message of its own
  EXPECT_EQ(ErrnoReason(4000), nullptr);
  // The set drops duplicates, so equal sizes mean no errno is listed twice. `begin` and `end` come
  // from separate calls, which works only if `NamedErrnos` hands out the same storage each time.
  std::set<int> values(NamedErrnos().begin(), NamedErrnos().end());
  EXPECT_EQ(values.size(), NamedErrnos().size());
  for (int err : NamedErrnos()) {
    EXPECT_NE(ErrnoReason(err), nullptr) << err;
    // Only errnos that fall back to IoError may be listed. One that gains a kind of its own has to
    // leave the list, or this check fails.
    EXPECT_EQ(IoError(err).kind, MessageKind::IoError) << err;
  }
}

// The failures a lab meets, made real: each carries its kind and errno.
TEST(MessageText, RealFailuresCarryTheirKind) {
  datatest::TempFolder folder;
  const std::string loop = folder / "loop.tgr";
  // The link's target is its own name, resolved in the folder that holds it, so following it never
  // ends and the system answers ELOOP.
  ASSERT_EQ(symlink("loop.tgr", loop.c_str()), 0);
  try {
    FileReader reader(loop);
    ADD_FAILURE() << "opened a symlink loop";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), MessageKind::IoError);
    // The original errno must survive the trip through the exception, because the kind IoError
    // alone does not tell which failure it was.
    EXPECT_EQ(error.message().err, ELOOP);
  }
  try {
    // The system reports ENOENT for a missing folder as well as for a missing file, yet the kind
    // expected here is not FileNotFound. The reader has to tell the two apart by more than errno.
    FileReader reader(folder / "no folder/x.tgr");
    ADD_FAILURE() << "opened a file in a missing folder";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), MessageKind::InvalidFilename);
  }
  datatest::WriteBytes(folder / "short.tgr", "short");
  TriggerRecord record{};
  try {
    // The first argument is where the file lies on disk, the second its stored path with a
    // backslash. The file holds five bytes, so reading a record runs past its end.
    LoadTriggerFile(folder / "short.tgr", "SYNC\\short.tgr", record);
    ADD_FAILURE() << "loaded a short file";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), MessageKind::ReadBeyondEndOfFile);
  }
}

}  // namespace
}  // namespace quorvane
