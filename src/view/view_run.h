#pragma once

#include "runtime/front_end.h"
#include "tools/tool_output.h"
#include "view/view_options.h"

namespace kestran {

// Shows the list that `options` names on `output`, as a terminal view or in
// one of the forms, and reports each problem as one line on standard error.
// Gives the exit status.
ExitStatus runViewer(const ViewOptions& options, ToolOutput& output);

// The whole program: reads the command line, prints usage or a one-line
// complaint, or runs the viewer. Gives the exit status.
int viewMain(int argc, char** argv);

}  // namespace kestran
