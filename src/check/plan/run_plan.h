#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "answers/answer_scanner.h"
#include "check/lists/list_reader.h"
#include "check/plan/caller_codes.h"
#include "check/plan/line_ends.h"
#include "list/board_entry.h"
#include "list/list_file.h"
#include "runtime/link_trust.h"
#include "runtime/text.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"

namespace kestran {

// One node's answer file as the node sequence names and opens it.
struct NodePlan {
  std::int16_t node = 1;
  Text name;        // as it will be opened
  Text openedName;  // the name it was found under; empty when not found
  // Not found because the link in its place is not followed.
  std::optional<RefusedLink> refusedLink;
  bool read = true;  // false for the node 2 that a count below 1 opens only
  bool isTheList = false;  // the run reads back its own list as the answers
  std::int64_t boards = 0;
  std::int64_t infoLines = 0;
  LineEnds ends;
};

// An answer line kept for a closer look after the scan: one that starts
// like a tag.
struct AnswerLine {
  std::size_t node = 0;  // index into the plan's nodes
  std::int64_t line = 0;
  Text text;
};

struct AdPlan {
  std::int16_t number = 1;
  Text name;
  Text openedName;                         // empty when missing
  std::optional<RefusedLink> refusedLink;  // as for a node's file
  std::int64_t lines = 0;
  LineEnds ends;
};

// What becomes of the list file when a run starts.
enum class ListOutcome {
  kNewList,  // the old one is deleted and a new one made
  // The old one, the running user's, cannot be deleted: the run appends to
  // it.
  kAfterOldList,
  // It can be neither deleted nor made: the run writes nothing and exits
  // kExitListNotMade.
  kNoList,
};

// Where the kernel says whether it refuses hard links to files of others.
inline constexpr std::string_view kHardLinkProtectionFile =
    "/proc/sys/fs/protected_hardlinks";

// What a run in the current directory would do, worked out with the run's
// own node sequence, scanner and page counters, without writing anything.
struct RunPlan {
  bool flagNamesStop = false;
  ListOutcome list = ListOutcome::kNewList;
  ListBlock listBlock;  // with kNoList: what keeps the run from the list
  // Whether the kernel refuses hard links to files of others; not known
  // when kHardLinkProtectionFile cannot be read.
  std::optional<bool> hardLinksProtected;
  bool boardWritableByOthers = false;  // than the directory's owner
  // What the list file there now is, and its entry lines when it is a list
  // Kestran made; none otherwise.
  ListVerdict currentList = ListVerdict::kMissing;
  std::optional<std::int64_t> currentListBoards;
  std::vector<NodePlan> nodes;
  // The files there for the nodes after the last one read; not read.
  std::vector<NodePlan> nodesBeyond;
  std::int64_t entryLines = 0;
  std::int64_t infoLines = 0;
  std::int64_t headingBlocks = 0;
  // The entry line numbers that heading blocks stand before, once per
  // block (a number twice for two blocks in a row).
  std::vector<std::int64_t> headingsBefore;
  Text questionnaireNumber;
  bool adsCopied = false;  // display codes and advertisements wanted
  std::int16_t adCount = 0;
  std::vector<AdPlan> ads;
  std::vector<CallerCode> callerCodes;  // from the answers into the list
  // The lines of the examined answer files that start like a tag but may
  // not count as one (uncounted_tags.h).
  std::vector<AnswerLine> tagLikeLines;
};

// The plan up to the answers: the list file and the stop. The nodes' and
// the advertisements' files come with the scan, which opens each once.
void planBeforeScan(RunPlan& plan, const ListSettings& settings);

// The list there now, once it is read.
void planCurrentList(RunPlan& plan, const ReadList& current);

// What one step of the scan gave.
enum class PlanEvent { kEntryLine, kInfoLine, kDone };

// The answers scanned as the run scans them, with the run's counters, and
// tonight's list made of them by the run's own list writer, held in memory:
// its lines wait in list.held, in order, for whoever takes them.
struct PlanScan {
  AnswerScan scan;  // with the board entry and the answer
  // The file in use, as the scan reads it: its bytes, counted as they are
  // read, the line last read, and whether the findings on answer files
  // look at it.
  LineEndCount count;
  std::int64_t counted = 0;  // bytes handed to the count
  std::int64_t size = 0;     // of the file in use when it was opened
  std::int64_t lineNumber = 0;
  bool examined = false;
  CallerCodeSearch codes;
  ListCounters counters;
  TextConsole noScreen{.descriptor = -1};
  ListFile list;
  TextFile adFile;      // the advertisement being copied into the list
  bool closed = false;  // the list has its closing block
  // kEntryLine: the board as its entry line shows it; kInfoLine: the text
  // is scan.answer.infoText. The node is the one whose file held the line.
  BoardEntry listed;
  std::int16_t node = 1;
};

// Opens the answer scan and puts the opening block into the held list.
void startPlanScan(PlanScan& scan, const ListSettings& settings);

// Scans on to the next entry or information line, counts it into the plan
// and puts it into the held list (an entry line after the heading blocks
// that precede it); kDone when all nodes are done, with the questionnaire
// number set and the closing block, with the advertisements, held. Each
// node's file goes into the plan as the scan opens it, and each line read
// from it to the examiners of answer files: its line ends, the codes it
// gives the list, the lines like tags.
PlanEvent nextPlanEvent(PlanScan& scan, RunPlan& plan,
                        const ListSettings& settings);

}  // namespace kestran
