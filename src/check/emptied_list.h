#pragma once

#include <vector>

#include "check/findings.h"
#include "check/run_plan.h"
#include "tools/cp437.h"

namespace kestran {

// What would leave the list without boards: answer files that hold bytes
// but give none (an error when no file gives one, else a warning for each),
// an empty answer file (a note, as on a new board), and a list there now
// that holds boards while this run would list none. The last is left out
// when `found`, or an error on the settings (`settingsError`), already
// holds an error that says why.
std::vector<Finding> emptiedListFindings(const RunPlan& plan,
                                         const std::vector<Finding>& found,
                                         bool settingsError,
                                         const Cp437Table& table);

}  // namespace kestran
