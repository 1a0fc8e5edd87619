#pragma once

#include <string>
#include <vector>

#include "check/findings/findings.h"
#include "check/plan/run_plan.h"
#include "check/plan/settings_report.h"
#include "tools/cp437.h"

namespace kestran {

// "FILE:LINE: warning: MESSAGE", or "FILE: error: MESSAGE" for a file as a
// whole, with a line end.
std::string findingLine(const Finding& finding);

// The settings line by line, compiler style, each of the settings file's
// findings right after its line; `quiet` leaves the findings alone.
std::string settingsSection(const SettingsReport& report,
                            const std::vector<Finding>& findings,
                            const Cp437Table& table, bool quiet);

// What the run would do, ending with `summary`, then the findings on the
// other files; `quiet` leaves the findings alone.
std::string planSection(const SettingsReport& report, const RunPlan& plan,
                        std::string_view summary,
                        const std::vector<Finding>& findings,
                        const Cp437Table& table, bool quiet);

}  // namespace kestran
