#pragma once

#include <optional>
#include <vector>

#include "check/findings/findings.h"
#include "check/plan/run_plan.h"
#include "check/plan/settings_report.h"
#include "tools/cp437.h"

namespace kestran {

// The settings file starts with a UTF-8 byte order mark, which Kestran
// reads as three characters of the board name.
std::optional<Finding> settingsByteOrderMark(const SettingsReport& report);

// The answer files read that start with one: line 1's tag is not read.
std::vector<Finding> answerByteOrderMarks(const RunPlan& plan,
                                          const Cp437Table& table);

}  // namespace kestran
