#pragma once

#include "view/view_options.h"

namespace kestran {

inline constexpr int kExitShown = 0;
inline constexpr int kExitTrouble = 1;  // the list could not be read or written
inline constexpr int kExitUsage = 2;    // a wrong command line
inline constexpr int kExitStopped = 130;  // Ctrl-C at a pause, as for SIGINT

// Shows the list that `options` names on standard output, as a terminal
// view or as an HTML page, and reports each problem as one line on standard
// error. Gives the exit status.
int runViewer(const ViewOptions& options);

// The whole program: reads the command line, prints usage or a one-line
// complaint, or runs the viewer. Gives the exit status.
int viewMain(int argc, const char* const* argv);

}  // namespace kestran
