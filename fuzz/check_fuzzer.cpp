// kestran-check over a fuzzed board directory, then kestran on the same
// board. The input is cut at each byte 30 (record separator) into the
// settings file, the answer files of nodes 1 to 3, ad#1.bbs and ad#2.bbs,
// and a last part whose first byte picks the report's options; a part that
// is missing leaves its file absent. The answer files' names come from the
// settings themselves.
//
// The check must end with 0 or 1, close what it opened and write a report
// of bounded size, and its plan must foretell the list the run writes: as
// many lines as the opening, the heading blocks, the entry and information
// lines, the advertisements and the closing make.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "check/check_run.h"
#include "fuzz_board.h"
#include "fuzz_support.h"
#include "runtime/file_names.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/list_settings.h"

namespace kestran::fuzz {
namespace {

constexpr std::string_view kReportFile = "report";
constexpr std::string_view kAdFiles[] = {"ad#1.bbs", "ad#2.bbs"};
constexpr std::size_t kNodeFiles = 3;
constexpr std::size_t kOptionPart = 1 + kNodeFiles + std::size(kAdFiles);
// The report of an empty board, at most, and what each input byte may add:
// it is shown escaped (six bytes at most) in a few places.
constexpr std::size_t kReportBase = 16 * 1024;
constexpr std::size_t kReportPerByte = 32;
// The list's fixed lines: the opening block, and the closing block in
// text-only and in display-code mode (with the pause line that opens the
// advertisements when they are wanted).
constexpr std::int64_t kOpeningLines = 8;
constexpr std::int64_t kHeadingBlockLines = 3;
constexpr std::int64_t kTextOnlyClosingLines = 5;
constexpr std::int64_t kCodedClosingLines = 7;

// The report file as standard output, from the first check on: each check
// writes it from the start and what it wrote is read back from there, so
// the memory file system keeps its pages from one report to the next. The
// run's screen goes there too, after the report.
void reportToStandardOutput() {
  static const bool redirected = [] {
    const std::string report = scratchDir() + "/" + std::string(kReportFile);
    const int fd = open(report.c_str(), O_RDWR | O_CREAT, 0644);
    return fd >= 0 && dup2(fd, STDOUT_FILENO) == STDOUT_FILENO &&
           close(fd) == 0;
  }();
  require(redirected, "standard output goes to the report file");
}

// The check's report with these options, from a process that has read no
// directory yet.
std::string checkReport(std::vector<std::string> arguments) {
  reportToStandardOutput();
  require(lseek(STDOUT_FILENO, 0, SEEK_SET) == 0,
          "the report is written from the start");
  forgetDirectoryListings();
  arguments.insert(arguments.begin(), "kestran-check");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int descriptors = lowestFreeDescriptor();
  const int status = checkMain(static_cast<int>(arguments.size()), argv.data());
  require(lowestFreeDescriptor() == descriptors, "the check closes its files");
  require(status == 0 || status == 1, "the check ends with 0 or 1");
  const off_t written = lseek(STDOUT_FILENO, 0, SEEK_CUR);
  require(written >= 0, "the report's length is known");
  std::string text(static_cast<std::size_t>(written), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = pread(STDOUT_FILENO, text.data() + done,
                            text.size() - done, static_cast<off_t>(done));
    require(n > 0, "the report can be read");
    done += static_cast<std::size_t>(n);
  }
  return text;
}

// The number after "KEY": in the JSON report, from `from` on. A caller's
// text cannot hold the pattern: its quotes are escaped.
std::int64_t jsonNumber(const std::string& json, std::string_view key,
                        std::size_t from) {
  // Appended, not joined with +: GCC 12 warns of a false overlap there.
  std::string pattern(1, '"');
  pattern.append(key).append("\": ");
  const std::size_t at = json.find(pattern, from);
  require(at != std::string::npos, "the JSON plan holds each count");
  return std::strtoll(json.data() + at + pattern.size(), nullptr, 10);
}

bool jsonTrue(std::string_view json, std::string_view key) {
  std::string pattern(1, '"');
  pattern.append(key).append("\": true");
  return json.find(pattern) != std::string_view::npos;
}

// The list lines the plan foretells; -1 for no list at all.
std::int64_t plannedListLines(const std::string& json) {
  const std::size_t plan = json.find("\n  \"plan\": {");
  require(plan != std::string::npos, "the report has a plan");
  if (json.find("\"stop\": null", plan) == std::string::npos) return -1;
  std::int64_t lines = kOpeningLines + jsonNumber(json, "entryLines", plan) +
                       jsonNumber(json, "infoLines", plan);
  const std::size_t headings = json.find("\"headingsBefore\": [", plan);
  require(headings != std::string::npos, "the plan counts headings");
  const std::size_t headingsEnd = json.find(']', headings);
  const std::string_view numbers =
      std::string_view(json).substr(headings, headingsEnd - headings);
  if (!numbers.ends_with('[')) {
    const auto blocks = std::count(numbers.begin(), numbers.end(), ',') + 1;
    lines += kHeadingBlockLines * blocks;
  }
  if (jsonTrue(json, "textOnly")) return lines + kTextOnlyClosingLines;
  lines += kCodedClosingLines;
  if (!jsonTrue(json, "adsEnabled")) return lines;
  ++lines;  // the pause before the first advertisement
  const std::string adLines = "\"lines\": ";
  for (std::size_t at = json.find(adLines, plan); at != std::string::npos;
       at = json.find(adLines, at + 1)) {
    lines += jsonNumber(json, "lines", at) + 1;  // and the pause after it
  }
  return lines;
}

// A CR that follows an LF stays inside a line, so a text may hold CR LF;
// without such a CR every CR LF of the list ends one of its lines.
bool textMayHoldLineEnds(std::string_view input) {
  std::string bytes(input);
  std::erase(bytes, '\0');  // never part of a line
  return bytes.find("\n\r") != std::string::npos;
}

std::int64_t listLines(const std::string& list) {
  std::int64_t lines = 0;
  for (std::size_t at = list.find("\r\n"); at != std::string::npos;
       at = list.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

// The names of nodes 1 to kNodeFiles, as the node step makes them.
std::vector<Text> nodeNames(const Text& first) {
  std::vector<Text> names = {first};
  while (names.size() < kNodeFiles) {
    names.push_back(names.back().substr(0, kNodeNameStem) +
                    std::to_string(names.size() + 1));
  }
  return names;
}

bool isListName(const Text& name) {
  return upperCase(name) == upperCase(kListFile);
}

// Ends an input with nothing of its own left on the heap: libFuzzer runs an
// input again, looking for a leak, whenever it leaves more blocks taken
// than it found, and the directory names the last reading kept are such
// blocks.
int finished(int status) {
  forgetDirectoryListings();
  return status;
}

}  // namespace
}  // namespace kestran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kestran;
  using namespace kestran::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = partsOf(input);
  enterFreshBoard();
  ListSettings settings;
  if (!loadBoardSettings(parts[0], settings)) return finished(-1);

