#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

// Makes `path` the current directory for the guard's lifetime: the program's
// operations work in the current directory.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path)
      : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~InDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

// The unprivileged user the tests act as, whose group has the same number.
inline constexpr uid_t kNobody = 65534;

// In a forked child: becomes kNobody, in kNobody's group with `groups` as
// the only others; false when the system refused a step.
bool becomeNobody(const std::vector<gid_t>& groups = {});

// A copy of the board directory `from` in `to`, over what is there.
void copyBoard(const std::string& from, const std::string& to);

// The names in `directory`, without "." and "..".
std::set<std::string> entriesOf(const std::string& directory);

// Writes `bytes` to `path` exactly, replacing what was there.
void writeFile(const std::string& path, std::string_view bytes);
// The file's bytes, or "<missing>" when it cannot be read.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// Lines joined with CR LF after each: crlf({"a", "b"}) == "a\r\nb\r\n".
std::string crlf(const std::vector<std::string>& lines);
// Lines joined with LF after each, as a program's report prints them.
std::string lf(const std::vector<std::string>& lines);

// The 21 lines of a settings file: display codes, no advertisements, one
// node whose answer file is quest107.ans, repeated headings and two
// information lines, except for `changes` (line number to text).
std::vector<std::string> settingsLines(
    const std::map<int, std::string>& changes = {});

// The bytes cut at every `end`, which does not belong to the pieces; a last
// piece without one is kept as it is, so that bytes ending inside a line
// show it.
std::vector<std::string> splitLines(const std::string& bytes,
                                    std::string_view end = "\r\n");

// How a child run of a program went.
struct RunResult {
  int exitCode = -1;   // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, if any
  std::string output;  // what it wrote to standard output
  std::string errors;  // what it wrote to standard error, when captured
};

struct RunOptions {
  // The program's arguments.
  std::vector<std::string> arguments;
  // Limit of the child's address space in bytes (0: none).
  unsigned long long addressSpaceLimit = 0;
  // Largest file the child may write, in bytes (0: no limit); a write past
  // it ends the child with SIGXFSZ.
  unsigned long long fileSizeLimit = 0;
  // Extra "NAME=value" environment entries; TERM is set to "dumb" unless
  // given here.
  std::vector<std::string> environment;
  // Close standard output in the child instead of capturing it.
  bool closeStdout = false;
  // Run the child as the unprivileged user nobody (65534), with no groups,
  // so that permissions hold although the tests run as root.
  bool unprivileged = false;
  // Send the child's standard error to /dev/null instead of the test's.
  bool discardStderr = false;
  // Capture the child's standard error in RunResult::errors.
  bool captureStderr = false;
  // Send standard output to this file instead of capturing it.
  std::string outputPath;
  // End the child with SIGALRM after this many seconds (0: never), so that
  // a run that hangs shows as ended by that signal.
  unsigned timeoutSeconds = 0;
};

// Runs `program` in `directory`, standard input from /dev/null, and waits
// for it.
RunResult runProgram(const std::string& program, const std::string& directory,
                     const RunOptions& options = {});

// Runs the shell `commands` in `directory` as kNobody with no groups, with
// the `environment` entries added ("NAME=value").
RunResult shellAsNobody(const std::string& directory,
                        const std::string& commands,
                        const std::vector<std::string>& environment = {});

// What `command` (run by the shell) writes to standard output.
std::string commandOutput(const std::string& command);

// The built programs.
inline const std::string kKestran = KESTRAN_BIN;
inline const std::string kKestranRtm = KESTRAN_RTM_BIN;
inline const std::string kSourceDir = KESTRAN_SOURCE_DIR;

}  // namespace kestran::testing
