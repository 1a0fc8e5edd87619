#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kestran_rt_export.h"
#include "kestran_version.h"

// What the three programs share at their edges: how each ends, what each
// does first, and how each says what went wrong.
namespace kestran {

inline constexpr std::string_view kVersion = KESTRAN_VERSION;

// Every exit status of every program. The usage texts print their lists
// from kExitStatusRows, and the tests hold the man pages and the README to
// the same rows.
enum ExitStatus : int {
  kExitDone = 0,
  kExitFailed = 1,
  kExitWrongCommandLine = 2,
  kExitListNotMade = 73,         // EX_CANTCREAT: no list was made
  kExitLockNotGot = 75,          // EX_TEMPFAIL: the job may be tried again
  kExitOwnerRightsRefused = 77,  // EX_NOPERM: root touched nothing
  kExitStopped = 130,            // Ctrl-C at a pause, as for SIGINT
};

enum class Program { kKestran, kCheck, kView };

// "kestran", "kestran-check", "kestran-view": the name that begins each of
// the program's lines on standard error.
constexpr std::string_view programName(Program program) {
  switch (program) {
    case Program::kCheck:
      return "kestran-check";
    case Program::kView:
      return "kestran-view";
    case Program::kKestran:
      break;
  }
  return "kestran";
}

// "kestran-view 2.0" and a line feed: what --version prints. Throws
// std::bad_alloc.
inline std::string versionLine(Program program) {
  std::string line(programName(program));
  line += ' ';
  line += kVersion;
  line += '\n';
  return line;
}

// One status as one program gives it.
struct ExitStatusRow {
  Program program;
  ExitStatus status;
  std::string_view meaning;  // one sentence, without its full stop
};

inline constexpr ExitStatusRow kExitStatusRows[] = {
    {Program::kKestran, kExitDone,
     "the run went through: a file that cannot be read counts as empty, a "
     "line that cannot be written is lost, and flag names that are too long "
     "stop the list with their message"},
    {Program::kKestran, kExitFailed,
     "--help or --version could not write its text"},
    {Program::kKestran, kExitListNotMade,
     "the list could not be made (a directory or another user's file under "
     "its name, no right to create files in the board directory); nothing "
     "was written"},
    {Program::kKestran, kExitLockNotGot,
     "another process kept the board directory locked for longer than "
     "KESTRAN_LOCK_WAIT seconds (default 300), or something else holds the "
     "name of the lock file kestran.lck; nothing was changed"},
    {Program::kKestran, kExitOwnerRightsRefused,
     "root could not take the rights of the board directory's owner, or the "
     "directory is root's and others may write it; nothing was touched"},
    {Program::kCheck, kExitDone,
     "no error (warnings and notes may have been printed); with --diff, the "
     "comparison was written"},
    {Program::kCheck, kExitFailed,
     "errors (with --strict, warnings too), or the report could not be "
     "written whole (a reader that goes away ends it without a message)"},
    {Program::kCheck, kExitWrongCommandLine, "a wrong command line"},
    {Program::kCheck, kExitOwnerRightsRefused,
     "root could not take the rights of the owner of DIR, or DIR is root's "
     "and others may write it; nothing was read"},
    {Program::kView, kExitDone, "the list was shown or written"},
    {Program::kView, kExitFailed,
     "the list could not be read, or not be written whole (a reader that "
     "goes away ends it without a message)"},
    {Program::kView, kExitWrongCommandLine, "a wrong command line"},
    {Program::kView, kExitOwnerRightsRefused,
     "root could not take the rights of the owner of the list's folder, or "
     "that folder or the folder of -o's file is root's and others may write "
     "it; nothing was read or written"},
    {Program::kView, kExitStopped, "stopped with Ctrl-C at a pause"},
};

// "Exit status:" and a line for each of the program's rows ("  0    the
// list was shown or written"), long meanings wrapped below their start.
// Throws std::bad_alloc.
KESTRAN_RT_EXPORT std::string exitStatusText(Program program);

// What every program does first: a reader that goes away (`| head`) makes
// writes fail with EPIPE instead of ending the program, so that kestran
// finishes its list and the tools end their output on their own terms.
// Gives the arguments after the program's name, none when there is not even
// that.
KESTRAN_RT_EXPORT std::span<char* const> startProgram(int argc, char** argv);

// One line on standard error, "PROGRAM: MESSAGE", in one write where it
// fits in a line's buffer. Allocates nothing and asks no fault hook; a
// failure to write is ignored, as there is nowhere left to say it.
KESTRAN_RT_EXPORT void reportError(std::string_view program,
                                   std::string_view message);

}  // namespace kestran
