#pragma once

#include <optional>

#include "check/findings.h"
#include "check/settings_report.h"

namespace kestran {

// The settings' line ends hold a kind no editor writes for its lines (CR CR
// LF, an LF alone among CR LF ends, LF CR LF): the settings after the first
// such end are read from other lines than they were written on.
bool settingsEndsWrong(const SettingsReport& report);

// The one error that names the lines whose ends are wrong, with a fix that
// is right for the file; none when they are right.
std::optional<Finding> wrongSettingsEndsFinding(const SettingsReport& report);

}  // namespace kestran
