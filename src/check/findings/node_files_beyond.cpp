/*
 * Searches for answer files that follow the last node read, and words the warning about them.
 * findNodeFilesBeyond goes to the disk and opens each candidate, while nodeFilesBeyondFindings
 * works only from plan.nodesBeyond, so the search has to be done and stored in the plan before.
 */
#include "check/findings/node_files_beyond.h"

#include <limits>
#include <string>

#include "answers/node_sequence.h"
#include "check/report/visible_text.h"
#include "core/failure_policy.h"
#include "core/line_reading.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

// Files are named one by one up to this many, then counted.
constexpr std::size_t kNamed = 3;

}  // namespace

std::vector<NodePlan> findNodeFilesBeyond(const std::vector<NodePlan>& nodes) {
  std::vector<NodePlan> beyond;
  const NodePlan* last = nullptr;
  // The start is the last node read, not the last in the list: with nodes 1 and 2 read and 3 not,
  // the search begins at 3.
  for (const NodePlan& node : nodes) {
    if (node.read) last = &node;
  }
  if (last == nullptr) return beyond;
  Text name = last->name;
  TextFile file;
  // The counter is an int because a 16-bit one could never pass the limit and end the loop.
  for (int number = last->node + 1;
       number <= std::numeric_limits<std::int16_t>::max(); ++number) {
    // Each name is made from the one before, so the nodes have to be taken one by one, with none
    // skipped.
    name = nodeFileName(name, static_cast<std::int16_t>(number));
    applyFailurePolicy(openForReading(file, name));
    // The first gap ends the search: with files for nodes 4, 5 and 7, only 4 and 5 are found.
    if (!isOpen(file)) break;
    NodePlan node;
    node.node = static_cast<std::int16_t>(number);
    node.name = name;
    node.openedName = file.name;
    node.read = false;
    beyond.push_back(std::move(node));
    applyFailurePolicy(closeFile(file));
  }
  return beyond;
}

std::vector<Finding> nodeFilesBeyondFindings(const RunPlan& plan,
                                             std::int16_t nodeCount,
                                             const Cp437Table& table) {
  const std::vector<NodePlan>& beyond = plan.nodesBeyond;
  if (beyond.empty()) return {};
  std::string names;
  for (std::size_t k = 0; k < beyond.size() && k < kNamed; ++k) {
    if (k > 0) names += ", ";
    names += "node " + to_string(beyond[k].node) + " (" +
             shownName(beyond[k].openedName, table) + ")";
  }
  // With 5 files, three are named and " and 2 more" follows.
  if (beyond.size() > kNamed) {
    names += " and " + to_string(beyond.size() - kNamed) + " more";
  }
  const bool one = beyond.size() == 1;
  // The nodes beyond follow each other without a gap, so the last one's number is the count that
  // takes them all in.
  return {Finding{
      std::string(kSettingsFileName),
      settingsRowOf(&ListSettings::nodeCount).line,
      FindingType::kNodeFilesBeyond,
      "the node count is " + to_string(nodeCount) + ", but the answer " +
          (one ? "file of " : "files of ") + names + (one ? " is" : " are") +
          " there too: Kestran does not read " + (one ? "it" : "them") +
          ", and " + (one ? "its" : "their") +
          " boards are not in the list; write " +
          to_string(beyond.back().node) + " to have " + (one ? "it" : "them") +
          " read, or move " + (one ? "it" : "them") + " away"}};
}

}  // namespace kestran
