#include "check/findings.h"

#include <pwd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "answers/node_sequence.h"
#include "check/answer_file_faults.h"
#include "check/byte_order_mark.h"
#include "check/emptied_list.h"
#include "check/first_node_missing.h"
#include "check/input_line_ends.h"
#include "check/line_ends.h"
#include "check/missing_settings.h"
#include "check/node_files_beyond.h"
#include "check/shifted_settings.h"
#include "check/uncounted_tags.h"
#include "check/visible_text.h"
#include "check/wrong_line_ends.h"
#include "core/board_list.h"
#include "runtime/line_scan.h"
#include "runtime/number_conversion.h"
#include "runtime/os_file.h"
#include "runtime/text_ops.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

constexpr int lineOf(auto member) { return settingsRowOf(member).line; }

constexpr int kAnswerFileLine = lineOf(&ListSettings::answerFileName);
constexpr int kTextOnlyLine = lineOf(&ListSettings::textOnly);
constexpr int kAdsLine = lineOf(&ListSettings::adsEnabled);
constexpr int kFirstFlagLine = lineOf(&ListSettings::flagName);
constexpr int kNodeCountLine = lineOf(&ListSettings::nodeCount);
constexpr int kRuleCharLine = lineOf(&ListSettings::ruleCharCode);
constexpr int kRepeatHeadingsLine = lineOf(&ListSettings::repeatHeadings);
constexpr int kFirstPageLine = lineOf(&ListSettings::firstPageEntries);
constexpr int kPageLine = lineOf(&ListSettings::pageEntries);
constexpr int kInfoCountLine = lineOf(&ListSettings::infoLineCount);
constexpr int kLowByte = 0xff;
// Missing files are named one by one up to this many, then counted.
constexpr std::size_t kNamedMissing = 3;

struct Findings {
  const SettingsReport& report;
  const Cp437Table& table;
  std::vector<Finding> list;

  void add(int line, Severity severity, std::string message,
           FindingKind kind = FindingKind::kOther) {
    list.push_back({std::string(kSettingsFileName), line, severity,
                    std::move(message), kind});
  }
  void addFor(const Text& file, Severity severity, std::string message,
              FindingKind kind = FindingKind::kOther) {
    list.push_back(
        {shownName(file, table), 0, severity, std::move(message), kind});
  }
  const SettingsLine& line(int number) const {
    return report.lines[static_cast<std::size_t>(number - 1)];
  }
  bool wasRead(int number) const {
    return line(number).state == SettingsLineState::kRead;
  }
  std::string quoted(std::string_view text) const {
    return quotedForTerminal(text, table);
  }
};

// The owner as the system's user list names it, when it does.
std::string ownerOf(uid_t uid, const Cp437Table& table) {
  std::string owner = "uid " + to_string(uid);
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (os::userEntry(uid, entry, buffer.data(), buffer.size(), found) == 0 &&
      found != nullptr && found->pw_name != nullptr) {
    owner += " (";
    owner += shownName(found->pw_name, table);
    owner += ")";
  }
  return owner;
}

// Why an input is not read although a link stands in its place, and how to
// have it read; `outcome` says what the run does instead.
std::string refusedLinkMessage(const RefusedLink& link,
                               std::string_view outcome,
                               const Cp437Table& table) {
  // A case variant is found as "./NAME" when the name had no directory.
  const std::string_view path = std::string_view(link.path).starts_with("./")
                                    ? std::string_view(link.path).substr(2)
                                    : std::string_view(link.path);
  std::string message = shownName(path, table);
  message += " is a symbolic link that belongs to ";
  message += ownerOf(link.owner, table);
  message += ": Kestran does not follow it, so ";
  message += outcome;
  message +=
      "; a link, as a file or as a folder on the way, is followed only "
      "when it belongs to the user running Kestran; make the link belong to "
      "that user (chown -h), or copy the file in its place";
  return message;
}

// The line without blanks around it, in lower case: what was probably
// meant by a line that is not exactly one of the marks.
Text looseForm(std::string_view line) {
  Text loose = trimTrailing(trimLeading(line));
  std::transform(loose.begin(), loose.end(), loose.begin(), lowerAscii);
  return loose;
}

// A line that differs from the line's mark only by blanks or letter case.
bool looksLikeMark(int number, std::string_view line) {
  return looseForm(line) == looseForm(settingsRow(number).mark);
}

