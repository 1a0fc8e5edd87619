#pragma once

#include <optional>
#include <vector>

#include "check/findings/finding_table.h"
#include "check/plan/settings_report.h"
#include "tools/cp437.h"

namespace kestran {

// Settings that read as if a line were missing or one too many: the line
// where the shift starts, and the finding that says so.
struct SettingsShift {
  int firstLine = 0;  // findings on this line and after follow from it
  Finding finding;
};

// Judges each line by the kind of value its place expects, as it stands and
// moved by one line either way; a shift is found when it fits clearly
// better.
std::optional<SettingsShift> findSettingsShift(const SettingsReport& report,
                                               const Cp437Table& table);

// Drops the findings on the settings lines that the shift has moved: they
// only follow from it.
void dropShiftedFindings(std::vector<Finding>& findings,
                         const SettingsShift& shift);

}  // namespace kestran
