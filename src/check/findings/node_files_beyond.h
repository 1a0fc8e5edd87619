#pragma once

#include <vector>

#include "check/findings/findings.h"
#include "check/plan/run_plan.h"
#include "tools/cp437.h"

namespace kestran {

// The answer files there for the nodes after the last one the node count
// has read, named as the node sequence would name them, up to the first
// that is not there.
std::vector<NodePlan> findNodeFilesBeyond(const std::vector<NodePlan>& nodes);

// The warning that names them, if any: their boards are not in the list.
std::vector<Finding> nodeFilesBeyondFindings(const RunPlan& plan,
                                             std::int16_t nodeCount,
                                             const Cp437Table& table);

}  // namespace kestran
