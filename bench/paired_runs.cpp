// Whole-process figures: runs a program and its yardstick alternately, RUNS
// times each, and prints as JSON the medians of wall time, peak memory (wait4's
// ru_maxrss) and bytes read (rchar of /proc/PID/io, taken before the child is
// reaped), and the medians of the pairwise ratios.
//
//   paired_runs RUNS LABEL PROGRAM ARGS... -- YARDSTICK ARGS...
//
// Prints tab-separated rows: figure, program, yardstick, ratio.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double wallMs = 0;
  double peakKiB = 0;
  double bytesRead = 0;
};

double ReadChars(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  double value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

Sample RunOnce(const std::vector<char*>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  siginfo_t info{};
  waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT);
  Sample sample;
  sample.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  sample.bytesRead = ReadChars(pid);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  sample.peakKiB = double(usage.ru_maxrss);
  return sample;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s RUNS LABEL PROGRAM ARGS... -- YARDSTICK ARGS...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const char* label = argv[2];
  std::vector<char*> program, yardstick;
  bool second = false;
  for (int i = 3; i < argc; ++i) {
    if (!second && std::strcmp(argv[i], "--") == 0) {
      second = true;
      continue;
    }
    (second ? yardstick : program).push_back(argv[i]);
  }
  program.push_back(nullptr);
  yardstick.push_back(nullptr);

  // One unmeasured run of each warms the caches for both alike.
  RunOnce(program);
  RunOnce(yardstick);
  std::vector<Sample> a, b;
  for (int i = 0; i < runs; ++i) {
    // Alternate which goes first, so neither always follows the other.
    if (i % 2 == 0) {
      a.push_back(RunOnce(program));
      b.push_back(RunOnce(yardstick));
    } else {
      b.push_back(RunOnce(yardstick));
      a.push_back(RunOnce(program));
    }
  }
  auto field = [](const std::vector<Sample>& s, double Sample::*m) {
    std::vector<double> v;
    for (const Sample& x : s) v.push_back(x.*m);
    return v;
  };
  auto ratio = [&](double Sample::*m) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) v.push_back(b[i].*m > 0 ? a[i].*m / (b[i].*m) : 0);
    return Median(v);
  };
  auto row = [&](const char* what, double Sample::*m, double scale) {
    std::printf("%s, %s\t%.2f\t%.2f\t%.2f\n", label, what, Median(field(a, m)) * scale,
                Median(field(b, m)) * scale, ratio(m));
  };
  row("wall (ms)", &Sample::wallMs, 1);
  row("peak memory (MiB)", &Sample::peakKiB, 1.0 / 1024);
  row("bytes read (KiB)", &Sample::bytesRead, 1.0 / 1024);
  return 0;
}
