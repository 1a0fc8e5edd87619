/*
 * Turns the settings report, the run plan and the findings into the text a person reads.
 * settingsSection prints the findings on the settings file and planSection those on other files;
 * onSettings decides which section a finding belongs to, so neither repeats the other's. Each
 * section builds one string, with helpers that append to it or return a piece of it. Shown carries
 * the settings and the character table through those helpers, so that they quote texts in the same
 * way. Quiet mode drops the settings and plan lines but keeps the findings.
 */
#include "check/report/check_report.h"

#include <cstdint>
#include <utility>

#include "answers/node_sequence.h"
#include "check/report/visible_text.h"
#include "core/board_list.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

constexpr std::string_view kSettingsPrefix = kSettingsFileName;
constexpr std::string_view kPlanPrefix = "plan: ";
// Heading positions shown one by one up to this many.
constexpr std::size_t kShownHeadings = 8;
// A run of nodes alike is shown on one line from this length on.
constexpr std::size_t kNodeRunShown = 4;

std::string_view onOff(bool on) { return on ? "on" : "off"; }

std::string counted(std::int64_t count, std::string_view one,
                    std::string_view more) {
  return to_string(count) + " " + std::string(count == 1 ? one : more);
}

// Holds references, so the settings and the table must outlive it; each section makes one for the
// length of a single call.
struct Shown {
  const ListSettings& settings;
  const Cp437Table& table;
  std::string text(std::string_view value) const {
    return quotedForTerminal(value, table);
  }
};

// Why a line that was read sets nothing.
std::string_view whyIgnored(SettingKind kind) {
  // Only two reasons exist, and every kind but kPageCount gets the second. A further kind that
  // isUsed can turn down would need its own reason here.
  return kind == SettingKind::kPageCount ? "no repeated headings"
                                         : "no information lines";
}

// "field = value" for what the row's line sets, from the settings as
// understood, put on `out`. `ownText` says the value is the line itself.
void putFields(std::string& out, const Shown& s, const SettingsRow& row,
               bool read, bool& ownText) {
  const ListSettings& settings = s.settings;
  // Cleared first, so that only the text kinds, which set it and return early, report the line as
  // its own value. Their early return also means they never get the "ignored" remark below.
  ownText = false;
  out += row.name;
  using enum SettingKind;
  switch (row.kind) {
    case kText:
      ownText = true;
      out.append(" = ").append(s.text(textOf(settings, row.member)));
      return;
    case kFlagName: {
      ownText = true;
      // The index counts from 0 but the names shown count from 1: index 0 puts a 1 after both the
      // row's name and its second name.
      const std::string digit = to_string(row.member.index + 1);
      out.append(digit).append(" = ");
      out.append(s.text(textOf(settings, row.member))).append(", ");
      out.append(row.secondName).append(digit).append(" = ");
      out.append(s.text(textOf(settings, row.second)));
      return;
    }
    case kMark:
      out.append(" = ").append(onOff(settings.*row.member.flag));
      // A mark row may carry a second text setting; a null member pointer means it has none, and
      // textOf must not be asked for it.
      if (row.second.text != nullptr) {
        out.append(", ").append(row.secondName).append(" = ");
        out.append(s.text(textOf(settings, row.second)));
      }
      break;
    case kColour:
    case kTitleColour:
    case kInfoColour:
      out.append(" = ").append(s.text(textOf(settings, row.member)));
      break;
    case kNumber:
    case kRule:
    case kPageCount:
    case kInfoCount:
      out.append(" = ").append(to_string(settings.*row.member.number));
      break;
  }
  // Only a line that was read can be called ignored. For the others putSettingsLine gives the
  // reason the default stands, and a second reason would confuse.
  if (read && !isUsed(row, settings)) {
    out.append(" (ignored: ").append(whyIgnored(row.kind)).append(")");
  }
}

