/*
 * Turns the difference between the list there now and tonight's into findings that say which
 * boards go or change and why. judgeTonightsList first settles whether a comparison applies, then
 * gathers the input faults into a Judge, which judgeLost and judgeChanged ask for causes. A fault
 * in the inputs explains everything; without one, lost boards are searched for by name in the
 * answer files, and changed boards are held against the information count. Boards with the same
 * cause share one finding, and whether that cause is plainly meant decides the finding's type and
 * wording. judgementSummary then puts the result into one line.
 */
#include "check/judgement/list_judgement.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "check/judgement/board_search.h"
#include "check/lists/entry_fields.h"
#include "check/report/diff_report.h"
#include "check/report/visible_text.h"
#include "core/board_list.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

// Boards and causes are named one by one up to this many, then counted.
constexpr std::size_t kNamed = 3;

// Ends the text of a finding whose cause is not plainly meant; a meant change needs no accepting.
constexpr std::string_view kAccept =
    "; if that is meant, run kestran by hand once to accept it";

// What each kind of fault does to the boards, for the cause of a loss. Node
// files beyond the count, a line too long, a Ctrl-Z or NUL bytes in an
// answer file are no such kinds: the search for a lost board's name says
// more exactly what each of them does to that board.
std::string_view faultText(FindingKind kind) {
  // This switch also decides what counts as a fault, since isFault tests for an empty text. A kind
  // added here becomes the cause of all losses and changes in a run that finds it, and the search
  // by name is then skipped.
  switch (kind) {
    case FindingKind::kSettingsFile:
      return "the settings file does not read as written";
    case FindingKind::kSettingsLine:
      return "a setting does not read as written";
    case FindingKind::kSettingsShift:
      return "the settings read as if lines were lost or added";
    case FindingKind::kNoSettings:
      return "there is no settings file";
    case FindingKind::kLineEnds:
      return "a file's line ends are wrong";
    case FindingKind::kByteOrderMark:
      return "a file starts with a byte order mark";
    case FindingKind::kAnswerFileMissing:
    case FindingKind::kNodeFileMissing:
      return "an answer file is not read";
    case FindingKind::kAnswerFileEmpty:
      return "an answer file gives no board";
    case FindingKind::kAnswersMisread:
      return "answer lines do not count as written";
    default:
      break;
  }
  return {};
}

bool isFault(const Finding& finding) {
  return !faultText(kindOf(finding)).empty();
}

std::string placeOf(const Finding& finding) {
  return finding.line > 0 ? finding.file + ":" + to_string(finding.line)
                          : finding.file;
}

// Why boards are lost or change, and whether it is plainly meant.
struct Cause {
  // Picks the finding's type, and whether the text offers to accept the change.
  bool meant = false;
  // Boards are grouped by this and not by the text, and the first board's text then speaks for the
  // whole group.
  std::string key;  // boards with the same key are named together
  std::string text;
};

std::string pluralBoards(std::size_t count) {
  return count == 1 ? "board" : "boards";
}

// What the causes are worked out from. It holds references to the caller's data, and `faults`
// points into the caller's findings, so it must not outlive them, nor may that vector change while
// it is in use.
struct Judge {
  const ReadList& now;
  const ReadList& tonight;
  const SettingsReport& report;
  const RunPlan& plan;
  const Cp437Table& table;
  std::vector<const Finding*> faults;

  std::string quoted(std::string_view text) const {
    return quotedForTerminal(text, table);
  }
  std::string nameOf(const ListBoard& board) const {
    return quoted(entryNameOf(board.entry));
  }

