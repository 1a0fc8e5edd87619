#pragma once

#include <vector>

#include "check/findings/findings.h"
#include "check/plan/run_plan.h"
#include "tools/cp437.h"

namespace kestran {

// What would leave the list without boards: answer files that hold bytes
// but give none (an error when no file gives one, else a warning for each)
// and an empty answer file (a note, as on a new board). What becomes of the
// boards of the list there now is the judgement's (list_judgement.h).
std::vector<Finding> emptiedListFindings(const RunPlan& plan,
                                         const Cp437Table& table);

}  // namespace kestran