  std::vector<Text> names = nodeNames(settings.answerFileName);
  names.insert(names.end(), std::begin(kAdFiles), std::end(kAdFiles));
  std::set<Text> taken = boardOwnNames();
  // The run deletes an old list before it reads the answers, the check
  // reads what is there: they agree only on a board without one.
  bool listNamed = false;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k + 1 < parts.size() && !names[k].empty() &&
        taken.insert(names[k]).second) {
      listNamed = listNamed || isListName(names[k]);
      // A name the file system refuses just leaves that file absent.
      (void)writeBoardFile(names[k], parts[k + 1]);
    }
  }

  const std::string json = checkReport({"--json", "."});
  require(json.size() <= kReportBase + kReportPerByte * size,
          "the JSON report is bounded");
  require(json.ends_with("}\n"), "the JSON report is complete");
  const unsigned char options =
      kOptionPart < parts.size() && !parts[kOptionPart].empty()
          ? static_cast<unsigned char>(parts[kOptionPart][0])
          : 0;
  std::vector<std::string> arguments;
  if ((options & 1) != 0) arguments.push_back("-q");
  if ((options & 2) != 0) arguments.push_back("--strict");
  const std::string text = checkReport(arguments);
  require(text.size() <= kReportBase + kReportPerByte * size,
          "the report is bounded");

  require(runKestran() == 0, "the run's exit code is 0");
  std::string list;
  const bool made = readBytes(std::string(kListFile), list);
  if (!listNamed && !textMayHoldLineEnds(input)) {
    const std::int64_t planned = plannedListLines(json);
    require(made == (planned >= 0),
            "the plan foretells whether a list is made");
    if (made) {
      if (listLines(list) != planned) {
        std::fprintf(stderr, "\nplanned %lld lines, the list has %lld\n",
                     static_cast<long long>(planned),
                     static_cast<long long>(listLines(list)));
      }
      require(listLines(list) == planned,
              "the plan foretells the list's line count");
    }
  }
  return finished(0);
}