  // The faults found in the inputs, which explain any loss: none when the
  // inputs read cleanly.
  std::optional<Cause> faultCause() const {
    if (faults.empty()) return std::nullopt;
    std::string text;
    // With five faults, the first three are named and the text ends in "; and 2 more".
    for (std::size_t k = 0; k < faults.size() && k < kNamed; ++k) {
      if (k > 0) text += "; ";
      text += placeOf(*faults[k]) + ", " +
              std::string(faultText(kindOf(*faults[k])));
    }
    if (faults.size() > kNamed) {
      text += "; and " + to_string(faults.size() - kNamed) + " more";
    }
    // One key for all boards: with faults in the inputs, no board is given a cause of its own.
    return Cause{false, "faults", text + " (see above)"};
  }

  // Files the run does not read do not count against this. A file that is read and gives no board
  // makes it false, and lossCause then does not take a missing board for one taken out on purpose.
  bool everyFileGivesBoards() const {
    return std::all_of(
        plan.nodes.begin(), plan.nodes.end(),
        [](const NodePlan& node) { return !node.read || node.boards > 0; });
  }

  // Looks through the nodes within the count and not those beyond it, so null for a file that was
  // searched means the run does not read it. The pointer is into `plan`.
  const NodePlan* readNode(const Text& name) const {
    for (const NodePlan& node : plan.nodes) {
      if (node.read && node.openedName == name) return &node;
    }
    return nullptr;
  }

  std::string nodeCountText() const {
    const std::int16_t count = report.settings.nodeCount;
    // Names the setting's line as well as its effect: a count of 3 reads "nodes 1 to 3", while 1
    // or less reads "node 1 alone".
    return "a node count of " + to_string(count) + " (" +
           std::string(kSettingsFileName) + ":" +
           to_string(settingsRowOf(&ListSettings::nodeCount).line) +
           ") reads " +
           (count <= 1 ? std::string("node 1 alone")
                       : "nodes 1 to " + to_string(count));
  }

  // The files a loss is looked for in: those the run reads, then the
  // node files after the last one it reads, while they are there.
  std::vector<Text> searchedFiles() const {
    // The order matters, as the search reports the first file that names a board. With the files
    // that are read in front, a board named both there and in a file beyond the count is judged by
    // the one the run reads.
    std::vector<Text> files;
    for (const NodePlan& node : plan.nodes) {
      if (node.read && !node.openedName.empty() && !node.isTheList) {
        files.push_back(node.openedName);
      }
    }
    for (const NodePlan& node : plan.nodesBeyond) {
      files.push_back(node.openedName);
    }
    return files;
  }

  std::string misreadText(const MisreadPlace& misread) const {
    return shownName(misread.file, table) + ":" + to_string(misread.line) +
           ": " + misread.what;
  }

  // Why one board is lost, asked when the inputs show no fault. `place` is where the search found
  // its name, if anywhere. Of the outcomes, only a board that no file names, with nothing misread
  // and boards from all files read, counts as meant.
  Cause lossCause(const std::optional<BoardPlace>& place,
                  const std::vector<MisreadPlace>& misread) const {
    if (!place) {
      // No file names the board, so a misread place in any file the run reads might have to do
      // with it; the first such place is given. Misread places in files the run does not read have
      // no bearing on the list and are passed over.
      for (const MisreadPlace& file : misread) {
        if (readNode(file.file) != nullptr) {
          return {false, "misread " + file.file, misreadText(file)};
        }
      }
      if (everyFileGivesBoards()) {
        return {true, "taken out",
                "its lines are gone from the answer files, which read "
                "cleanly and still give their other boards: taken out on "
                "purpose, it seems"};
      }
      return {false, "none", "no cause found in the files"};
    }
    const std::string file = shownName(place->file, table);
    const NodePlan* node = readNode(place->file);
    // The name stands in a file beyond those the run reads, so the node count is what keeps the
    // board out.
    if (node == nullptr) {
      return {false, "unread " + file,
              file + " still names it (line " + to_string(place->line) +
                  "), but Kestran does not read that file: " + nodeCountText()};
    }
    std::string text = file + ":" + to_string(place->line) +
                       " still names it, but the run does not list it";
    // The name is there and the file is read, so whatever makes the run misread this same file is
    // added as the likely reason; other files' misread places are left out.
    for (const MisreadPlace& other : misread) {
      if (other.file == place->file) text += "; " + misreadText(other);
    }
    return {false, "read " + file, text};
  }

