#include "data/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "data/file_io.h"

namespace quorvane {

AtomicWriteError::AtomicWriteError(Step step, int err)
    // O_CREAT cannot miss the file itself: ENOENT there is a missing folder.
    : Error(IoError(step == Step::Create && err == ENOENT ? ENOTDIR : err)),
      m_step(step),
      m_errno(err) {}

namespace {

using Step = AtomicWriteError::Step;

int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t RealWrite(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int RealFchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int RealFsync(int fd) { return ::fsync(fd); }
int RealClose(int fd) { return ::close(fd); }
int RealRename(const char* from, const char* to) { return ::rename(from, to); }
int RealRenameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int RealLink(const char* from, const char* to) { return ::link(from, to); }
int RealUnlink(const char* path) { return ::unlink(path); }
int RealFlock(int fd, int operation) { return ::flock(fd, operation); }
int RealLinkCount(const char* path, nlink_t* count) {
  struct stat st;
  if (::stat(path, &st) != 0) return -1;
  *count = st.st_nlink;
  return 0;
}

constexpr FileCalls kRealCalls = {
    RealOpen, RealWrite,  RealFchmod,    RealFsync, RealClose, RealRename, RealRenameNoReplace,
    RealLink, RealUnlink, RealLinkCount, RealFlock};
FileCalls g_calls = kRealCalls;

const FileCalls& Sys() { return g_calls; }

// Temporary names: ".<target>.quorvane-<8 letters>.tmp". Hidden, and ending in
// ".tmp", so neither the trigger listing nor the password file's name can match
// one; the tag lets a later save tell ours from anybody else's.
constexpr std::string_view kTempTag = ".quorvane-";
constexpr std::string_view kTempEnd = ".tmp";
constexpr std::size_t kTempLetters = 8;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

bool AreTempLetters(std::string_view letters) {
  return letters.size() == kTempLetters && std::all_of(letters.begin(), letters.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

bool IsOurTemporary(std::string_view name) {
  if (name.size() < 1 + kTempEnd.size() || name.front() != '.' || !name.ends_with(kTempEnd))
    return false;
  const std::string_view stem = name.substr(1, name.size() - 1 - kTempEnd.size());
  if (stem.size() < kTempLetters + 1) return false;
  const std::string_view letters = stem.substr(stem.size() - kTempLetters);
  const std::string_view base = stem.substr(0, stem.size() - kTempLetters);
  if (!AreTempLetters(letters)) return false;
  if (base.size() > kTempTag.size() && base.ends_with(kTempTag)) return true;
  // Earlier builds named them without the tag; only those of trigger and
  // password files are surely theirs.
  return base.ends_with(".tgr.") || base.ends_with(".trg.");
}

// Saves that were killed leave their temporary files; nothing else ever would
// remove them. A file of ours that old belongs to no save still running.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::time_t cutoff = std::time(nullptr) - kStaleTemporarySeconds;
  while (const dirent* entry = readdir(dir)) {
    if (!IsOurTemporary(entry->d_name)) continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_mtime < cutoff)
      (void)unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// The temporary file of one save; unlinked when it goes, unless it was put in place.
class Temporary {
 public:
  Temporary(const std::string& folder, const std::string& base) {
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string letters(kTempLetters, ' ');
      for (char& c : letters) c = kLetters[pick(random)];
      // The target's name is cut so that a long one cannot push past NAME_MAX.
      m_path = folder + "/." + base.substr(0, 64) + std::string(kTempTag) + letters +
               std::string(kTempEnd);
      m_fd = Sys().open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (m_fd >= 0) return;
      if (errno != EEXIST) throw AtomicWriteError(Step::Create, errno);
    }
    throw AtomicWriteError(Step::Create, EEXIST);
  }
  ~Temporary() {
    if (m_fd >= 0) Sys().close(m_fd);
    if (m_named) Sys().unlink(m_path.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  const std::string& path() const { return m_path; }
  int fd() const { return m_fd; }
  // The descriptor was closed (whatever close said).
  void Closed() { m_fd = -1; }
  // The name now belongs to the saved file, or was removed.
  void Released() { m_named = false; }

 private:
  std::string m_path;
  int m_fd = -1;
  bool m_named = true;
};

// Writes all of content, fsyncs and closes fd, which the caller no longer owns.
void WriteSyncClose(int fd, std::string_view content) {
  auto fail = [fd](Step step, int err) {
    Sys().close(fd);
    throw AtomicWriteError(step, err);
  };
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = Sys().write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(Step::Write, errno);
    }
    // No progress and no error: a file system that cannot take more.
    if (written == 0) fail(Step::Write, EIO);
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (Sys().fsync(fd) != 0) fail(Step::Sync, errno);
  if (Sys().close(fd) != 0 && errno != EINTR) throw AtomicWriteError(Step::Sync, errno);
}

void FillTemporary(Temporary& temp, std::string_view content, mode_t mode) {
  if (mode != 0 && Sys().fchmod(temp.fd(), mode) != 0) throw AtomicWriteError(Step::Create, errno);
  const int fd = temp.fd();
  temp.Closed();
  WriteSyncClose(fd, content);
}

Message NotDurable(int err) { return Message(MessageKind::NotDurable).Because(IoError(err)); }

// After the file is in place: make its name durable.
SaveResult SyncFolder(const std::string& folder) {
  const int fd = Sys().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return {NotDurable(errno)};
  const int result = Sys().fsync(fd);
  const int err = errno;
  Sys().close(fd);
  // Some file systems cannot sync a folder at all; the name then is as durable as they allow.
  if (result != 0 && err != EINVAL) return {NotDurable(err)};
  return {};
}

// The path a save to hostPath writes: symlinks followed to their final target.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> target(4096);
    const ssize_t size = readlink(path.c_str(), target.data(), target.size());
    if (size < 0) throw AtomicWriteError(Step::Create, errno);
    if (static_cast<std::size_t>(size) == target.size())
      throw AtomicWriteError(Step::Create, ENAMETOOLONG);
    const std::string text(target.data(), static_cast<std::size_t>(size));
    path = text.starts_with('/') ? text : FolderOf(path) + "/" + text;
  }
  throw AtomicWriteError(Step::Create, ELOOP);
}

// Errors that say the file system has no such operation, rather than that it failed.
bool NoReplaceUnsupported(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }
bool LinksRefused(int err) {
  return err == EPERM || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

// The temporary name is a second link to the published file: remove it.
SaveResult DropTemporaryName(Temporary& temp, const std::string& folder) {
  const int removed = Sys().unlink(temp.path().c_str());
  const int err = errno;
  temp.Released();
  SaveResult result = SyncFolder(folder);
  // A name left behind is swept by a later save once it is stale.
  if (removed != 0 && result.warning.empty())
    result.warning = Message(MessageKind::TemporaryLeft).Because(IoError(err));
  return result;
}

}  // namespace

const FileCalls& RealFileCalls() { return kRealCalls; }
FileCalls& AtomicFileCalls() { return g_calls; }

SaveResult WriteFileAtomically(const std::string& hostPath, std::string_view content,
                               mode_t newFileMode, Links links) {
  const std::string target = links == Links::Follow ? FollowLinks(hostPath) : hostPath;
  const std::string folder = FolderOf(target);

  // A link not to be followed is no file to keep the mode of: it is replaced.
  struct stat old;
  const bool replacing = lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replacing && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    throw AtomicWriteError(Step::Create, errno);

  RemoveStaleTemporaries(folder);
  Temporary temp(folder, BaseNameOf(target));
  FillTemporary(temp, content, replacing ? (old.st_mode & 07777) : newFileMode);
  if (Sys().rename(temp.path().c_str(), target.c_str()) != 0)
    throw AtomicWriteError(Step::Rename, errno);
  temp.Released();
  return SyncFolder(folder);
}

std::optional<SaveResult> PublishNewFile(const std::string& hostPath, std::string_view content,
                                         mode_t newFileMode) {
  const std::string folder = FolderOf(hostPath);
  RemoveStaleTemporaries(folder);
  Temporary temp(folder, BaseNameOf(hostPath));
  FillTemporary(temp, content, newFileMode);

  if (Sys().renameNoReplace(temp.path().c_str(), hostPath.c_str()) == 0) {
    temp.Released();
    return SyncFolder(folder);
  }
  if (errno == EEXIST) return std::nullopt;
  if (!NoReplaceUnsupported(errno)) throw AtomicWriteError(Step::Rename, errno);

  if (Sys().link(temp.path().c_str(), hostPath.c_str()) == 0)
    return DropTemporaryName(temp, folder);
  if (errno == EEXIST) {
    // Over NFS a link whose reply was lost is retried and meets itself: then
    // the temporary file has gained the second name after all.
    // Unable to tell, the save cannot claim either.
    nlink_t links = 0;
    if (Sys().linkCount(temp.path().c_str(), &links) != 0)
      throw AtomicWriteError(Step::Rename, errno);
    if (links == 2) return DropTemporaryName(temp, folder);
    return std::nullopt;
  }
  if (!LinksRefused(errno)) throw AtomicWriteError(Step::Rename, errno);

  // No way to publish a finished file: create the name itself exclusively. A
  // reader may meet it unfinished for a moment, but nothing is ever replaced.
  const int fd = Sys().open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
  if (fd < 0) {
    if (errno == EEXIST) return std::nullopt;
    throw AtomicWriteError(Step::Create, errno);
  }
  try {
    if (Sys().fchmod(fd, newFileMode) != 0) {
      const int err = errno;
      Sys().close(fd);
      throw AtomicWriteError(Step::Create, err);
    }
    WriteSyncClose(fd, content);
  } catch (const AtomicWriteError&) {
    Sys().unlink(hostPath.c_str());
    throw;
  }
  return DropTemporaryName(temp, folder);
}

}  // namespace quorvane
