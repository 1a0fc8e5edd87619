#pragma once

#include <vector>

#include "check/findings/finding_table.h"
#include "check/plan/run_plan.h"
#include "check/plan/settings_report.h"
#include "tools/cp437.h"

namespace kestran {

// The findings on the settings file: its line ends and each line.
std::vector<Finding> settingsFindings(const SettingsReport& report,
                                      const Cp437Table& table);

// The findings on what a run would do: the hard links others could make,
// the list file, the stop, the answer and advertisement files and the
// list's figures.
std::vector<Finding> planFindings(const SettingsReport& report,
                                  const RunPlan& plan, const Cp437Table& table);

}  // namespace kestran