// The report's line for the settings row, put on `out` as it is made.
void putSettingsLine(std::string& out, const Shown& s,
                     const SettingsReport& report, const SettingsRow& row) {
  const SettingsLine& line =
      report.lines[static_cast<std::size_t>(row.line - 1)];
  bool ownText = false;
  out.append(kSettingsPrefix).append(":").append(to_string(row.line));
  out.append(": ");
  putFields(out, s, row, line.state == SettingsLineState::kRead, ownText);
  // Looks the rule line's number up in the settings table, so the message stays right if the row
  // moves. Two of the states below share it.
  const auto afterRuleLine = [&out] {
    out.append("not read after line ");
    out.append(to_string(settingsRowOf(&ListSettings::ruleCharCode).line));
  };
  switch (line.state) {
    case SettingsLineState::kRead:
      // The raw line is added only where the value was derived from it, as with a number or a
      // mark; a text setting has already shown the line itself.
      if (!ownText) out.append("  (line ").append(s.text(line.text)) += ')';
      break;
    case SettingsLineState::kTooLong:
      out += "  (default: the line is too long to read)";
      break;
    case SettingsLineState::kNotRead:
      out += "  (default: ";
      afterRuleLine();
      out.append("; the line is ").append(s.text(line.text)) += ')';
      break;
    case SettingsLineState::kNotReadTooLong:
      out += "  (default: ";
      afterRuleLine();
      out += ", and too long to read)";
      break;
    case SettingsLineState::kMissing:
      out += "  (default: no such line)";
      break;
  }
  out += '\n';
}

std::string lineEndsLine(const LineEnds& ends) {
  std::string out =
      std::string(kSettingsPrefix) + ": line ends: " + lineEndKinds(ends);
  // A negative position means no Ctrl-Z was met. The position counts from 0 and the report from 1,
  // so position 0 is shown as byte 1.
  if (ends.ctrlZAt >= 0) {
    out += "; a Ctrl-Z ends the file at byte " + to_string(ends.ctrlZAt + 1);
  }
  return out + "\n";
}

// Compares with the fixed settings file name, so a finding on that file must carry exactly this
// name, whatever name the file was opened under.
bool onSettings(const Finding& finding) {
  return finding.file == kSettingsPrefix;
}

// The settings file's findings on `line` (0: on the file as a whole).
void putFindings(std::string& out, const std::vector<Finding>& findings,
                 int line) {
  for (const Finding& finding : findings) {
    if (onSettings(finding) && finding.line == line) {
      out += findingLine(finding);
    }
  }
}

// Shows up to eight positions, then the last one alone: with ten positions the first eight are
// followed by ", ... " and the tenth. The number of blocks comes from the plan and not from the
// number of positions, as the two may differ.
std::string headingsLine(const RunPlan& plan, const ListSettings& settings) {
  std::string out = std::string(kPlanPrefix) + "headings: ";
  if (!settings.repeatHeadings || settings.textOnly) {
    return out + "not repeated\n";
  }
  if (plan.headingsBefore.empty()) {
    return out + "repeated, but no entry line reaches a page's count\n";
  }
  out += "repeated before entry line";
  out += plan.headingsBefore.size() > 1 ? "s " : " ";
  for (std::size_t k = 0; k < plan.headingsBefore.size() && k < kShownHeadings;
       ++k) {
    if (k > 0) out += ", ";
    out += to_string(plan.headingsBefore[k]);
  }
  if (plan.headingsBefore.size() > kShownHeadings) {
    out += ", ... " + to_string(plan.headingsBefore.back());
  }
  return out + " (" +
         counted(plan.headingBlocks, "heading block", "heading blocks") + ")\n";
}

