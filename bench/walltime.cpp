// Runs a program once and prints "wall_ns maxrss_kb status": the wall time
// from just before fork to the end of wait, and the peak resident set the
// kernel reports for the child (the figure /usr/bin/time -v shows). The
// program's standard output goes to /dev/null, as in a nightly event.
//
//   walltime PROGRAM [ARGUMENT...]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: walltime PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  int devNull = ::open("/dev/null", O_WRONLY);
  if (devNull < 0) {
    std::perror("walltime: /dev/null");
    return 1;
  }
  auto started = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child < 0) {
    std::perror("walltime: fork");
    return 1;
  }
  if (child == 0) {
    ::dup2(devNull, 1);
    ::close(devNull);
    ::execv(argv[1], argv + 1);
    std::perror("walltime: exec");
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) {
    std::perror("walltime: wait");
    return 1;
  }
  auto elapsed = std::chrono::steady_clock::now() - started;
  std::printf("%lld %ld %d\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed)
                      .count()),
              usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
  return 0;
}
