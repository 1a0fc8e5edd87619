#pragma once

#include "check/findings/finding_list.h"
#include "check/plan/run_plan.h"

namespace kestran {

// The findings on the advertisement files a run copies in: links not
// followed and files missing.
void checkAdFiles(FindingList& f, const RunPlan& plan);

}  // namespace kestran