// The order of the tests matters: a node that was not read is reported as such before its names
// are looked at, and the list itself before the test for a missing file. putNodes compares the
// returned text to find nodes alike, so anything added here that differs from node to node breaks
// up its runs.
std::string nodeState(const NodePlan& node, const Shown& s) {
  if (!node.read) {
    return std::string(node.openedName.empty() ? "missing" : "opened") +
           ", not read: a node count of " + to_string(s.settings.nodeCount) +
           " reads node 1 alone";
  }
  if (node.isTheList)
    return "the list itself, read back as it stood when opened";
  if (node.name.empty()) return "no file named: nothing read";
  if (node.openedName.empty()) return "missing: skipped";
  std::string out = "opens";
  if (node.openedName != node.name) {
    out += " as " + shownName(node.openedName, s.table);
  }
  return out + "; " + counted(node.boards, "board", "boards") + ", " +
         counted(node.infoLines, "information line", "information lines") +
         "; line ends: " + lineEndKinds(node.ends);
}

// The file that node `k` asks for. A further node's file that is missing
// says where its name comes from, which the name alone may not tell (node
// 2 of a board without settings asks for "2").
std::string askedName(const std::vector<NodePlan>& nodes, std::size_t k,
                      const Shown& s) {
  const NodePlan& node = nodes[k];
  // The first test also protects nodes[k - 1] below, since the first node has none before it.
  if (k == 0 || !node.openedName.empty() || node.isTheList ||
      node.refusedLink) {
    return shownName(node.name, s.table);
  }
  return "asks for " + quotedForTerminal(node.name, s.table) + ", the first " +
         to_string(kNodeNameStem) + " characters of node " +
         to_string(nodes[k - 1].node) + "'s " +
         quotedForTerminal(nodes[k - 1].name, s.table) + " and the number " +
         to_string(node.node);
}

// Groups neighbouring nodes whose nodeState text is equal. Four or more alike, say nodes 3 to 6,
// become one line that names the first and the last; the files between are not named.
void putNodes(std::string& out, const RunPlan& plan, const Shown& s) {
  const std::vector<NodePlan>& nodes = plan.nodes;
  for (std::size_t k = 0; k < nodes.size();) {
    const std::string state = nodeState(nodes[k], s);
    std::size_t end = k + 1;
    while (end < nodes.size() && nodeState(nodes[end], s) == state) ++end;
    if (end - k >= kNodeRunShown) {
      out += std::string(kPlanPrefix) + "nodes " + to_string(nodes[k].node) +
             " to " + to_string(nodes[end - 1].node) + " (" +
             shownName(nodes[k].name, s.table) + " to " +
             shownName(nodes[end - 1].name, s.table) + "): " + state + "\n";
      k = end;
    } else {
      // In a short run just one node is printed and the rest is measured again from the next node.
      // What is left of the run is shorter still, so it cannot turn into a grouped line halfway.
      out += std::string(kPlanPrefix) + "node " + to_string(nodes[k].node) +
             ": " + askedName(nodes, k, s) + ": " + state + "\n";
      ++k;
    }
  }
}

std::string currentListText(const RunPlan& plan) {
  switch (plan.currentList) {
    case ListVerdict::kMissing:
      break;
    case ListVerdict::kKestran:
      // A missing count is shown as 0 entry lines.
      return counted(plan.currentListBoards.value_or(0), "entry line",
                     "entry lines");
    case ListVerdict::kNotKestran:
      return "not one Kestran made";
    case ListVerdict::kUnreadable:
      return "cannot be read";
  }
  return "none";
}

// The tests go from the widest reason to the narrowest: not asked for, asked for but not copied,
// copied with no files. Only past them is there a file to list.
std::string adsLine(const RunPlan& plan, const ListSettings& settings,
                    const Shown& s) {
  std::string out = std::string(kPlanPrefix) + "advertisements: ";
  if (!settings.adsEnabled) return out + "none asked for\n";
  if (!plan.adsCopied) return out + "none: the list is text-only\n";
  if (plan.ads.empty()) {
    return out + "none copied in (count " + to_string(plan.adCount) +
           "), a pause code alone\n";
  }
  // Missing files are counted but not named. With three asked for and one missing, the line reads
  // "3 asked for; found: ", the two names with their details, and "; missing: 1".
  std::size_t missing = 0;
  std::string found;
  for (const AdPlan& ad : plan.ads) {
    if (ad.openedName.empty()) {
      ++missing;
      continue;
    }
    if (!found.empty()) found += ", ";
    found += shownName(ad.name, s.table);
    if (ad.openedName != ad.name) {
      found += " as " + shownName(ad.openedName, s.table);
    }
    found += " (" + counted(ad.lines, "line", "lines") +
             "; line ends: " + lineEndKinds(ad.ends) + ")";
  }
  out += to_string(plan.ads.size()) + " asked for; found: ";
  out += found.empty() ? "none" : found;
  return out + "; missing: " + to_string(missing) + "\n";
}

}  // namespace