  // A change that only the information count explains: fewer or more of
  // the same information lines, at most as many as it gives.
  std::optional<Cause> infoCountCause(const ChangedBoard& changed) const {
    const ListBoard& before = boardAt(now, changed.before);
    const ListBoard& after = boardAt(tonight, changed.after);
    // A change in any field, such as the phone, rules this cause out. The list cannot be empty
    // here, as a board without changes is not recorded as changed.
    const bool onlyInfo = std::all_of(
        changed.changes.begin(), changed.changes.end(),
        [](const TextChange& change) { return change.informationLine; });
    const std::size_t shorter = std::min(before.info.size(), after.info.size());
    // With a count of 2, lines a, b, c before and a, b after pass: the first two agree and 2 is
    // within the count. With a, x after, the second line differs, so the count does not explain
    // it. Comparing up to the shorter length keeps both ranges within bounds.
    const bool prefix =
        std::equal(before.info.begin(),
                   before.info.begin() + static_cast<std::ptrdiff_t>(shorter),
                   after.info.begin());
    const std::int16_t count = report.settings.infoLineCount;
    if (!onlyInfo || !prefix ||
        after.info.size() > static_cast<std::size_t>(std::max<int>(count, 0))) {
      return std::nullopt;
    }
    return Cause{
        true, "info count",
        std::string(kSettingsFileName) + ":" +
            to_string(settingsRowOf(&ListSettings::infoLineCount).line) +
            ", the information count, reads cleanly and gives " +
            to_string(count) + " information " +
            (count == 1 ? "line" : "lines") +
            " at most: every board gets that look"};
  }
};

struct Group {
  Cause cause;
  // These are positions in diff.lost or diff.changed, not board numbers; the nameOf functions
  // below turn them into boards.
  std::vector<std::size_t> boards;  // indexes into the judged items
};

void addTo(std::vector<Group>& groups, Cause cause, std::size_t item) {
  // Groups stay in the order in which their first board came up, so the findings follow the order
  // of the boards judged.
  for (Group& group : groups) {
    if (group.cause.key == cause.key) {
      group.boards.push_back(item);
      return;
    }
  }
  groups.push_back({std::move(cause), {item}});
}

// `nameOf` is called for the first three items and no more. Five items give three names and " and
// 2 more".
std::string names(const std::vector<std::size_t>& items, auto nameOf) {
  std::string out;
  for (std::size_t k = 0; k < items.size() && k < kNamed; ++k) {
    if (k > 0) out += ", ";
    out += nameOf(items[k]);
  }
  if (items.size() > kNamed) {
    out += " and " + to_string(items.size() - kNamed) + " more";
  }
  return out;
}

Finding listFinding(FindingType type, std::string text) {
  return {std::string(kListFileName), 0, type, std::move(text)};
}

