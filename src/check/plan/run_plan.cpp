#include "check/plan/run_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "answers/node_sequence.h"
#include "check/findings/node_files_beyond.h"
#include "check/lists/current_list.h"
#include "check/plan/list_as_answers.h"
#include "core/board_list.h"
#include "core/failure_policy.h"
#include "core/line_reading.h"
#include "list/advertisements.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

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

NodePlan nodeFound(const NodeCursor& nodes, const TextFile& file, bool read) {
  NodePlan node;
  node.node = nodes.currentNode;
  node.name = nodes.answerFileName;
  if (isOpen(file)) {
    node.openedName = file.name;
    countLineEnds(file.descriptor, node.ends);
  } else {
    node.refusedLink = file.refusedLink;
  }
  node.read = read;
  node.isTheList = opensTheListItself(node.name, file);
  return node;
}

void planNodes(RunPlan& plan, const ListSettings& settings) {
  NodeCursor nodes = firstNode(settings);
  TextFile file;
  TextConsole noScreen{.descriptor = -1};
  applyFailurePolicy(openForReading(file, nodes.answerFileName));
  plan.nodes.push_back(nodeFound(nodes, file, true));
  for (;;) {
    const std::int16_t before = nodes.currentNode;
    const bool goesOn = nextNode(nodes, file, noScreen);
    if (nodes.currentNode != before) {
      plan.nodes.push_back(nodeFound(nodes, file, goesOn));
    }
    if (!goesOn) break;
  }
  applyFailurePolicy(closeFile(file));
}

void planAds(RunPlan& plan, const ListSettings& settings) {
  plan.adsCopied = !settings.textOnly && settings.adsEnabled;
  if (!plan.adsCopied) return;
  plan.adCount = adCountOf(settings);
  TextFile file;
  for (int number = 1; number <= plan.adCount; ++number) {
    AdPlan ad;
    ad.number = static_cast<std::int16_t>(number);
    ad.name = adFileName(ad.number);
    applyFailurePolicy(openForReading(file, ad.name));
    if (isOpen(file)) {
      ad.openedName = file.name;
      countLineEnds(file.descriptor, ad.ends);
    } else {
      ad.refusedLink = file.refusedLink;
    }
    Text line;
    LineRead read;
    // A line too long to read is not copied.
    while ((read = readNextLine(file, line)) != LineRead::kEnded) {
      if (read == LineRead::kRead) ++ad.lines;
    }
    applyFailurePolicy(closeFile(file));
    plan.ads.push_back(std::move(ad));
  }
}

NodePlan& nodeInUse(PlanScan& scan, RunPlan& plan) {
  scan.node = scan.scan.nodes.currentNode;
  const auto index = static_cast<std::size_t>(scan.node - 1);
  // The node sequence on the plan's own cursor went the same way.
  if (index >= plan.nodes.size()) plan.nodes.resize(index + 1);
  return plan.nodes[index];
}

}  // namespace

void planBeforeScan(RunPlan& plan, const ListSettings& settings) {
  plan.list = listOutcome(plan.listBlock);
  plan.hardLinksProtected = hardLinksProtected();
  plan.boardWritableByOthers = writableByOthers(".");
  plan.flagNamesStop = !flagNamesFit(settings);
  if (plan.flagNamesStop) return;
  planNodes(plan, settings);
  plan.nodesBeyond = findNodeFilesBeyond(plan.nodes);
  planAds(plan, settings);
}

void planCurrentList(RunPlan& plan, const ReadList& current) {
  plan.currentList = current.verdict;
  if (current.verdict == ListVerdict::kKestran) {
    plan.currentListBoards = current.boardCount;
  }
}

void startPlanScan(PlanScan& scan, const ListSettings& settings) {
  scan.list.inMemory = true;
  startAnswerScan(scan.scan, settings);
  writeOpeningBlock(scan.list, settings);
}

PlanEvent nextPlanEvent(PlanScan& scan, RunPlan& plan,
                        const ListSettings& settings) {
  ListEvent event{};
  if (nextListEvent(scan.scan, settings, scan.noScreen, event)) {
    switch (event) {
      case ListEvent::kEntryLine: {
        ++nodeInUse(scan, plan).boards;
        ++plan.entryLines;
        scan.listed = scan.scan.entry;
        const EntryLinePlace place =
            writeEntryLine(scan.list, settings, scan.counters, scan.scan.entry);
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
    writeClosingBlock(scan.list, settings, plan.questionnaireNumber,
                      scan.adFile, scan.noScreen);
    scan.closed = true;
  }
  return PlanEvent::kDone;
}

}  // namespace kestran
