#pragma once

#include <cstdio>
#include <string_view>

namespace kestran {

// Host events start the program with whatever their command line holds, and
// it has always been ignored. Only a command line that is exactly one
// "--help" or one "--version" is understood; it prints and touches no file.
enum class StartRequest { kRun, kHelp, kVersion };

inline constexpr std::string_view kVersionText = "kestran 2.0\n";

inline constexpr std::string_view kHelpText =
    "Usage: kestran [--help | --version]\n"
    "       kestran-rtm [--help | --version]\n"
    "Builds the board list kestran.lst in the current directory from the\n"
    "settings file vazuvo.cfg and the answer files of every node.\n"
    "\n"
    "Run it in the board directory, for example from the nightly event.\n"
    "Any other arguments are ignored and the list is built. The exit status\n"
    "is 0; the only message is the one for flag names that are too long.\n"
    "Started by root in a board directory of another user's, it works with\n"
    "that user's rights; when it cannot, it ends at once with status 77.\n"
    "Root also ends so, touching nothing, in a board directory of its own\n"
    "that others may write: run it as the board's account, or chmod go-w.\n"
    "When another process holds the board directory's lock for longer than\n"
    "KESTRAN_LOCK_WAIT seconds (default 300), it changes nothing, says so\n"
    "and exits 75. When it cannot make its list (a directory or another\n"
    "user's file under the name, a directory it may not write), it writes\n"
    "nothing, names the cause and its owner and exits 73.\n"
    "kestran-rtm is the same program linked to the shared run-time library.\n"
    "\n"
    "  --help     show this help and touch no file\n"
    "  --version  show the version and touch no file\n"
    "\n"
    "See kestran(1) and vazuvo.cfg(5).\n";

inline StartRequest startRequestOf(int argc, const char* const* argv) {
  if (argc != 2 || argv[1] == nullptr) return StartRequest::kRun;
  const std::string_view argument = argv[1];
  if (argument == "--help") return StartRequest::kHelp;
  if (argument == "--version") return StartRequest::kVersion;
  return StartRequest::kRun;
}

// Writes the text to standard output. Gives 0, or 1 with a line on standard
// error when it could not be written (a closed or full output).
inline int printText(std::string_view text) {
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
      std::fflush(stdout) == 0;
  if (written) return 0;
  std::fputs("kestran: cannot write to standard output\n", stderr);
  return 1;
}

}  // namespace kestran