void judgeLost(const Judge& judge, const ListDiff& diff,
               std::vector<Finding>& out) {
  if (diff.lost.empty()) return;
  std::vector<Group> groups;
  const std::optional<Cause> faults = judge.faultCause();
  // Known faults settle the cause for all lost boards, so the answer files are not read again to
  // look for names.
  if (faults) {
    for (std::size_t k = 0; k < diff.lost.size(); ++k)
      addTo(groups, *faults, k);
  } else {
    // These are views into the boards of the list there now. Lost boards were never released, so
    // their entries are still whole. They go in by the order of diff.lost, which is what lets
    // places[k] below belong to lost board k.
    std::vector<std::string_view> wanted;
    for (const std::size_t k : diff.lost) {
      wanted.push_back(entryNameOf(boardAt(judge.now, k).entry));
    }
    const BoardSearch search = findBoardNames(wanted, judge.searchedFiles());
    for (std::size_t k = 0; k < diff.lost.size(); ++k) {
      addTo(groups, judge.lossCause(search.places[k], search.misread), k);
    }
  }
  const auto nameOf = [&](std::size_t k) {
    // Indexes count from 0 and the text from 1, so index 11 is shown as board 12.
    return judge.nameOf(boardAt(judge.now, diff.lost[k])) + " (board " +
           to_string(diff.lost[k] + 1) + " there now)";
  };
  for (const Group& group : groups) {
    std::string text;
    // With no board tonight, all of them are lost, so the text gives the total there now instead
    // of naming a few, and advises keeping the old list.
    if (judge.tonight.boardCount == 0) {
      text = "the list there now holds " + to_string(judge.now.boardCount) +
             " " +
             pluralBoards(static_cast<std::size_t>(judge.now.boardCount)) +
             ", and this run would list none: it would replace them with a "
             "list of no board; cause: " +
             group.cause.text +
             "; keep the old list until the answer files give boards again, "
             "or, if that is meant, run kestran by hand once to accept it";
    } else {
      const std::size_t count = group.boards.size();
      // One board reads "the board A is not in"; four read "4 boards, A, B, C and 1 more, are not
      // in".
      text = (count == 1 ? std::string("the board ")
                         : to_string(count) + " boards, ") +
             names(group.boards, nameOf) + (count == 1 ? " is" : ", are") +
             " not in tonight's list: " + (group.cause.meant ? "" : "cause: ") +
             group.cause.text +
             (group.cause.meant ? std::string() : std::string(kAccept));
    }
    out.push_back(listFinding(group.cause.meant ? FindingType::kBoardsTakenOut
                                                : FindingType::kBoardsLost,
                              std::move(text)));
  }
}

void judgeChanged(const Judge& judge, const ListDiff& diff,
                  std::vector<Finding>& out) {
  if (diff.changed.empty()) return;
  std::vector<Group> groups;
  const std::optional<Cause> faults = judge.faultCause();
  for (std::size_t k = 0; k < diff.changed.size(); ++k) {
    // Tried in order: faults in the inputs, then the information count, then no cause found. The
    // count is tried for each board by itself, so one run can report some boards as meant and
    // others as not.
    std::optional<Cause> cause = faults;
    if (!cause) cause = judge.infoCountCause(diff.changed[k]);
    if (!cause) {
      cause = Cause{false, "none", "no cause found in the files"};
    }
    addTo(groups, *cause, k);
  }
  const auto nameOf = [&](std::size_t k) {
    return judge.nameOf(boardAt(judge.now, diff.changed[k].before)) +
           " (board " + to_string(diff.changed[k].before + 1) + " there now)";
  };
  for (const Group& group : groups) {
    const std::size_t count = group.boards.size();
    // Neither this nor the front() of its changes can fail: a group is made with its first board,
    // and a board is recorded as changed only with at least one change. One change stands for the
    // group in the text, the rest of that board's being counted.
    const ChangedBoard& first = diff.changed[group.boards.front()];
    const bool error = !group.cause.meant;
    std::string text =
        (count == 1 ? std::string("the board ")
                    : to_string(count) + " boards, ") +
        names(group.boards, nameOf) + (count == 1 ? " changes" : ", change") +
        " in tonight's list (" + (count == 1 ? "" : "the first: ") +
        changeText(first.changes.front(), judge.table) +
        (first.changes.size() > 1
             ? "; and " + to_string(first.changes.size() - 1) + " more"
             : std::string()) +
        "): " + (error ? "cause: " : "") + group.cause.text +
        (error ? std::string(kAccept) : std::string());
    out.push_back(listFinding(
        error ? FindingType::kBoardsChanged : FindingType::kBoardsInfoCount,
        std::move(text)));
  }
}

}  // namespace

