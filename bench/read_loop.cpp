// The yardstick of the workbench's check: every ".tgr" file of the folders
// given, each read once in full with plain POSIX calls.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  char buffer[1 << 15];
  unsigned long long total = 0;
  for (int i = 1; i < argc; ++i) {
    DIR* dir = opendir(argv[i]);
    if (!dir) continue;
    while (const dirent* entry = readdir(dir)) {
      const size_t length = std::strlen(entry->d_name);
      if (length < 4 || std::strcmp(entry->d_name + length - 4, ".tgr") != 0) continue;
      const int fd = open((std::string(argv[i]) + "/" + entry->d_name).c_str(), O_RDONLY);
      if (fd < 0) continue;
      ssize_t got;
      while ((got = read(fd, buffer, sizeof buffer)) > 0) total += size_t(got);
      close(fd);
    }
    closedir(dir);
  }
  std::printf("%llu bytes\n", total);
  return 0;
}
