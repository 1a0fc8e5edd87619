/*
 * Judges the answer file names in the plan and reports those that would not give the run the
 * answers meant. Node 1 is taken first, because its findings belong to the settings line that
 * names the answer file. The loop then goes over all nodes for letter case and over the others for
 * links and absence, with findings mostly placed on the node's own file. Absent files of those
 * other nodes are gathered into one finding on the node count line.
 */
#include "check/findings/answer_file_findings.h"

#include <vector>

#include "check/findings/first_node_missing.h"
#include "check/findings/refused_link.h"
#include "core/board_list.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

// Looked up by member at compile time, so the findings follow the settings table if the row's line
// number changes.
constexpr int kAnswerFileLine =
    settingsRowOf(&ListSettings::answerFileName).line;
constexpr int kNodeCountLine = settingsRowOf(&ListSettings::nodeCount).line;

// Joins entries such as "node 2 (name)" with commas; five nodes give three entries and " and 2
// more".
std::string nodeNames(const FindingList& f,
                      const std::vector<NodePlan>& nodes) {
  std::string names;
  for (std::size_t k = 0; k < nodes.size() && k < kNamedMissing; ++k) {
    if (k > 0) names += ", ";
    names += "node " + to_string(nodes[k].node) + " (" +
             shownName(nodes[k].name, f.table) + ")";
  }
  if (nodes.size() > kNamedMissing) {
    names += " and " + to_string(nodes.size() - kNamedMissing) + " more";
  }
  return names;
}

// A name under which the run finds the list it is writing.
std::string listItselfMessage(const FindingList& f, const NodePlan& node) {
  std::string message = f.quoted(node.name) + " is the list itself";
  // A name can differ from the list's own and still lead to it, so the real name is added only
  // then.
  if (node.name != kListFileName) {
    message += ", " + std::string(kListFileName);
  }
  message +=
      ": Kestran deletes it, makes it anew and then reads back its own "
      "lines as node " +
      to_string(node.node) + "'s answers, not the callers'; ";
  // Node 1's name is the setting itself and can be replaced directly. The other names follow from
  // it, so they too are cured by changing node 1's name.
  message += node.node == 1
                 ? "write the name of node 1's answer file here"
                 : "give node 1's answer file a name from which no node's "
                   "file is named so";
  return message;
}

}  // namespace

void checkAnswerFiles(FindingList& f, const RunPlan& plan) {
  // front() below needs at least one node, and the chain after it takes that first entry to be
  // node 1.
  if (plan.nodes.empty()) return;
  const NodePlan& first = plan.nodes.front();
  if (first.isTheList) {
    f.add(FindingType::kAnswerFileIsList, kAnswerFileLine,
          listItselfMessage(f, first));
  } else if (first.refusedLink) {
    // Tested before the empty openedName, so that a refused link is not reported as a missing
    // file.
    f.add(FindingType::kAnswerFileLinkRefused, kAnswerFileLine,
          refusedLinkMessage(*first.refusedLink,
                             "the list gets no boards from node 1", f.table));
  } else if (first.openedName.empty() && first.name.empty()) {
    // An LF-only or a missing file has an error that says it all.
    if (!readsAsOneLine(f.report) && f.report.found) {
      f.add(FindingType::kAnswerFileUnnamed, kAnswerFileLine,
            "no answer file is named, so the list gets no boards; write the "
            "name of node 1's answer file here");
    }
  } else if (first.openedName.empty()) {
    f.list.push_back(firstNodeMissingFinding(plan, f.table));
  }
  std::vector<NodePlan> missing;
  for (const NodePlan& node : plan.nodes) {
    if (node.isTheList) {
      // Node 1 was reported before the loop. The continue is for every node that is the list, so
      // none of them also gets a letter case or missing file finding.
      if (node.node != 1) {
        f.addFor(FindingType::kNodeFileIsList, node.name,
                 listItselfMessage(f, node));
      }
      continue;
    }
    // Stands before the skip of node 1 below, since the chain above says nothing of letter case
    // and node 1 needs this test too.
    if (!node.openedName.empty() && node.openedName != node.name) {
      std::string message =
          "Kestran opens " + shownName(node.openedName, f.table) + " for " +
          shownName(node.name, f.table) + " (node " + to_string(node.node) +
          "): the letter case differs; name the file as the settings do, "
          "or the settings as the file";
      if (node.node == 1) {
        f.add(FindingType::kAnswerFileCase, kAnswerFileLine,
              std::move(message));
      } else {
        f.addFor(FindingType::kNodeFileCase, node.name, std::move(message));
      }
    }
    // Node 1's link and absence were dealt with before the loop; a node that is not read is not
    // reported as refused or missing.
    if (node.node == 1 || !node.read) continue;
    if (node.refusedLink) {
      f.addFor(
          FindingType::kNodeFileLinkRefused, node.name,
          refusedLinkMessage(
              *node.refusedLink,
              "node " + to_string(node.node) + " gives no boards", f.table));
    } else if (node.openedName.empty()) {
      missing.push_back(node);
    }
  }
  if (!missing.empty()) {
    f.add(FindingType::kNodeFilesMissing, kNodeCountLine,
          to_string(f.report.settings.nodeCount) +
              " nodes are asked for, but the answer " +
              (missing.size() == 1 ? "file of " : "files of ") +
              nodeNames(f, missing) + (missing.size() == 1 ? " is" : " are") +
              " not there: Kestran skips " +
              (missing.size() == 1 ? "it" : "them") +
              "; write the number of nodes whose files exist");
  }
}

}  // namespace kestran
