#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"
#include "view/cp437.h"

namespace kestran::testing {

inline const std::string kKestranView = KESTRAN_VIEW_BIN;
inline const std::string kViewFixtures = kSourceDir + "/tests/view";
// The worked example board's list with display codes, and text-only.
inline const std::string kDisplayCodeList = kViewFixtures + "/riverdc.lst";
inline const std::string kTextOnlyList = kViewFixtures + "/rivertx.lst";

inline const Cp437Table& cp437() {
  static const Cp437Table table = [] {
    Cp437Table loaded;
    if (!loadCp437Table(loaded)) throw std::runtime_error("no IBM437");
    return loaded;
  }();
  return table;
}

struct ViewRun {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string output;
  std::string errors;
};

// Runs kestran-view with `arguments` in `directory`, standard input from
// /dev/null and standard output to `outputPath` (captured when empty).
inline ViewRun runView(const std::vector<std::string>& arguments,
                       const std::string& directory,
                       const std::string& outputPath = "") {
  TempDir capture;
  std::string outPath = outputPath.empty() ? capture.file("out") : outputPath;
  std::string errPath = capture.file("err");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(127);
    setenv("TERM", "dumb", 1);
    std::vector<char*> argv{const_cast<char*>(kKestranView.c_str())};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(kKestranView.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ViewRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (outputPath.empty()) run.output = readFile(outPath);
  run.errors = readFile(errPath);
  return run;
}

// Whether `command` is found on the PATH.
inline bool haveCommand(const std::string& command) {
  std::string probe = "command -v " + command + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// `text` repeated `count` times.
inline std::string repeated(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace kestran::testing
