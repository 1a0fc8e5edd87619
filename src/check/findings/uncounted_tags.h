#pragma once

#include <string_view>
#include <vector>

#include "check/findings/findings.h"
#include "check/plan/run_plan.h"
#include "settings/list_settings.h"
#include "tools/cp437.h"

namespace kestran {

// The answer lines that start like one of the tags Kestran reads but do not
// count as it (a wrong letter case, a blank before it, a number not of three
// digits), and the tags whose answer loses its first character for want of
// a blank after the tag: each with its file and line, and what Kestran makes
// of it. Looks at the lines like tags that the scan kept.
std::vector<Finding> uncountedTagFindings(const RunPlan& plan,
                                          const ListSettings& settings,
                                          const Cp437Table& table);

// Whether `line` may be one of those: false for most answer lines, a tag
// written as the run reads it, with a blank after it.
bool mayBeUncountedTag(std::string_view line);

}  // namespace kestran