std::string findingLine(const Finding& finding) {
  std::string out = finding.file + ":";
  if (finding.line > 0) out += to_string(finding.line) + ":";
  const Severity severity = severityOf(finding);
  out += severity == Severity::kError     ? " error: "
         : severity == Severity::kWarning ? " warning: "
                                          : " note: ";
  return out + finding.message + "\n";
}

std::string settingsSection(const SettingsReport& report,
                            const std::vector<Finding>& findings,
                            const Cp437Table& table, bool quiet) {
  std::string out;
  if (quiet) {
    // Starts at 0 so that the findings on the whole file come first, then follows the line order,
    // as the full report does.
    for (int number = 0; number <= kSettingsLineCount; ++number) {
      putFindings(out, findings, number);
    }
    return out;
  }
  const Shown s{report.settings, table};
  if (report.found && report.openedName != kSettingsPrefix) {
    out += std::string(kSettingsPrefix) + ": found as " +
           shownName(report.openedName, table) + "\n";
  }
  if (report.ends.counted) out += lineEndsLine(report.ends);
  putFindings(out, findings, 0);
  for (const SettingsRow& row : kSettingsTable) {
    putSettingsLine(out, s, report, row);
    putFindings(out, findings, row.line);
  }
  if (report.linesAfterLast) {
    out += std::string(kSettingsPrefix) + ": the lines after line " +
           to_string(kSettingsLineCount) + " are not read\n";
  }
  return out;
}

std::string planSection(const SettingsReport& report, const RunPlan& plan,
                        std::string_view summary,
                        const std::vector<Finding>& findings,
                        const Cp437Table& table, bool quiet) {
  std::string out;
  if (!quiet) {
    const ListSettings& settings = report.settings;
    const Shown s{settings, table};
    // When the flag names stop the run, the nodes, advertisements, headings and list lines are all
    // left out, because the run does not get that far; the summary still follows.
    if (plan.flagNamesStop) {
      out += std::string(kPlanPrefix) + "stop: Kestran shows \"" +
             std::string(kFlagNamesTooLong) + "\" and writes no list\n";
    } else {
      putNodes(out, plan, s);
      out += adsLine(plan, settings, s);
      if (!settings.textOnly) {
        out += std::string(kPlanPrefix) +
               "questionnaire number: " + s.text(plan.questionnaireNumber) +
               "\n";
      }
      out += headingsLine(plan, settings);
      // The counts are given even when no list is written, with a remark that says so, and the
      // verdict on the list there now closes the line.
      out += std::string(kPlanPrefix) + "list " + std::string(kListFileName) +
             (settings.textOnly ? " (text only): " : " (display codes): ") +
             counted(plan.entryLines, "entry line", "entry lines") + ", " +
             counted(plan.infoLines, "information line", "information lines") +
             (plan.list == ListOutcome::kNoList ? ", but none is written"
              : plan.list == ListOutcome::kAfterOldList ? ", after the old list"
                                                        : "") +
             "; the list there now: " + currentListText(plan) + "\n";
    }
    if (!summary.empty()) {
      out += std::string(kPlanPrefix) + std::string(summary) + "\n";
    }
  }
  // Stands outside the quiet test, so these findings are printed in both modes. Those on the
  // settings file are skipped, as settingsSection prints them.
  for (const Finding& finding : findings) {
    if (!onSettings(finding)) out += findingLine(finding);
  }
  return out;
}

}  // namespace kestran
