/*
 * Adds one finding when the kernel leaves hard links unprotected and others can write the board
 * directory.
 */
#include "check/findings/hard_link_findings.h"

namespace kestran {

void checkHardLinks(FindingList& f, const RunPlan& plan) {
  // It takes both to do harm. A kernel setting that could not be told has no value and counts as
  // protected, so only a definite false is reported.
  if (plan.hardLinksProtected.value_or(true) || !plan.boardWritableByOthers) {
    return;
  }
  f.addFor(FindingType::kHardLinksUnprotected, Text(kHardLinkProtectionFile),
           "the kernel lets anyone make hard links to files of others "
           "(fs.protected_hardlinks = 0), and others than its owner can "
           "write the board directory: they can give an input's name to a "
           "file that only the user running Kestran may read, and the run "
           "copies it into the list; set fs.protected_hardlinks = 1, the "
           "default (sysctl), or let only the owner write the directory");
}

}  // namespace kestran