void checkLineEnds(Findings& f) {
  const LineEnds& ends = f.report.ends;
  if (!ends.counted) return;
  if (std::optional<Finding> wrong = settingsLineEndFinding(f.report)) {
    f.list.push_back(std::move(*wrong));
  }
  if (ends.ctrlZAt >= 0 && ends.bytesAfterCtrlZ > 0) {
    f.add(0, Severity::kWarning,
          "a Ctrl-Z at byte " + to_string(ends.ctrlZAt + 1) +
              " ends the file for Kestran: the " +
              to_string(ends.bytesAfterCtrlZ) +
              " bytes after it are never read",
          FindingKind::kSettingsFile);
  }
}

void checkTooLong(Findings& f) {
  for (int number = 1; number <= kSettingsLineCount; ++number) {
    const SettingsLineState state = f.line(number).state;
    if (state == SettingsLineState::kTooLong) {
      f.add(number, Severity::kWarning,
            "the line is 32,767 bytes or longer: Kestran cannot read it, "
            "skips it and counts it as line " +
                to_string(number) + "; its setting keeps its default",
            FindingKind::kSettingsLine);
    }
  }
}

void checkTextOnly(Findings& f) {
  if (!f.wasRead(kTextOnlyLine)) return;
  const Text& line = f.line(kTextOnlyLine).text;
  if (!f.report.settings.textOnly && looksLikeMark(kTextOnlyLine, line)) {
    f.add(kTextOnlyLine, Severity::kWarning,
          f.quoted(line) +
              " leaves the display codes on: only a lower-case t alone, "
              "with no blank, makes a text-only list");
  }
}

void checkColour(Findings& f, int number) {
  if (!f.wasRead(number)) return;
  const Text& line = f.line(number).text;
  if (line.size() == 1 && hexDigitValue(line[0]) >= 0) return;
  f.add(number, Severity::kWarning,
        "the colour " + f.quoted(line) + " gives the code " +
            f.quoted(Text(kColourCodeStart) + line + Text(kColourCodeEnd)) +
            ", which the board host does not know; write one hex digit, 0 "
            "to 9 or A to F");
}

void checkColours(Findings& f) {
  const ListSettings& settings = f.report.settings;
  if (settings.textOnly) return;
  for (const SettingsRow& row : kSettingsTable) {
    const bool colour = row.kind == SettingKind::kColour ||
                        row.kind == SettingKind::kTitleColour ||
                        row.kind == SettingKind::kInfoColour;
    if (colour && isUsed(row, settings)) checkColour(f, row.line);
  }
}

void checkAds(Findings& f) {
  const ListSettings& settings = f.report.settings;
  if (!f.wasRead(kAdsLine) || !settings.adsEnabled) return;
  const Text& line = f.line(kAdsLine).text;
  if (settings.textOnly) {
    f.add(kAdsLine, Severity::kWarning,
          "advertisements are asked for, but the list is text-only (line " +
              to_string(kTextOnlyLine) +
              "): none are copied in; write n to say so, or make line " +
              to_string(kTextOnlyLine) + " other than t");
    return;
  }
  if (looksLikeMark(kAdsLine, line)) {
    f.add(kAdsLine, Severity::kWarning,
          f.quoted(line) +
              " turns advertisements on, with no file to copy in: only a "
              "lower-case n alone, with no blank, turns them off");
  } else if (!isPlainNumber(line)) {
    std::int16_t count = 0;
    (void)wholeNumberOf(line, count);
    f.add(kAdsLine, Severity::kWarning,
          f.quoted(line) + " is not a plain number: Kestran copies in " +
              to_string(count) +
              " advertisement files; write their number, or n for none");
  }
}

void checkFlagNames(Findings& f) {
  const ListSettings& settings = f.report.settings;
  if (flagNamesFit(settings)) return;
  std::size_t length = 0;
  std::size_t trimmed = 0;
  for (const Text& name : settings.flagName) {
    length += name.size();
    trimmed += trimTrailing(name).size();
  }
  std::string message =
      "the four flag names (lines " + to_string(kFirstFlagLine) + " to " +
      to_string(kFirstFlagLine + static_cast<int>(kFlagCount) - 1) + ") are " +
      to_string(length) +
      " characters together, trailing blanks included, and may be at most " +
      to_string(kMaxFlagNamesLength) + ": Kestran shows \"" +
      std::string(kFlagNamesTooLong) + "\" and writes no list; ";
  message += trimmed <= kMaxFlagNamesLength
                 ? "removing the trailing blanks is enough"
                 : "shorten them";
  f.add(kFirstFlagLine, Severity::kError, std::move(message),
        FindingKind::kSettingsLine);
}

