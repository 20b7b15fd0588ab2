// Allocation of a new trigger file name in a crowded folder: the library reads
// the folder once, against testing the candidate names one by one. Prints both
// times and their ratio; not a test.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/trigger_library.h"

namespace {

std::string NaiveNextFree(const std::string& root) {
  for (int n = 10000; n <= 60000; ++n) {
    const std::string path = root + "/SYNC/" + std::to_string(n) + ".tgr";
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return "SYNC\\" + std::to_string(n) + ".tgr";
  }
  return {};
}

template <typename F>
double Seconds(int repeats, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

}  // namespace

int main(int argc, char** argv) {
  const int taken = argc > 1 ? std::atoi(argv[1]) : 20000;
  char pattern[] = "/tmp/quorvane-bench-XXXXXX";
  const std::string root = mkdtemp(pattern);
  std::filesystem::create_directories(root + "/SYNC");
  for (int n = 10000; n < 10000 + taken; ++n)
    std::ofstream(root + "/SYNC/" + std::to_string(n) + ".tgr");

  std::string a, b;
  const double once = Seconds(5, [&] { a = quorvane::NextFreeTriggerPath(root, "SYNC"); });
  const double naive = Seconds(5, [&] { b = NaiveNextFree(root); });
  std::printf("taken %d: read once %.4f s, name by name %.4f s, ratio %.2f (%s)\n", taken, once,
              naive, naive / once, a == b ? "same answer" : "ANSWERS DIFFER");
  std::filesystem::remove_all(root);
  return a == b ? 0 : 1;
}
