#pragma once
// Shared by the fuzz targets: one scratch folder for the run, whole-file
// writes, and a check that stops the run loudly when a property fails.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvane::fuzz {

// A failed property is a finding like a crash: libFuzzer saves the input.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

// A library root of the run's own below $TMPDIR, with empty SYNC and ASYNC
// folders at every call.
inline const std::string& FreshLibrary() {
  static const std::string root = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvane-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    // libFuzzer ends a timed run with exit(), so the folder goes with the run.
    static std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern;
  }();
  std::error_code ignored;
  for (const char* group : {"SYNC", "ASYNC"}) {
    std::filesystem::remove_all(root + "/" + group, ignored);
    std::filesystem::create_directory(root + "/" + group, ignored);
  }
  return root;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;  // a name the file system refuses
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += std::size_t(n);
  }
  close(fd);
}

}  // namespace quorvane::fuzz
