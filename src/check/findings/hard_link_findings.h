#pragma once

#include "check/findings/finding_list.h"
#include "check/plan/run_plan.h"

namespace kestran {

// A hard link is the file itself, whoever made it: only the kernel can
// refuse one to a file of someone else's.
void checkHardLinks(FindingList& f, const RunPlan& plan);

}  // namespace kestran
