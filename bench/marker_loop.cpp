// The yardstick of the workbench's handins: every ".jpg" file of the folder
// given, its markers walked to the start of scan with plain POSIX calls, one
// 4 KiB read a file unless a segment runs past it.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  static unsigned char buffer[1 << 17];
  unsigned long long comments = 0;
  for (int i = 1; i < argc; ++i) {
    DIR* dir = opendir(argv[i]);
    if (!dir) continue;
    while (const dirent* entry = readdir(dir)) {
      const size_t length = std::strlen(entry->d_name);
      if (length < 4 || std::strcmp(entry->d_name + length - 4, ".jpg") != 0) continue;
      const int fd = open((std::string(argv[i]) + "/" + entry->d_name).c_str(), O_RDONLY);
      if (fd < 0) continue;
      ssize_t have = read(fd, buffer, 4096);
      size_t at = 2;
      while (have > 0 && at + 4 <= size_t(have) && buffer[at] == 0xFF && buffer[at + 1] != 0xDA) {
        const size_t size = size_t(buffer[at + 2]) << 8 | buffer[at + 3];
        if (buffer[at + 1] == 0xFE) comments += size;
        at += 2 + size;
        while (at + 4 > size_t(have) && have < ssize_t(sizeof buffer)) {
          const ssize_t got = read(fd, buffer + have, sizeof buffer - size_t(have));
          if (got <= 0) break;
          have += got;
        }
      }
      close(fd);
    }
    closedir(dir);
  }
  std::printf("%llu comment bytes\n", comments);
  return 0;
}
