#pragma once

#include <optional>
#include <vector>

#include "check/findings/finding_table.h"
#include "check/findings/shifted_settings.h"
#include "check/plan/run_plan.h"
#include "check/plan/settings_report.h"
#include "tools/cp437.h"

namespace kestran {

// The settings read as if lines were lost or added, if they do; none when
// their line ends are wrong, which explain such a reading themselves.
std::optional<SettingsShift> settingsShift(const SettingsReport& report,
                                           const Cp437Table& table);

// The findings on the settings file: its line ends and each line; `shift`
// is the settings' shift, if any.
std::vector<Finding> settingsFindings(const SettingsReport& report,
                                      const std::optional<SettingsShift>& shift,
                                      const Cp437Table& table);

// The findings on what a run would do: the hard links others could make,
// the list file, the stop, the answer and advertisement files and the
// list's figures.
std::vector<Finding> planFindings(const SettingsReport& report,
                                  const RunPlan& plan,
                                  const std::optional<SettingsShift>& shift,
                                  const Cp437Table& table);

}  // namespace kestran
