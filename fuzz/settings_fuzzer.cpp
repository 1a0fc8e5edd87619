// loadSettings over an arbitrary settings file. The file's lines are read
// with the line reader and turned into settings once more, rule by rule, to
// hold loadSettings to the table of the 21 lines.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/list_settings.h"

namespace kestran::fuzz {
namespace {

constexpr std::int16_t kDoubleRuleCharCode = 205;
constexpr std::int16_t kMaxInfoLineCount = 4;
constexpr int kRuleLine = 16;

// Frames the line as a code: "7" becomes "@07@", and an empty line becomes "@0@", which
// isColourCode accepts.
Text colourCode(std::string_view line) {
  Text code = "@0";
  code += line;
  code += '@';
  // A code beyond the longest text is never made; the field stays empty.
  return code.size() <= kMaxTextLength ? code : Text();
}

void setWhole(std::int16_t& field, std::string_view line) {
  // A failed conversion leaves the default.
  (void)wholeNumberOf(line, field);
}

// Applies line `number`; false when the reading ends with it.
bool applyLine(ListSettings& s, int number, const Text& line) {
  switch (number) {
    case 1:
      s.boardName = line;
      break;
    case 2:
      s.answerFileName = line;
      break;
    case 3:
      s.textOnly = line == "t";
      break;
    case 4:
      s.ruleCode = colourCode(line);
      break;
    case 5:
      s.titleCode = colourCode(line == "0" ? "4" : line);
      break;
    case 6:
      s.legendCode = colourCode(line);
      break;
    case 7:
      s.headingCode = colourCode(line);
      break;
    case 8:
      s.entryCodeA = colourCode(line);
      break;
    case 9:
      s.entryCodeB = colourCode(line);
      break;
    case 10:
      if (line != "n") {
        s.adsEnabled = true;
        s.adCountText = line;
      }
      break;
    case 11:
    case 12:
    case 13:
    case 14:
      s.flagName[number - 11] = line;
      s.flagLetter[number - 11] = line.substr(0, 1);
      break;
    case 15:
      setWhole(s.nodeCount, line);
      break;
    case kRuleLine:
      if (!line.empty() && (line[0] == '-' || line[0] == ' ')) {
        s.ruleCharCode = kDoubleRuleCharCode;
        return false;
      }
      setWhole(s.ruleCharCode, line);
      break;
    case 17:
      s.repeatHeadings = upperCase(line) == "H";
      break;
    case 18:
      if (s.repeatHeadings) setWhole(s.firstPageEntries, line);
      break;
    case 19:
      if (s.repeatHeadings) setWhole(s.pageEntries, line);
      break;
    case 20:
      s.infoLineCount = 0;
      for (std::int16_t k = 1; k <= kMaxInfoLineCount; ++k) {
        if (line == numberText(k).substr(1)) s.infoLineCount = k;
      }
      break;
    case 21:
      if (s.infoLineCount >= 1) s.infoCode = colourCode(line);
      break;
    default:
      break;
  }
  return true;
}

// The settings by the rules, and line 16 as the line reader delivers it
// (empty when there is none), from one reading of the file.
ListSettings expectedSettings(std::optional<Text>& line16) {
  ListSettings s;
  line16.reset();
  TextFile file;
  if (openForReading(file, kSettingsFileName) != ErrorCode::kNone) return s;
  for (int number = 1; number <= kSettingsLineCount; ++number) {
    bool ended = true;
    require(atEnd(file, ended) == ErrorCode::kNone, "settings end test");
    if (ended) break;
    Text line;
    // A line too long to read counts but sets nothing.
    if (readLine(file, line) != ErrorCode::kNone) continue;
    if (number == kRuleLine) line16 = line;
    if (!applyLine(s, number, line)) break;
  }
  require(closeFile(file) == ErrorCode::kNone, "settings file closes");
  return s;
}

bool isColourCode(std::string_view code) {
  return code.empty() ||
         (code.size() >= 3 && code.starts_with("@0") && code.ends_with("@"));
}

void checkInvariants(const ListSettings& s, const std::optional<Text>& line16) {
  require(s.infoLineCount >= 0 && s.infoLineCount <= kMaxInfoLineCount,
          "infoLineCount in 0..4");
  require(s.infoLineCount > 0 || s.infoCode.empty(),
          "no infoCode without information lines");
  for (const Text* code :
       {&s.ruleCode, &s.titleCode, &s.legendCode, &s.headingCode, &s.entryCodeA,
        &s.entryCodeB, &s.infoCode}) {
    require(isColourCode(*code), "colour code is empty or @0...@");
  }
  require(s.adsEnabled || s.adCountText.empty(),
          "no advertisement count without advertisements");
  require(s.repeatHeadings || (s.firstPageEntries == 0 && s.pageEntries == 0),
          "page counts only with repeated headings");
  for (std::size_t k = 0; k < s.flagName.size(); ++k) {
    require(s.flagLetter[k] == s.flagName[k].substr(0, 1),
            "flag letter is the name's first character");
  }
  std::size_t joined = 0;
  for (const Text& name : s.flagName) joined += name.size();
  require(flagNamesFit(s) == (joined <= kMaxFlagNamesLength),
          "flag names fit exactly up to 34 characters");
  if (line16 && !line16->empty() &&
      ((*line16)[0] == '-' || (*line16)[0] == ' ')) {
    require(s.ruleCharCode == kDoubleRuleCharCode,
            "line 16 starting with - or blank gives 205");
    require(!s.repeatHeadings && s.infoLineCount == 0 && s.infoCode.empty(),
            "line 16 starting with - or blank ends the reading");
  }
}

// Settings with every field off its default.
ListSettings staleSettings() {
  ListSettings s;
  for (Text* text : {&s.boardName, &s.answerFileName, &s.ruleCode, &s.titleCode,
                     &s.legendCode, &s.headingCode, &s.entryCodeA,
                     &s.entryCodeB, &s.adCountText, &s.infoCode}) {
    *text = "stale";
  }
  s.flagName.fill("stale");
  s.flagLetter.fill("s");
  s.textOnly = s.adsEnabled = s.repeatHeadings = true;
  for (std::int16_t* number :
       {&s.nodeCount, &s.ruleCharCode, &s.firstPageEntries, &s.pageEntries,
        &s.infoLineCount}) {
    *number = 99;
  }
  return s;
}

}  // namespace
}  // namespace kestran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kestran;
  using namespace kestran::fuzz;
  // Kept open for good and written over for each input.
  static const int settingsFile = [] {
    require(chdir(scratchDir().c_str()) == 0,
            "scratch dir is the current directory");
    return open(std::string(kSettingsFileName).c_str(), O_RDWR | O_CREAT, 0644);
  }();
  require(settingsFile >= 0, "settings file is made");
  writeOver(settingsFile,
            std::string_view(reinterpret_cast<const char*>(data), size));
  const int descriptors = lowestFreeDescriptor();

  // Loaded over settings that are all off their defaults: a load that does
  // not reset them first keeps some, and is then off the rules.
  static const ListSettings stale = staleSettings();
  ListSettings settings = stale;
  TextFile file;
  loadSettings(settings, file);
  require(closeFile(file) == ErrorCode::kNone, "settings file closes");
  require(lowestFreeDescriptor() == descriptors, "settings file is closed");

  std::optional<Text> line16;
  const ListSettings expected = expectedSettings(line16);
  checkInvariants(settings, line16);
  require(settings == expected,
          "settings over old ones follow the rules of the 21 lines");
  return 0;
}
