#pragma once

#include "check/findings/finding_list.h"
#include "check/plan/run_plan.h"

namespace kestran {

// The findings on the answer files the plan names: the list named as its
// own answers, links not followed, no name, node 1's file missing, names
// found under another letter case and node files missing.
void checkAnswerFiles(FindingList& f, const RunPlan& plan);

}  // namespace kestran