ListJudgement judgeTonightsList(const ReadList& now, const ReadList& tonight,
                                ListDiff diff, const SettingsReport& report,
                                const RunPlan& plan,
                                const std::vector<Finding>& found,
                                const Cp437Table& table) {
  ListJudgement judgement;
  // Set before the early returns, as the summary gives the number of boards even when nothing is
  // compared.
  judgement.boards = tonight.boardCount;
  // A run that stops, writes no list or appends to the old one leaves the
  // list there now as it is.
  if (plan.flagNamesStop || plan.list != ListOutcome::kNewList) {
    return judgement;
  }
  // A list that is there but cannot be compared is reported. One that is missing gets no finding
  // and simply ends at the return below.
  if (now.verdict == ListVerdict::kNotKestran ||
      now.verdict == ListVerdict::kUnreadable) {
    judgement.findings.push_back(listFinding(
        FindingType::kListNotCompared,
        std::string("the list there now ") +
            (now.verdict == ListVerdict::kNotKestran ? "is not one Kestran made"
                                                     : "cannot be read") +
            " (" + now.why + "): tonight's list is not compared with it"));
  }
  if (now.verdict != ListVerdict::kKestran) return judgement;
  judgement.compared = true;
  // `diff` is moved from here, so the judging below works on judgement.diff.
  judgement.diff = std::move(diff);
  Judge judge{now, tonight, report, plan, table, {}};
  for (const Finding& finding : found) {
    // Points into `found`, which is not touched while `judge` lives; the new findings go into
    // judgement.findings.
    if (isFault(finding)) judge.faults.push_back(&finding);
  }
  judgeLost(judge, judgement.diff, judgement.findings);
  judgeChanged(judge, judgement.diff, judgement.findings);
  for (const TextChange& change : judgement.diff.otherLines) {
    judgement.findings.push_back(listFinding(
        FindingType::kListLinesChange,
        "a line changes in tonight's list: " + changeText(change, table)));
  }
  // Heading blocks stand before other boards when the number of boards
  // changes; with as many boards, the settings place them otherwise.
  if (judgement.diff.headingsChange && now.boardCount == tonight.boardCount) {
    judgement.findings.push_back(
        listFinding(FindingType::kListLinesChange,
                    "tonight's list repeats the headings before other boards "
                    "(kestran-check --diff shows where)"));
  }
  return judgement;
}

std::string judgementSummary(const ListJudgement& judgement,
                             const ReadList& now, const RunPlan& plan) {
  // An empty summary means there is nothing to say, as the run stops before it makes a list.
  if (plan.flagNamesStop) return {};
  std::string out = "tonight: " + to_string(judgement.boards) + " " +
                    pluralBoards(static_cast<std::size_t>(judgement.boards));
  if (!judgement.compared) {
    // Two reasons for no comparison are told apart here: the run leaves the old list in place, or
    // it would write a new one but has no list of its own making to hold it against.
    if (plan.list != ListOutcome::kNewList) {
      return out + "; the list there now is not replaced";
    }
    return out + (now.verdict == ListVerdict::kMissing
                      ? "; no list there now to compare"
                      : "; the list there now is not compared");
  }
  const ListDiff& diff = judgement.diff;
  // Layout changes are counted among the findings by their kind, while new, lost and changed
  // boards are counted from the diff, so boards sharing one finding still count one by one.
  const std::size_t others = static_cast<std::size_t>(
      std::count_if(judgement.findings.begin(), judgement.findings.end(),
                    [](const Finding& finding) {
                      return kindOf(finding) == FindingKind::kListLines;
                    }));
  // Two new boards, one lost and no other change give ", 2 new, 1 lost, 0 changed; layout
  // unchanged" after the number of boards.
  return out + ", " + to_string(diff.added.size()) + " new, " +
         to_string(diff.lost.size()) + " lost, " +
         to_string(diff.changed.size()) + " changed; " +
         (others == 0 ? std::string("layout unchanged")
                      : "layout: " + to_string(others) +
                            (others == 1 ? " change" : " changes"));
}

}  // namespace kestran
