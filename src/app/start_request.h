#pragma once

#include <unistd.h>

#include <cerrno>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "runtime/front_end.h"
#include "runtime/os_file.h"

namespace kestran {

// Host events start the program with whatever their command line holds, and
// it has always been ignored. Only a command line that is exactly one
// "--help" or one "--version" is understood; it prints and touches no file.
enum class StartRequest { kRun, kHelp, kVersion };

inline constexpr std::string_view kHelpHead =
    "Usage: kestran [--help | --version]\n"
    "       kestran-rtm [--help | --version]\n"
    "Builds the board list kestran.lst in the current directory from the\n"
    "settings file vazuvo.cfg and the answer files of every node.\n"
    "\n"
    "Run it in the board directory, for example from the nightly event.\n"
    "Any other arguments are ignored and the list is built. It shows its\n"
    "screen, the message for flag names that are too long, and one line on\n"
    "standard error for each refusal below, nothing else. Started by root\n"
    "in a board directory of another user's, it works with that user's\n"
    "rights; in a board directory of root's that others may write, root\n"
    "touches nothing: run it as the board's account, or chmod go-w. It\n"
    "waits up to KESTRAN_LOCK_WAIT seconds (default 300) for another\n"
    "process's lock on the board directory.\n"
    "kestran-rtm is the same program linked to the shared run-time library.\n"
    "\n"
    "  --help     show this help and touch no file\n"
    "  --version  show the version and touch no file\n"
    "\n";

inline constexpr std::string_view kHelpTail =
    "\n"
    "See kestran(1) and vazuvo.cfg(5).\n";

inline StartRequest startRequestOf(std::span<char* const> arguments) {
  if (arguments.size() != 1 || arguments.front() == nullptr) {
    return StartRequest::kRun;
  }
  const std::string_view argument = arguments.front();
  if (argument == "--help") return StartRequest::kHelp;
  if (argument == "--version") return StartRequest::kVersion;
  return StartRequest::kRun;
}

// Writes the text to standard output. Gives kExitDone, or kExitFailed when
// it could not be written: with a line on standard error for a closed or
// full output, quietly when the reader went away.
inline int printText(std::string_view text) {
  std::size_t written = 0;
  if (os::writeFile(STDOUT_FILENO, text.data(), text.size(), written) == 0) {
    return kExitDone;
  }
  if (errno != EPIPE) {
    reportError(programName(Program::kKestran),
                "cannot write to standard output");
  }
  return kExitFailed;
}

// The help, or the version; on no memory, a line on standard error.
inline int printRequested(StartRequest request) {
  try {
    if (request == StartRequest::kVersion) {
      return printText(versionLine(Program::kKestran));
    }
    return printText(std::string(kHelpHead) +
                     exitStatusText(Program::kKestran) +
                     std::string(kHelpTail));
  } catch (const std::bad_alloc&) {
    reportError(programName(Program::kKestran), "out of memory");
    return kExitFailed;
  }
}

}  // namespace kestran
