#pragma once

#include "runtime/owner_rights.h"

namespace kestran {

// How the tools beside the run end.
enum ToolExit : int {
  kToolDone = 0,
  kToolFailed = 1,  // the viewer: the list not read or written; the check:
                    // errors found (with --strict, warnings too)
  kToolWrongCommandLine = 2,
  kToolOwnerRightsRefused = kExitOwnerRightsRefused,
  kToolStopped = 130,  // Ctrl-C at a pause, as for SIGINT
};

}  // namespace kestran
