#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/findings/findings.h"
#include "check/judgement/list_diff.h"
#include "check/lists/list_reader.h"
#include "check/plan/run_plan.h"
#include "check/plan/settings_report.h"
#include "tools/cp437.h"

namespace kestran {

// Tonight's list judged against the list there now, which the run would
// replace.
struct ListJudgement {
  // The list there now is one Kestran made and the run replaces it.
  bool compared = false;
  std::int64_t boards = 0;  // in tonight's list
  ListDiff diff;            // when compared
  // A board lost or changed: an error naming it and the cause, a warning
  // where the cause is plainly deliberate; each other line that changes:
  // a warning; a list there now that cannot be compared: a note.
  std::vector<Finding> findings;
};

// Both lists read with their boards kept, but for the boards that `diff`,
// their comparison, found the same and let go; `found`: the findings on
// the inputs, whose kinds give the causes.
ListJudgement judgeTonightsList(const ReadList& now, const ReadList& tonight,
                                ListDiff diff, const SettingsReport& report,
                                const RunPlan& plan,
                                const std::vector<Finding>& found,
                                const Cp437Table& table);

// "tonight: 12 boards, 2 new, 0 lost, 0 changed; layout unchanged".
// None when the run stops before it makes a list.
std::string judgementSummary(const ListJudgement& judgement,
                             const ReadList& now, const RunPlan& plan);

}  // namespace kestran
