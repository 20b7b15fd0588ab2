#pragma once
// Shared by the data tests: a fresh folder per test, whole-file reads and
// writes, and running a step in a child process (a file size limit, another user).

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::datatest {

// A folder of its own below $TMPDIR (or /tmp), removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvane-data-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    // The tests that run a step as another user need to reach in.
    chmod(m_path.c_str(), 0755);
  }
  ~TempFolder() {
    std::error_code ec;
    // Folders made read-only by a test must be writable again to be emptied.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
    }
    chmod(m_path.c_str(), 0755);
    std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return m_path; }
  std::string operator/(std::string_view relative) const {
    return m_path + "/" + std::string(relative);
  }

 private:
  std::string m_path;
};

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A JPEG segment: marker, two length bytes, payload.
inline std::string Segment(unsigned char marker, const std::string& payload) {
  const std::size_t length = payload.size() + 2;
  return std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + payload;
}

// The pieces of a hand-made JPEG: the JFIF header, tables and frame, the scan
// marker, and a scan with its data and end of image. Nothing here decodes.
inline const std::string kJfif = Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
inline const std::string kTables = Segment(0xDB, std::string(65, '\x01')) +
                                   Segment(0xC0, std::string(15, '\x02')) +
                                   Segment(0xC4, std::string(30, '\x03'));
inline const std::string kScanHeader = "\xFF\xDA";
inline const std::string kImage =
    Segment(0xDA, std::string(10, '\x04')).substr(2) + std::string(5000, '\x55') + "\xFF\xD9";

// A JPEG whose one comment is comment, placed as the export places it.
inline std::string Jpeg(const std::string& comment) {
  return std::string("\xFF\xD8") + kJfif + Segment(0xFE, comment) + kTables + kScanHeader + kImage;
}

inline void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + path);
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The names in a folder, sorted; empty when it is missing.
inline std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline constexpr uid_t kNobody = 65534;

// Root ignores permissions, so a step that must meet a refusal runs as nobody.
inline void DropRootIfAny() {
  if (geteuid() != 0) return;
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
    throw std::runtime_error("cannot become nobody");
}

// Limits the size of files written and turns SIGXFSZ into a failing write.
inline void LimitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

// Runs prepare and then step in a forked child and gives back step's text, or
// the message of what either threw, prefixed with "threw: ".
inline std::string InChild(const std::function<void()>& prepare,
                           const std::function<std::string()>& step) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    try {
      if (prepare) prepare();
      result = step();
    } catch (const std::exception& error) {
      result = std::string("threw: ") + error.what();
    }
    std::size_t done = 0;
    while (done < result.size()) {
      const ssize_t n = write(fds[1], result.data() + done, result.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child failed, status " + std::to_string(status);
  return result;
}

struct ChildRun {
  int status = -1;  // the exit status, or 128 + the signal
  std::string out;
  std::string err;
};

// Runs program with arguments in a child process: standard input from input,
// standard output and error caught in files below scratch. prepare runs in the
// child before the program starts (its environment, its working directory).
inline ChildRun RunProgram(const std::string& program, std::vector<std::string> arguments,
                           const std::string& scratch, const std::string& input,
                           const std::function<void()>& prepare) {
  WriteBytes(scratch + "/stdin", input);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open((scratch + "/stdin").c_str(), O_RDONLY);
    const int out = open((scratch + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((scratch + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    try {
      if (prepare) prepare();
    } catch (...) {
      _exit(126);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ChildRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadBytes(scratch + "/stdout");
  run.err = ReadBytes(scratch + "/stderr");
  return run;
}

// The text a step gives back when the restriction it needs did not hold for it.
inline constexpr std::string_view kNotRestricted = "not restricted";

// True when the current user cannot create a file in folder (a probe is removed again).
inline bool FolderRefusesNewFiles(const std::string& folder) {
  const std::string probe = folder + "/probe";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return true;
  close(fd);
  unlink(probe.c_str());
  return false;
}

}  // namespace quorvane::datatest
