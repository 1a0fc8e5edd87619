#include "check/plan/run_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "answers/node_sequence.h"
#include "check/findings/node_files_beyond.h"
#include "check/findings/uncounted_tags.h"
#include "check/lists/current_list.h"
#include "check/plan/list_as_answers.h"
#include "core/board_list.h"
#include "core/failure_policy.h"
#include "core/line_reading.h"
#include "list/advertisements.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

// The check reads the answer files in blocks larger than the run's: its
// reads are its own, and the lines the same.
constexpr std::size_t kCheckReadBlock = 65536;

// Whether this process may do `mode` to `path`, by its effective ids, as a
// run would be refused or not. Asks only; opens nothing.
bool mayAccess(const char* path, int mode) {
  return os::effectiveAccess(path, mode) == 0;
}

// The setting's first word: "0" is off.
std::optional<bool> hardLinksProtected() {
  const int setting =
      os::openFile(Text(kHardLinkProtectionFile).c_str(), O_RDONLY | O_CLOEXEC);
  if (setting < 0) return std::nullopt;
  char text[16];
  const ssize_t got = os::readFile(setting, text, sizeof text);
  (void)os::closeFile(setting);
  for (ssize_t at = 0; at < got; ++at) {
    if (!std::isspace(static_cast<unsigned char>(text[at]))) {
      return text[at] != '0';
    }
  }
  return std::nullopt;
}

// The group too: its other members are others.
bool writableByOthers(const char* directory) {
  struct stat status {};
  return os::statPath(directory, status) == 0 &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Whether the run may delete `named`, found under the list's name: a
// sticky directory keeps others' files from it.
bool mayDelete(const struct stat& named, bool directoryWritable) {
  struct stat directory {};
  if (!directoryWritable || os::statPath(".", directory) != 0) return false;
  const uid_t user = os::effectiveUser();
  return (directory.st_mode & S_ISVTX) == 0 || user == 0 ||
         named.st_uid == user || directory.st_uid == user;
}

ListOutcome listOutcome(ListBlock& block) {
  const Text name(kListFileName);
  const bool directoryWritable = mayAccess(".", W_OK | X_OK);
  struct stat status {};
  if (os::statLink(name.c_str(), status) != 0) {
    if (directoryWritable) return ListOutcome::kNewList;
    block = blockOfDirectory(".", true);
    return ListOutcome::kNoList;
  }
  block = blockOfNamed(status);
  if (S_ISDIR(status.st_mode)) return ListOutcome::kNoList;
  if (mayDelete(status, directoryWritable)) return ListOutcome::kNewList;
  // Not deleted: the run appends to what is there only when it is the
  // running user's one file of that name, and never through a link.
  if (S_ISREG(status.st_mode) && status.st_nlink == 1 &&
      status.st_uid == os::effectiveUser() &&
      mayAccess(name.c_str(), R_OK | W_OK)) {
    return ListOutcome::kAfterOldList;
  }
  return ListOutcome::kNoList;
}

// The closing block as the run writes it, each advertisement file opened
// and read once: its lines go into the list as they go into the plan.
void closeList(PlanScan& scan, RunPlan& plan, const ListSettings& settings) {
  if (!writeClosingStart(scan.list, settings)) return;
  if (settings.adsEnabled) {
    const std::int16_t count =
        startAdvertisements(scan.list, settings, scan.noScreen);
    TextFile& file = scan.adFile;
    file.keepsBytes = true;
    file.leastReadBlock = kCheckReadBlock;
    for (int number = 1; number <= count; ++number) {
      AdPlan ad;
      ad.number = static_cast<std::int16_t>(number);
      ad.name = adFileName(ad.number);
      const std::size_t before = scan.list.held.size();
      openAdvertisement(file, ad.number);
      LineEndCount ends;
      if (isOpen(file)) {
        ad.openedName = file.name;
      } else {
        ad.refusedLink = file.refusedLink;
      }
      const std::int64_t size = isOpen(file) ? file.readLimit : 0;
      // Each line's bytes are counted as it is read.
      for (bool more = true; more;) {
        more = copyAdLine(scan.list, file);
        countBytes(ends, file.keptBytes);
        file.keptBytes.clear();
      }
      for (std::size_t k = before; k < scan.list.held.size(); ++k) {
        if (scan.list.held[k].kind == ListLineKind::kAdvertisement) ++ad.lines;
      }
      endAdvertisement(scan.list, file);
      if (!ad.openedName.empty()) {
        finishCount(ends, size);
        ad.ends = std::move(ends.ends);
      }
      plan.ads.push_back(std::move(ad));
    }
  }
  writeClosingEnd(scan.list, settings, plan.questionnaireNumber);
}

// The node the scan has just opened the file of, into the plan.
void nodeOpened(PlanScan& scan, RunPlan& plan, bool read) {
  const NodeCursor& nodes = scan.scan.nodes;
  const TextFile& file = scan.scan.file;
  NodePlan node;
  node.node = nodes.currentNode;
  node.name = nodes.answerFileName;
  if (isOpen(file)) {
    node.openedName = file.name;
  } else {
    node.refusedLink = file.refusedLink;
  }
  node.read = read;
  node.isTheList = opensTheListItself(node.name, file);
  // The one rule for which files the findings on answer files look at.
  scan.examined = node.read && !node.openedName.empty() && !node.isTheList;
  scan.count = LineEndCount{};
  scan.counted = 0;
  scan.size = isOpen(file) ? file.readLimit : 0;
  scan.lineNumber = 0;
  plan.nodes.push_back(std::move(node));
}

// Hands the bytes read since to the count of the file in use.
void countRead(PlanScan& scan) {
  std::string& bytes = scan.scan.file.keptBytes;
  if (bytes.empty()) return;
  countBytes(scan.count, bytes);
  scan.counted += static_cast<std::int64_t>(bytes.size());
  bytes.clear();
}

// The bytes of the file in use that the reader has taken.
std::int64_t bytesTaken(const PlanScan& scan) {
  const TextFile& file = scan.scan.file;
  return scan.counted -
         static_cast<std::int64_t>(file.bufferCount - file.bufferPosition);
}

void fileDone(PlanScan& scan, RunPlan& plan) {
  countRead(scan);
  finishCount(scan.count, scan.size);
  plan.nodes.back().ends = std::move(scan.count.ends);
}

NodePlan& nodeInUse(PlanScan& scan, RunPlan& plan) {
  scan.node = scan.scan.nodes.currentNode;
  return plan.nodes.back();
}

// Reads on to the next answer line that the list gets a line for, each
// line examined on the way; false when all nodes are done.
bool nextListLine(PlanScan& scan, RunPlan& plan, const ListSettings& settings,
                  ListEvent& event) {
  AnswerScan& s = scan.scan;
  for (;;) {
    const std::int64_t before = bytesTaken(scan);
    const ScanRead got = readAnswerLine(s, scan.noScreen);
    if (got == ScanRead::kDone || got == ScanRead::kNextNode) {
      fileDone(scan, plan);
      // A count below 1 still opens node 2's file, but reads no more.
      const bool opened = s.nodes.currentNode != plan.nodes.back().node;
      if (opened) nodeOpened(scan, plan, got == ScanRead::kNextNode);
      if (got == ScanRead::kDone) return false;
      continue;
    }
    countRead(scan);
    // A line too long to read is a line too; a failed read takes no byte.
    if (bytesTaken(scan) != before) ++scan.lineNumber;
    if (got == ScanRead::kNoLine) continue;
    if (scan.examined && mayBeUncountedTag(s.answerLine)) {
      plan.tagLikeLines.push_back(
          {plan.nodes.size() - 1, scan.lineNumber, s.answerLine});
    }
    examineAnswerLine(s.answerLine, settings, s.entry, s.answer);
    if (scan.examined) {
      const std::int64_t entryLine =
          plan.entryLines + (s.answer.kind == AnswerKind::kBoardClosed ? 1 : 0);
      searchAnswerLine(
          scan.codes, s.answer, s.entry, settings, entryLine,
          {s.nodes.currentNode, plan.nodes.back().openedName, scan.lineNumber});
    }
    if (listEventOf(s.answer.kind, event)) return true;
  }
}

}  // namespace

