// A whole run over a fuzzed board directory. The input is cut at each byte
// 30 (record separator) into the settings file, node 1's answer file, node
// 2's answer file and ad#1.bbs; a part that is missing leaves its file
// absent. The names of the answer files come from the settings themselves.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "fuzz_board.h"
#include "fuzz_support.h"
#include "runtime/file_names.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/list_settings.h"

namespace kestran::fuzz {
namespace {

constexpr std::string_view kFirstAdFile = "ad#1.bbs";
constexpr std::string_view kTitleEnd = "  List of BBS's";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kListWidth = 77;

// The screen goes nowhere: libFuzzer speaks on standard error.
void silenceTheScreen() {
  static const bool quiet = [] {
    const int null = open("/dev/null", O_WRONLY);
    return null >= 0 && dup2(null, STDOUT_FILENO) == STDOUT_FILENO &&
           close(null) == 0;
  }();
  require(quiet, "standard output goes to /dev/null");
}

// The list a run leaves, from a run that must leave `descriptors` the
// lowest free descriptor, as it was before.
std::string listAfterRun(int descriptors) {
  require(runKestran() == 0, "the exit code is 0");
  require(lowestFreeDescriptor() == descriptors, "every file is closed");
  std::string list;
  if (!readBytes(std::string(kListFile), list)) list = "<missing>";
  return list;
}

// The first two lines and the last two of the list, which no input can
// change but through the settings.
void checkFrame(const ListSettings& s, std::string_view list) {
  const Text rule(kListWidth, static_cast<char>(s.ruleCharCode & 0xFF));
  const Text ruleLine = (s.textOnly ? Text() : s.ruleCode) + rule;
  const Text opening = (s.textOnly ? Text() : "@CLS@" + s.ruleCode) + rule +
                       Text(kCrLf) + (s.textOnly ? Text() : s.titleCode) +
                       s.boardName + Text(kTitleEnd) + Text(kCrLf);
  require(list.starts_with(opening), "the list opens with rule and title");
  require(list.ends_with(ruleLine + Text(kCrLf) + Text(kCrLf)),
          "the list closes with a rule and an empty line");
}

}  // namespace
}  // namespace kestran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kestran;
  using namespace kestran::fuzz;
  const std::vector<std::string_view> parts =
      partsOf(std::string_view(reinterpret_cast<const char*>(data), size));
  silenceTheScreen();
  // Made and entered by the first input; each input leaves it empty.
  (void)boardDirectory();
  ListSettings settings;
  if (!loadBoardSettings(parts[0], settings)) return -1;

  const Text firstNode = settings.answerFileName;
  const Text secondNode = firstNode.substr(0, kNodeNameStem) + "2";
  std::set<Text> taken = boardOwnNames();
  const Text names[] = {firstNode, secondNode, Text(kFirstAdFile)};
  for (std::size_t k = 0; k < std::size(names); ++k) {
    if (k + 1 < parts.size() && !names[k].empty() &&
        taken.insert(names[k]).second) {
      // A name the file system refuses just leaves that file absent.
      (void)writeBoardFile(names[k], parts[k + 1]);
    }
  }

  const int descriptors = lowestFreeDescriptor();
  const std::string list = listAfterRun(descriptors);
  if (!flagNamesFit(settings)) {
    require(list == "<missing>", "no list when the flag names are too long");
  } else {
    require(list != "<missing>", "the list exists");
    checkFrame(settings, list);
  }
  require(listAfterRun(descriptors) == list,
          "a second run gives the same list");
  // What the runs kept is freed within this input, not by the next one: an
  // input that ends with more allocations than frees is run again to look
  // for a leak. The run keeps the directory names it read until the next
  // run starts; the board's names written are noted until it is emptied.
  forgetDirectoryListings();
  enterFreshBoard();
  return 0;
}