void checkNumber(Findings& f, int number, std::int16_t value,
                 std::string_view what) {
  if (!f.wasRead(number)) return;
  const Text& line = f.line(number).text;
  if (isPlainNumber(line)) return;
  f.add(number, Severity::kWarning,
        f.quoted(line) + " is not a plain number from -32768 to 32767: " +
            std::string(what) + " is read as " + to_string(value),
        FindingKind::kSettingsLine);
}

void checkNodeCount(Findings& f) {
  const ListSettings& settings = f.report.settings;
  checkNumber(f, kNodeCountLine, settings.nodeCount, "the node count");
  if (settings.nodeCount > 2 && settings.answerFileName.size() <
                                    static_cast<std::size_t>(kNodeNameStem)) {
    f.add(kAnswerFileLine, Severity::kWarning,
          "the name is shorter than " + to_string(kNodeNameStem) +
              " characters, so each further node's file name keeps the "
              "numbers of the nodes before it (see the plan); give a name "
              "of " +
              to_string(kNodeNameStem) +
              " characters or more, such as quest105.ans");
  }
}

void checkRuleLine(Findings& f) {
  const ListSettings& settings = f.report.settings;
  if (f.report.endedByRuleLine) {
    bool linesAfter = false;
    for (int number = kRuleCharLine + 1; number <= kSettingsLineCount;
         ++number) {
      linesAfter =
          linesAfter || f.line(number).state != SettingsLineState::kMissing;
    }
    if (linesAfter) {
      const std::string linesAfterRule = "lines " +
                                         to_string(kRuleCharLine + 1) + " to " +
                                         to_string(kSettingsLineCount);
      const Text& line = f.line(kRuleCharLine).text;
      f.add(kRuleCharLine, Severity::kWarning,
            "the line starts with " + f.quoted(line.substr(0, 1)) +
                ": Kestran draws double rules (205) and reads no further, "
                "so " +
                linesAfterRule +
                " have no effect; write 205 to keep the "
                "double rules and have " +
                linesAfterRule + " read",
            FindingKind::kSettingsLine);
    }
    return;
  }
  checkNumber(f, kRuleCharLine, settings.ruleCharCode,
              "the rule character code");
  if (!f.wasRead(kRuleCharLine)) return;
  const int low = settings.ruleCharCode & kLowByte;
  if (low == 0) {
    f.add(kRuleCharLine, Severity::kWarning,
          "the rule lines are 77 NUL characters, which callers see as "
          "nothing; write 205 (double line) or 196 (single line)");
  } else if (low == line_scan::kCtrlZ) {
    f.add(kRuleCharLine, Severity::kWarning,
          "the rule character is Ctrl-Z (26), which ends the list for many "
          "readers; write 205 (double line) or 196 (single line)");
  }
}

void checkHeadings(Findings& f) {
  const ListSettings& settings = f.report.settings;
  if (f.wasRead(kRepeatHeadingsLine) && !settings.repeatHeadings &&
      looksLikeMark(kRepeatHeadingsLine, f.line(kRepeatHeadingsLine).text)) {
    f.add(kRepeatHeadingsLine, Severity::kWarning,
          f.quoted(f.line(kRepeatHeadingsLine).text) +
              " leaves repeated headings off and lines " +
              to_string(kFirstPageLine) + " and " + to_string(kPageLine) +
              " unused: "
              "only H or h alone, with no blank, turns them on");
  }
  if (!settings.repeatHeadings) return;
  if (settings.textOnly) {
    f.add(kRepeatHeadingsLine, Severity::kWarning,
          "headings are never repeated in a text-only list (line " +
              to_string(kTextOnlyLine) + ")");
    return;
  }
  checkNumber(f, kFirstPageLine, settings.firstPageEntries,
              "the first page's entry count");
  checkNumber(f, kPageLine, settings.pageEntries,
              "each later page's entry count");
  if (settings.firstPageEntries <= 0) {
    f.add(kFirstPageLine, Severity::kWarning,
          "a first page of 0 entries or fewer means the heading is never "
          "repeated; write the entry line to repeat it before");
  } else if (settings.pageEntries == 1) {
    f.add(kPageLine, Severity::kWarning,
          "a page of 1 entry gives two heading blocks in a row before entry "
          "line " +
              to_string(settings.firstPageEntries) +
              " and none after; write 2 or more");
  }
}

