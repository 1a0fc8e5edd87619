#pragma once

#include "check/findings/findings.h"
#include "check/plan/run_plan.h"
#include "tools/cp437.h"

namespace kestran {

// Node 1's answer file is not there: a note, as on a new board, or a
// warning when another node's file is there (one the count reads, or one
// beyond it), for then boards are lost. The plan's node 1 is not found.
Finding firstNodeMissingFinding(const RunPlan& plan, const Cp437Table& table);

}  // namespace kestran
