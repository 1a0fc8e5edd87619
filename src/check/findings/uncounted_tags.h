#pragma once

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
// of it. Reads every node's answer file that the plan found, once more.
std::vector<Finding> uncountedTagFindings(const RunPlan& plan,
                                          const ListSettings& settings,
                                          const Cp437Table& table);

}  // namespace kestran