void checkInfoLines(Findings& f) {
  if (!f.wasRead(kInfoCountLine) || f.report.settings.infoLineCount != 0) {
    return;
  }
  const Text& line = f.line(kInfoCountLine).text;
  const Text loose = looseForm(line);
  if (loose.empty()) return;
  if (!isPlainNumber(loose)) {
    f.add(kInfoCountLine, Severity::kWarning,
          f.quoted(line) +
              " is not a count of information lines: Kestran takes none, "
              "and the boards' information answers are left out; write 1, "
              "2, 3 or 4 alone, or 0 for none",
          FindingKind::kSettingsLine);
    return;
  }
  std::int16_t wanted = 0;
  (void)wholeNumberOf(loose, wanted);
  if (wanted == 0) return;
  f.add(
      kInfoCountLine, Severity::kWarning,
      f.quoted(line) +
          " gives no information lines: write 1, 2, 3 or 4 alone (" +
          (wanted > kMaxInfoLines ? "at most " + to_string(kMaxInfoLines) + "; "
                                  : "") +
          "no blank, no leading zero)",
      FindingKind::kSettingsLine);
}

// A file that stops early without line 16 ending the reading: the lines
// after its last one keep their defaults, perhaps because one was lost.
void checkShortFile(Findings& f) {
  if (f.report.endedByRuleLine || f.line(1).text.find('\n') != Text::npos) {
    return;
  }
  int last = 0;
  for (int number = 1; number <= kSettingsLineCount; ++number) {
    if (f.line(number).state != SettingsLineState::kMissing) last = number;
  }
  if (last == 0 || last == kSettingsLineCount) return;
  const std::string after =
      last + 1 == kSettingsLineCount
          ? "line " + to_string(last + 1) + " keeps its default"
          : "lines " + to_string(last + 1) + " to " +
                to_string(kSettingsLineCount) + " keep their defaults";
  f.add(0, Severity::kWarning,
        "the file has " + to_string(last) + " lines, and line " +
            to_string(kRuleCharLine) + " does not end the reading before: " +
            after + "; write all " + to_string(kSettingsLineCount) +
            " lines, or check that none was lost",
        FindingKind::kSettingsFile);
}

