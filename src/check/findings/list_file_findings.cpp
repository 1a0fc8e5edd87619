/*
 * Turns the plan's outcome for the list file into one finding at most; outcomes other than the two
 * tested here add nothing.
 */
#include "check/findings/list_file_findings.h"

#include "core/board_list.h"

namespace kestran {

void checkListFile(FindingList& f, const RunPlan& plan) {
  const Text name(kListFileName);
  // The reason comes from the plan and the exit code from its constant, so the message follows
  // both if they change.
  if (plan.list == ListOutcome::kNoList) {
    f.addFor(FindingType::kListNotMade, name,
             "Kestran can neither delete nor make the list file here: " +
                 listBlockText(plan.listBlock) +
                 "; the run writes nothing and exits " +
                 std::to_string(kExitListNotMade));
  } else if (plan.list == ListOutcome::kAfterOldList) {
    f.addFor(FindingType::kListAppended, name,
             "the old list cannot be deleted (the directory is not "
             "writable): the new list is appended after it");
  }
}

}  // namespace kestran
