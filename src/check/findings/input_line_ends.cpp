/*
 * Goes through the plan's answer files and then its advertisement files, and gives a finding for
 * each one whose LF line ends change how it is read or shown.
 */
#include "check/findings/input_line_ends.h"

#include <string>

#include "check/report/visible_text.h"

namespace kestran {

std::vector<Finding> inputLineEndFindings(const RunPlan& plan,
                                          const Cp437Table& table) {
  std::vector<Finding> found;
  for (const NodePlan& node : plan.nodes) {
    // A file that was not read has no line ends to judge.
    if (!node.read || !endsInLfAlone(node.ends)) continue;
    const std::string name = shownName(node.openedName, table);
    found.push_back(
        {name, 0, FindingType::kAnswerOneLine,
         "the lines end in LF alone (line ends: " + lineEndKinds(node.ends) +
             "), so Kestran reads the whole file as one line and node " +
             std::to_string(node.node) +
             " gives no board; give the file CR LF line ends: " +
             crLfFix(name, node.ends)});
  }
  for (const AdPlan& ad : plan.ads) {
    // One lone LF is enough here, whatever the other line ends are: a file with 40 CR LF and 1 LF
    // alone still gets the warning.
    if (ad.ends.lfAlone == 0) continue;
    const std::string name = shownName(ad.openedName, table);
    found.push_back(
        {name, 0, FindingType::kAdLfAlone,
         "an LF alone does not end a line (line ends: " +
             lineEndKinds(ad.ends) +
             "): the lines run together and callers see the LF as a "
             "character; give the file CR LF line ends: " +
             crLfFix(name, ad.ends)});
  }
  return found;
}

}  // namespace kestran
