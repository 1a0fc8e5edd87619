#pragma once

#include "check/findings/finding_list.h"
#include "check/plan/run_plan.h"

namespace kestran {

// Each display code a caller's answer puts into the list, with what it
// does on every screen the list is shown on.
void checkCallerCodes(FindingList& f, const RunPlan& plan);

}  // namespace kestran
