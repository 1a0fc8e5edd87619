/*
 * Gives tests temporary directories, whole-file reading and writing, line joining and splitting,
 * and child processes whose output and end can be examined. runProgram is the centre: it forks,
 * sets up the child's descriptors, limits and user, and collects output until the pipe closes
 * before it waits for the exit status. It leans on TempDir and readFile to capture standard error,
 * and on becomeNobody to drop root. shellAsNobody is a preset of it, while commandOutput goes
 * through popen and keeps the test's own user.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace kestran::testing {

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "kestran-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards. The directory
  // is open to its owner only.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overloads that take an error code are used because an exception leaving a destructor would
  // end the test program.
  std::error_code ignored;
  // A test may have taken the write bit away; give it back before removing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Returns a marker instead of throwing, so a test can compare a file that should be absent like
  // any other.
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool fileExists(const std::string& path) {
  // Looks at the link itself, so a symbolic link whose target is gone still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path));
}

namespace {

std::string joined(const std::vector<std::string>& lines,
                   std::string_view end) {
  std::string out;
  for (const std::string& line : lines) (out += line) += end;
  return out;
}

}  // namespace

std::string crlf(const std::vector<std::string>& lines) {
  return joined(lines, "\r\n");
}

std::string lf(const std::vector<std::string>& lines) {
  return joined(lines, "\n");
}

std::vector<std::string> settingsLines(
    const std::map<int, std::string>& changes) {
  std::vector<std::string> lines = {"Harbor Lights BBS",
                                    "quest107.ans",
                                    "",
                                    "B",
                                    "E",
                                    "A",
                                    "C",
                                    "3",
                                    "7",
                                    "n",
                                    "Echomail",
                                    "Internet",
                                    "QWK mail",
                                    "Doors",
                                    "1",
                                    "205",
                                    "H",
                                    "2",
                                    "3",
                                    "2",
                                    "9"};
  // Line numbers start at 1: {16, "300"} replaces "205" at index 15. A number outside 1 to 21
  // makes at() throw.
  for (const auto& [number, text] : changes) lines.at(number - 1) = text;
  return lines;
}

// The order matters: groups first, then the group id, then the user id, because a process that has
// given up root may no longer change its groups. Setting the real, effective and saved ids
// together leaves no way back to root.
bool becomeNobody(const std::vector<gid_t>& groups) {
  return setgroups(groups.size(), groups.data()) == 0 &&
         setresgid(kNobody, kNobody, kNobody) == 0 &&
         setresuid(kNobody, kNobody, kNobody) == 0;
}

void copyBoard(const std::string& from, const std::string& to) {
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
}

// A directory is listed in no fixed order; the set sorts the names so that two listings can be
// compared.
std::set<std::string> entriesOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// "a\r\nb" gives "a" and "b"; "a\r\n" gives just "a", with no empty piece after the last end,
// while an empty line in between is kept as "". Empty input gives no pieces. `end` must not be
// empty, or the search would not move on.
std::vector<std::string> splitLines(const std::string& bytes,
                                    std::string_view end) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t at = bytes.find(end, from);
    if (at == std::string::npos) at = bytes.size();
    pieces.push_back(bytes.substr(from, at - from));
    from = at + end.size();
  }
  return pieces;
}

namespace {

// Makes `path`, opened with `flags`, the child's descriptor `target`.
void redirect(const char* path, int flags, int target) {
  int descriptor = open(path, flags, 0600);
  // _exit leaves the forked child without running the test program's exit handlers or destructors.
  if (descriptor < 0) _exit(127);
  dup2(descriptor, target);
  // When open already returned the wanted number, dup2 changed nothing and closing it would undo
  // the redirection.
  if (descriptor != target) close(descriptor);
}

}  // namespace

RunResult runProgram(const std::string& program, const std::string& directory,
                     const RunOptions& options) {
  // Made before the fork: the child only execs.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::optional<TempDir> capture;
  // The directory lives until this function returns, which is after the errors have been read
  // back.
  if (options.captureStderr) capture.emplace();
  const std::string errorsPath = capture ? capture->file("errors") : "";
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child keeps no reading end, so the test process holds the only one.
    close(pipeFds[0]);
    // Standard output last: once it is closed, the next open would take
    // its number and it would not stay closed.
    redirect("/dev/null", O_RDONLY, STDIN_FILENO);
    if (options.discardStderr) {
      redirect("/dev/null", O_WRONLY, STDERR_FILENO);
    } else if (options.captureStderr) {
      // Opened while the child still has the test's rights: once it is nobody it could not enter
      // the capture directory.
      redirect(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    }
    if (options.closeStdout) {
      close(STDOUT_FILENO);
    } else if (!options.outputPath.empty()) {
      redirect(options.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
               STDOUT_FILENO);
    } else {
      dup2(pipeFds[1], STDOUT_FILENO);
    }
    close(pipeFds[1]);
    // Comes before execv, so a relative `program` is looked up from `directory`. Status 127 stands
    // for a failed redirection, chdir or exec.
    if (chdir(directory.c_str()) != 0) _exit(127);
    setenv("TERM", "dumb", 1);
    for (const std::string& entry : options.environment) {
      // Set after TERM, so an entry given by the caller wins. putenv keeps the pointer itself,
      // which is fine here as `options` outlives the exec.
      putenv(const_cast<char*>(entry.c_str()));
    }
    if (options.addressSpaceLimit != 0) {
      // Soft and hard limit are the same, so an unprivileged program cannot raise it again.
      rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.fileSizeLimit != 0) {
      rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Comes after the steps that may need the test's rights; 126 tells a refused switch from the
    // other setup failures.
    if (options.unprivileged && !becomeNobody()) _exit(126);
    // The alarm outlives exec.
    if (options.timeoutSeconds != 0) alarm(options.timeoutSeconds);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Without this the test process would itself hold a writing end and the read loop would never
  // see the end of the output.
  close(pipeFds[1]);
  RunResult result;
  char chunk[4096];
  ssize_t got;
  // Reads to the end before waiting: a child that fills the pipe blocks until someone reads, and
  // waiting first would then hang both.
  while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0) {
    result.output.append(chunk, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ends in one of these two ways, so either the exit code stays -1 or the signal stays 0.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (options.captureStderr) result.errors = readFile(errorsPath);
  return result;
}

RunResult shellAsNobody(const std::string& directory,
                        const std::string& commands,
                        const std::vector<std::string>& environment) {
  RunOptions options;
  options.arguments = {"-c", commands};
  options.environment = environment;
  options.unprivileged = true;
  options.captureStderr = true;
  return runProgram("/bin/sh", directory, options);
}

// Gives the output whatever the command's exit status; only a failure to start the pipe throws.
// Standard error goes where the test's own goes.
std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char chunk[4096];
  std::size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
    output.append(chunk, got);
  }
  pclose(pipe);
  return output;
}

}  // namespace kestran::testing
