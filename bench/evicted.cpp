// Runs a program after evicting files from the page cache (posix_fadvise), so
// that it reads them from the disk as at a first start: the program's own file
// and its libraries. Pages that another process has mapped stay; the kernel
// decides what it can drop.
//
//   evicted FILE... --run PROGRAM ARGS...

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--run") != 0; ++i) {
    const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr, "usage: %s FILE... --run PROGRAM ARGS...\n", argv[0]);
    return 2;
  }
  execv(argv[i + 1], argv + i + 1);
  std::perror(argv[i + 1]);
  return 127;
}
