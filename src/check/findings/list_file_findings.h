#pragma once

#include "check/findings/finding_list.h"
#include "check/plan/run_plan.h"

namespace kestran {

// The list file can be neither deleted nor made, or the new list is
// appended to the old one.
void checkListFile(FindingList& f, const RunPlan& plan);

}  // namespace kestran
