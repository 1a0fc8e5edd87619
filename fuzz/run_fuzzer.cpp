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
#include "fuzz_support.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/list_settings.h"

namespace kestran::fuzz {
namespace {

constexpr char kPartSeparator = 30;
constexpr std::string_view kListFile = "kestran.lst";
constexpr std::string_view kFirstAdFile = "ad#1.bbs";
constexpr std::string_view kTitleEnd = "  List of BBS's";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kListWidth = 77;
// Node file names keep this much of the name before them.
constexpr std::size_t kNodeNameStem = 11;
// Each node and each advertisement costs a file opening; inputs that ask
// for more than these are turned away to keep the runs fast.
constexpr std::int16_t kMostNodes = 20;
constexpr std::int16_t kMostAds = 20;

std::vector<std::string_view> partsOf(std::string_view input) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t cut = input.find(kPartSeparator);
    parts.push_back(input.substr(0, cut));
    if (cut == std::string_view::npos) return parts;
    input.remove_prefix(cut + 1);
  }
}

// A fresh, empty board directory as the current directory.
void enterFreshBoard() {
  static const bool quiet = [] {
    // The screen goes nowhere: libFuzzer speaks on standard error.
    const int null = open("/dev/null", O_WRONLY);
    return null >= 0 && dup2(null, STDOUT_FILENO) == STDOUT_FILENO &&
           close(null) == 0;
  }();
  require(quiet, "standard output goes to /dev/null");
  require(chdir(scratchDir().c_str()) == 0, "scratch dir can be entered");
  std::filesystem::remove_all("board");
  std::filesystem::create_directory("board");
  require(chdir("board") == 0, "board dir can be entered");
}

std::string listAfterRun() {
  const int descriptors = openDescriptorCount();
  require(runKestran() == 0, "the exit code is 0");
  require(openDescriptorCount() == descriptors, "every file is closed");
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
  enterFreshBoard();
  require(writeBytes(std::string(kSettingsFileName), parts[0]),
          "settings file is written");

  ListSettings settings;
  {
    TextFile file;
    loadSettings(settings, file);
    require(closeFile(file) == ErrorCode::kNone, "settings file closes");
  }
  std::int16_t adCount = 0;
  (void)wholeNumberOf(settings.adCountText, adCount);
  // Answer files stay inside the board directory.
  if (settings.answerFileName.find('/') != Text::npos ||
      settings.nodeCount > kMostNodes ||
      (settings.adsEnabled && adCount > kMostAds)) {
    return -1;
  }

  const Text firstNode = settings.answerFileName;
  const Text secondNode = firstNode.substr(0, kNodeNameStem) + "2";
  std::set<Text> taken = {Text(kSettingsFileName)};
  const Text names[] = {firstNode, secondNode, Text(kFirstAdFile)};
  for (std::size_t k = 0; k < std::size(names); ++k) {
    if (k + 1 < parts.size() && !names[k].empty() &&
        taken.insert(names[k]).second) {
      // A name the file system refuses just leaves that file absent.
      (void)writeBytes(names[k], parts[k + 1]);
    }
  }

  const std::string list = listAfterRun();
  if (!flagNamesFit(settings)) {
    require(list == "<missing>", "no list when the flag names are too long");
  } else {
    require(list != "<missing>", "the list exists");
    checkFrame(settings, list);
  }
  require(listAfterRun() == list, "a second run gives the same list");
  return 0;
}
