#pragma once

#include <optional>
#include <vector>

#include "check/findings/findings.h"
#include "check/plan/settings_report.h"

namespace kestran {

// The settings' line ends hold a kind no editor writes for its lines (CR CR
// LF, an LF alone among CR LF ends, LF CR LF): the settings after the first
// such end are read from other lines than they were written on.
bool settingsEndsWrong(const SettingsReport& report);

// The one error on the settings' line ends, with a fix that is right for
// the file: the lines whose ends are wrong, or a file that reads as one line
// for its LF ends; none when they are right.
std::optional<Finding> settingsLineEndFinding(const SettingsReport& report);

// Drops the findings on the settings lines from the first wrong end on,
// which only follow from it; none when the ends are right.
void dropWrongEndFindings(std::vector<Finding>& findings,
                          const SettingsReport& report);

}  // namespace kestran