std::string nodeNames(const Findings& f, const std::vector<NodePlan>& nodes) {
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
std::string listItselfMessage(const Findings& f, const NodePlan& node) {
  std::string message = f.quoted(node.name) + " is the list itself";
  if (node.name != kListFileName) {
    message += ", " + std::string(kListFileName);
  }
  message +=
      ": Kestran deletes it, makes it anew and then reads back its own "
      "lines as node " +
      to_string(node.node) + "'s answers, not the callers'; ";
  message += node.node == 1
                 ? "write the name of node 1's answer file here"
                 : "give node 1's answer file a name from which no node's "
                   "file is named so";
  return message;
}

void checkAnswerFiles(Findings& f, const RunPlan& plan) {
  if (plan.nodes.empty()) return;
  const NodePlan& first = plan.nodes.front();
  if (first.isTheList) {
    f.add(kAnswerFileLine, Severity::kError, listItselfMessage(f, first),
          FindingKind::kAnswersMisread);
  } else if (first.refusedLink) {
    f.add(kAnswerFileLine, Severity::kError,
          refusedLinkMessage(*first.refusedLink,
                             "the list gets no boards from node 1", f.table),
          FindingKind::kAnswerFileMissing);
  } else if (first.openedName.empty() && first.name.empty()) {
    // An LF-only or a missing file has an error that says it all.
    if (!readsAsOneLine(f.report) && f.report.found) {
      f.add(kAnswerFileLine, Severity::kError,
            "no answer file is named, so the list gets no boards; write the "
            "name of node 1's answer file here",
            FindingKind::kAnswerFileMissing);
    }
  } else if (first.openedName.empty()) {
    f.list.push_back(firstNodeMissingFinding(plan, f.table));
  }
  std::vector<NodePlan> missing;
  for (const NodePlan& node : plan.nodes) {
    if (node.isTheList) {
      if (node.node != 1) {
        f.addFor(node.name, Severity::kError, listItselfMessage(f, node),
                 FindingKind::kAnswersMisread);
      }
      continue;
    }
    if (!node.openedName.empty() && node.openedName != node.name) {
      std::string message =
          "Kestran opens " + shownName(node.openedName, f.table) + " for " +
          shownName(node.name, f.table) + " (node " + to_string(node.node) +
          "): the letter case differs; name the file as the settings do, "
          "or the settings as the file";
      if (node.node == 1) {
        f.add(kAnswerFileLine, Severity::kWarning, std::move(message));
      } else {
        f.addFor(node.name, Severity::kWarning, std::move(message));
      }
    }
    if (node.node == 1 || !node.read) continue;
    if (node.refusedLink) {
      f.addFor(
          node.name, Severity::kWarning,
          refusedLinkMessage(
              *node.refusedLink,
              "node " + to_string(node.node) + " gives no boards", f.table),
          FindingKind::kAnswerFileMissing);
    } else if (node.openedName.empty()) {
      missing.push_back(node);
    }
  }
  if (!missing.empty()) {
    f.add(kNodeCountLine, Severity::kWarning,
          to_string(f.report.settings.nodeCount) +
              " nodes are asked for, but the answer " +
              (missing.size() == 1 ? "file of " : "files of ") +
              nodeNames(f, missing) + (missing.size() == 1 ? " is" : " are") +
              " not there: Kestran skips " +
              (missing.size() == 1 ? "it" : "them") +
              "; write the number of nodes whose files exist",
          FindingKind::kAnswerFileMissing);
  }
}

void checkAdFiles(Findings& f, const RunPlan& plan) {
  if (!plan.adsCopied) return;
  std::vector<const AdPlan*> missing;
  for (const AdPlan& ad : plan.ads) {
    if (ad.refusedLink) {
      f.add(kAdsLine, Severity::kWarning,
            refusedLinkMessage(*ad.refusedLink,
                               "advertisement " + to_string(ad.number) +
                                   " gives a pause code alone",
                               f.table));
    } else if (ad.openedName.empty()) {
      missing.push_back(&ad);
    }
  }
  if (missing.empty()) return;
  std::string names;
  for (std::size_t k = 0; k < missing.size() && k < kNamedMissing; ++k) {
    if (k > 0) names += ", ";
    names += shownName(missing[k]->name, f.table);
  }
  if (missing.size() > kNamedMissing) {
    names += " and " + to_string(missing.size() - kNamedMissing) + " more";
  }
  f.add(kAdsLine, Severity::kWarning,
        (missing.size() == 1
             ? "the advertisement file " + names + " is not there: it gives"
             : "the advertisement files " + names +
                   " are not there: each gives") +
            " a pause code alone; write the number of files there are");
}

void checkListFile(Findings& f, const RunPlan& plan) {
  const Text name(kListFileName);
  if (plan.list == ListOutcome::kNoList) {
    f.addFor(name, Severity::kError,
             "Kestran can neither delete nor make the list file here: " +
                 listBlockText(plan.listBlock) +
                 "; the run writes nothing and exits " +
                 to_string(kExitListNotMade));
  } else if (plan.list == ListOutcome::kAfterOldList) {
    f.addFor(name, Severity::kWarning,
             "the old list cannot be deleted (the directory is not "
             "writable): the new list is appended after it");
  }
}

// The PC's colours by their numbers, as the list's codes give them.
constexpr std::array<std::string_view, 16> kColourNames = {
    "black",     "blue",          "green",       "cyan",
    "red",       "magenta",       "brown",       "light grey",
    "dark grey", "light blue",    "light green", "light cyan",
    "light red", "light magenta", "yellow",      "white"};

// What a code from a caller's answer does on every screen the list is
// shown on.
std::string effectOf(const ListPiece& piece) {
  switch (piece.kind) {
    case PieceKind::kClearScreen:
      return "it clears the screen of every caller who is shown the list";
    case PieceKind::kPause:
      return "it stops the list there for every caller until they press a "
             "key";
    case PieceKind::kColour:
      return "every caller sees the rest of the line, and the lines after "
             "it up to the next colour code, in " +
             std::string(kColourNames[foregroundOf(piece.attribute)]) + " on " +
             std::string(kColourNames[backgroundOf(piece.attribute)]);
    case PieceKind::kText:
      break;
  }
  return {};
}

void checkCallerCodes(Findings& f, const RunPlan& plan) {
  for (const CallerCode& code : plan.callerCodes) {
    f.list.push_back({shownName(code.file, f.table),
                      static_cast<int>(std::min<std::int64_t>(
                          code.line, std::numeric_limits<int>::max())),
                      Severity::kWarning,
                      std::string(code.field) + " holds " +
                          f.quoted(code.code) +
                          ", which stays a display code in the list: " +
                          effectOf(code.piece) +
                          "; take it out of the answer if that is not "
                          "wanted"});
  }
}

// A hard link is the file itself, whoever made it: only the kernel can
// refuse one to a file of someone else's.
void checkHardLinks(Findings& f, const RunPlan& plan) {
  if (plan.hardLinksProtected.value_or(true) || !plan.boardWritableByOthers) {
    return;
  }
  f.addFor(Text(kHardLinkProtectionFile), Severity::kWarning,
           "the kernel lets anyone make hard links to files of others "
           "(fs.protected_hardlinks = 0), and others than its owner can "
           "write the board directory: they can give an input's name to a "
           "file that only the user running Kestran may read, and the run "
           "copies it into the list; set fs.protected_hardlinks = 1, the "
           "default (sysctl), or let only the owner write the directory");
}

}  // namespace

