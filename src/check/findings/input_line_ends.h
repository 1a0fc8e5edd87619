#pragma once

#include <vector>

#include "check/findings/findings.h"
#include "check/plan/run_plan.h"
#include "tools/cp437.h"

namespace kestran {

// The answer files that read as one line (an error: they give no board)
// and the advertisement files with an LF that does not end a line (a
// warning: callers see it as a character).
std::vector<Finding> inputLineEndFindings(const RunPlan& plan,
                                          const Cp437Table& table);

}  // namespace kestran