void planBeforeScan(RunPlan& plan, const ListSettings& settings) {
  plan.list = listOutcome(plan.listBlock);
  plan.hardLinksProtected = hardLinksProtected();
  plan.boardWritableByOthers = writableByOthers(".");
  plan.flagNamesStop = !flagNamesFit(settings);
  if (plan.flagNamesStop) return;
  plan.adsCopied = !settings.textOnly && settings.adsEnabled;
  if (plan.adsCopied) plan.adCount = adCountOf(settings);
}

void planCurrentList(RunPlan& plan, const ReadList& current) {
  plan.currentList = current.verdict;
  if (current.verdict == ListVerdict::kKestran) {
    plan.currentListBoards = current.boardCount;
  }
}

void startPlanScan(PlanScan& scan, const ListSettings& settings) {
  scan.list.inMemory = true;
  scan.scan.file.keepsBytes = true;
  scan.scan.file.leastReadBlock = kCheckReadBlock;
  startAnswerScan(scan.scan, settings);
  writeOpeningBlock(scan.list, settings);
}

PlanEvent nextPlanEvent(PlanScan& scan, RunPlan& plan,
                        const ListSettings& settings) {
  if (plan.nodes.empty()) nodeOpened(scan, plan, true);
  ListEvent event{};
  if (!scan.closed && nextListLine(scan, plan, settings, event)) {
    switch (event) {
      case ListEvent::kEntryLine: {
        ++nodeInUse(scan, plan).boards;
        ++plan.entryLines;
        scan.listed = scan.scan.entry;
        const EntryLinePlace place =
            writeEntryLine(scan.list, settings, scan.counters, scan.scan.entry);
        boardListed(scan.codes);
        for (int block = 0; block < place.headingBlocks; ++block) {
          plan.headingsBefore.push_back(plan.entryLines);
        }
        plan.headingBlocks += place.headingBlocks;
        return PlanEvent::kEntryLine;
      }
      case ListEvent::kInfoLine:
        ++nodeInUse(scan, plan).infoLines;
        ++plan.infoLines;
        writeInfoLine(scan.list, settings, scan.counters,
                      scan.scan.answer.infoText);
        return PlanEvent::kInfoLine;
    }
  }
  plan.questionnaireNumber =
      questionnaireNumberOf(scan.scan.nodes.answerFileName);
  if (!scan.closed) {
    plan.nodesBeyond = findNodeFilesBeyond(plan.nodes);
    plan.callerCodes = foundCallerCodes(scan.codes);
    closeList(scan, plan, settings);
    scan.closed = true;
  }
  return PlanEvent::kDone;
}

}  // namespace kestran