bool isPlainNumber(std::string_view line) {
  std::size_t at = 0;
  if (at < line.size() && (line[at] == '-' || line[at] == '+')) ++at;
  if (at == line.size()) return false;
  for (; at < line.size(); ++at) {
    if (line[at] < '0' || line[at] > '9') return false;
  }
  std::int16_t value = 0;
  return wholeNumberOf(line, value) == ErrorCode::kNone;
}

std::vector<Finding> settingsFindings(const SettingsReport& report,
                                      const Cp437Table& table) {
  Findings f{report, table, {}};
  if (report.refusedLink) {
    f.add(0, Severity::kError,
          refusedLinkMessage(*report.refusedLink,
                             "every setting takes its default", table),
          FindingKind::kSettingsFile);
    return f.list;
  }
  if (!report.found) return {missingSettingsFinding()};
  if (std::optional<Finding> mark = settingsByteOrderMark(report)) {
    f.list.push_back(std::move(*mark));
  }
  checkLineEnds(f);
  checkTooLong(f);
  checkTextOnly(f);
  checkColours(f);
  checkAds(f);
  checkFlagNames(f);
  checkNodeCount(f);
  checkRuleLine(f);
  checkHeadings(f);
  checkInfoLines(f);
  const std::optional<SettingsShift> shift = findSettingsShift(report, table);
  if (settingsEndsWrong(report)) {
    // What they read as a shift or a short file follows from them too.
    dropWrongEndFindings(f.list, report);
  } else if (shift) {
    dropShiftedFindings(f.list, *shift);
    f.list.push_back(shift->finding);
  } else {
    checkShortFile(f);
  }
  // In the order of the lines, each line's findings as they were found.
  std::stable_sort(
      f.list.begin(), f.list.end(),
      [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return f.list;
}

std::vector<Finding> planFindings(const SettingsReport& report,
                                  const RunPlan& plan,
                                  const Cp437Table& table) {
  Findings f{report, table, {}};
  checkHardLinks(f, plan);
  if (plan.flagNamesStop) return f.list;
  checkListFile(f, plan);
  checkAnswerFiles(f, plan);
  for (const std::vector<Finding>& found :
       {nodeFilesBeyondFindings(plan, report.settings.nodeCount, table),
        answerByteOrderMarks(plan, table), answerFileFaults(plan, table)}) {
    f.list.insert(f.list.end(), found.begin(), found.end());
  }
  checkAdFiles(f, plan);
  const std::vector<Finding> tags =
      uncountedTagFindings(plan, report.settings, table);
  f.list.insert(f.list.end(), tags.begin(), tags.end());
  checkCallerCodes(f, plan);
  for (Finding& finding : inputLineEndFindings(plan, table)) {
    f.list.push_back(std::move(finding));
  }
  const bool endsWrong = settingsEndsWrong(report);
  const std::optional<SettingsShift> shift =
      endsWrong ? std::nullopt : findSettingsShift(report, table);
  for (Finding& finding : emptiedListFindings(plan, table)) {
    f.list.push_back(std::move(finding));
  }
  if (shift) dropShiftedFindings(f.list, *shift);
  dropWrongEndFindings(f.list, report);
  return f.list;
}

}  // namespace kestran
