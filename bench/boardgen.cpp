// Writes a board directory for the benchmark: "vazuvo.cfg" and the answer
// files of every node, with a given number of boards spread evenly over the
// nodes. The same arguments always give the same bytes.
//
//   boardgen DIR BOARDS NODES [SEED]
//
// Prints the names of the input files a run reads (the settings file, then
// each node's answer file in order), one a line.

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSettingsName = "vazuvo.cfg";
// Node 1's answer file, an 8.3 name whose characters 7 and 8 give the
// questionnaire number (5). Every further node's file is named from its
// first 11 characters and the node number: answer05.an2, answer05.an3, ...
constexpr std::string_view kAnswerName = "answer05.ans";
constexpr std::size_t kNodeNameStem = 11;
constexpr std::size_t kWriteBlock = 1 << 20;
constexpr std::uint64_t kDefaultSeed = 20261223;

// Display codes on, ads off, repeated headings every 20 entries, four
// information lines, rule character 205.
constexpr std::array<std::string_view, 21> kSettingsLines = {
    "Riverside BBS",  // 1 board name
    kAnswerName,      // 2 node 1's answer file
    "c",              // 3 not "t": display codes
    "B",              // 4 rule colour
    "E",              // 5 title colour
    "A",              // 6 legend colour
    "C",              // 7 heading colour
    "3",              // 8 odd entries
    "7",              // 9 even entries
    "n",              // 10 no advertisements
    "Echomail",       // 11-14 flag names
    "Internet",
    "QWK mail  ",
    "doors",
    "",     // 15 node count, filled in
    "205",  // 16 rule character; "-" would end the reading here
    "H",    // 17 repeated headings
    "20",   // 18 first heading block before entry 20
    "21",   // 19 then every 20 entries
    "4",    // 20 information lines per board
    "9",    // 21 information colour
};
constexpr std::size_t kNodeCountLine = 14;  // index of line 15

// Words the answers are built from. Some run past their field's width, and
// a few carry characters above 127, as answers typed on a PC do.
constexpr std::array<std::string_view, 16> kNameFirst = {
    "Lighthouse", "Cedar",      "Harbor",    "Riverside",
    "Midnight",   "Silver",     "Eagle's",   "Phoenix",
    "Northern",   "Caf\x82",    "Crystal",   "Old Mill",
    "M\x81nchen", "Blue Ridge", "Starlight", "Thunder"};
constexpr std::array<std::string_view, 12> kNameSecond = {
    "Point",  "Hollow", "Nights",  "Castle",   "Station",        "Tower",
    "Valley", "Dreams", "Gardens", "Crossing", "Harbour Lights", "Exchange"};
constexpr std::array<std::string_view, 6> kNameLast = {
    "BBS", "Online", "Board", "Net", "Info Service", ""};
constexpr std::array<std::string_view, 10> kSoftware = {"Host-A",
                                                        "Host-B",
                                                        "Beacon",
                                                        "Quill",
                                                        "TelePort",
                                                        "Nightowl",
                                                        "Lakeside Host",
                                                        "Granite",
                                                        "Maple Mail Server",
                                                        "Owl"};
constexpr std::array<std::string_view, 8> kBaud = {
    "2400", "9600", "14400", "16800", "19200", "28800", "33600", "57600"};
constexpr std::array<std::string_view, 4> kFlagAnswers = {"Y", "N", "Yes",
                                                          "no"};
constexpr std::array<std::string_view, 24> kInfoWords = {
    "files",  "for",     "OS/2",   "and",     "DOS",     "open",
    "24",     "hours",   "home",   "of",      "the",     "regional",
    "echo",   "free",    "access", "all",     "callers", "doors",
    "\xe1ig", "CD-ROMs", "games",  "message", "bases",   "QWK"};
constexpr std::array<std::string_view, 8> kCities = {
    "Springfield", "Lakeside", "Fairview", "Georgetown",
    "Salem",       "Madison",  "Clinton",  "Ashland"};

// splitmix64: small, fast, and the same on every platform.
struct Random {
  std::uint64_t state;

  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return next() % n; }
  template <typename Table>
  std::string_view pick(const Table& table) {
    return table[below(table.size())];
  }
};

// One output file, written in large blocks.
struct OutFile {
  std::FILE* stream = nullptr;
  std::string pending;
};

bool flush(OutFile& out) {
  bool ok = std::fwrite(out.pending.data(), 1, out.pending.size(),
                        out.stream) == out.pending.size();
  out.pending.clear();
  return ok;
}

bool putLine(OutFile& out, std::string_view text) {
  out.pending.append(text);
  out.pending.append(kLineEnd);
  return out.pending.size() < kWriteBlock || flush(out);
}

void appendNumber(std::string& s, std::uint64_t value, int width) {
  std::array<char, 24> digits{};
  auto [end, ec] =
      std::to_chars(digits.data(), digits.data() + digits.size(), value);
  (void)ec;
  std::size_t length = static_cast<std::size_t>(end - digits.data());
  for (std::size_t i = length; i < static_cast<std::size_t>(width); ++i) {
    s.push_back('0');
  }
  s.append(digits.data(), length);
}

std::string tagged(std::string_view tag, std::string_view answer) {
  std::string line = "[Ref:";
  line.append(tag);
  line.append("] ");
  line.append(answer);
  return line;
}

std::string boardName(Random& random) {
  std::string name(random.pick(kNameFirst));
  name.push_back(' ');
  name.append(random.pick(kNameSecond));
  std::string_view last = random.pick(kNameLast);
  if (!last.empty()) {
    name.push_back(' ');
    name.append(last);
  }
  return name;
}

std::string phone(Random& random) {
  std::string number;
  if (random.below(8) != 0) {
    number = "555-";
    appendNumber(number, random.below(1000), 3);
    number.push_back('-');
  }
  // One in eight is a local number of 8 characters.
  else {
    appendNumber(number, random.below(1000), 3);
    number.push_back('-');
  }
  appendNumber(number, random.below(10000), 4);
  return number;
}

std::string software(Random& random) {
  std::string text(random.pick(kSoftware));
  text.push_back(' ');
  appendNumber(text, 1 + random.below(3), 1);
  text.push_back('.');
  appendNumber(text, random.below(10), 1);
  return text;
}

std::string infoText(Random& random) {
  // 15 to 90 characters: the longer ones are cut to 69 by the scanner.
  std::size_t target = 15 + random.below(76);
  std::string text;
  while (text.size() < target) {
    if (!text.empty()) text.push_back(' ');
    text.append(random.pick(kInfoWords));
  }
  text[0] = static_cast<char>(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 32
                                                               : text[0]);
  return text;
}

bool writeBoard(OutFile& out, Random& random, std::uint64_t number) {
  std::string header = "Caller #";
  appendNumber(header, number, 1);
  header.append(" answered on ");
  appendNumber(header, 1 + random.below(12), 2);
  header.push_back('-');
  appendNumber(header, 1 + random.below(28), 2);
  header.append("-94");

  std::string lines[] = {
      header,
      tagged("001", "Sysop " + std::string(random.pick(kNameFirst))),
      tagged("002", random.pick(kCities)),
      tagged("009", boardName(random)),
      tagged("010", phone(random)),
      tagged("011", software(random)),
      tagged("012", random.pick(kBaud)),
      tagged("013", random.pick(kFlagAnswers)),
      tagged("014", random.pick(kFlagAnswers)),
      tagged("015", random.pick(kFlagAnswers)),
      tagged("016", random.pick(kFlagAnswers)),
      tagged("017", "Y"),
      tagged("018", "24 hours"),
      tagged("024", infoText(random)),
      tagged("025", infoText(random)),
      tagged("026", infoText(random)),
      tagged("027", infoText(random)),
      "",
  };
  for (const std::string& line : lines) {
    if (!putLine(out, line)) return false;
  }
  return true;
}

bool parseCount(const char* text, std::uint64_t& out) {
  std::string_view s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

int fail(const std::string& what) {
  std::fprintf(stderr, "boardgen: %s: %s\n", what.c_str(),
               std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t boards = 0;
  std::uint64_t nodes = 0;
  std::uint64_t seed = kDefaultSeed;
  if (argc < 4 || argc > 5 || !parseCount(argv[2], boards) ||
      !parseCount(argv[3], nodes) || nodes < 1 || nodes > 32766 ||
      (argc == 5 && !parseCount(argv[4], seed))) {
    std::fprintf(stderr, "usage: boardgen DIR BOARDS NODES [SEED]\n");
    return 2;
  }
  std::filesystem::path dir(argv[1]);
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  if (made) {
    errno = made.value();
    return fail(dir.string());
  }

  std::vector<std::string> names = {std::string(kSettingsName)};
  {
    OutFile settings{std::fopen((dir / kSettingsName).c_str(), "wb"), {}};
    if (settings.stream == nullptr) return fail(names[0]);
    for (std::size_t i = 0; i < kSettingsLines.size(); ++i) {
      std::string line(kSettingsLines[i]);
      if (i == kNodeCountLine) line = std::to_string(nodes);
      (void)putLine(settings, line);
    }
    if (!flush(settings) || std::fclose(settings.stream) != 0) {
      return fail(names[0]);
    }
  }

  Random random{seed};
  std::uint64_t number = 0;
  for (std::uint64_t node = 1; node <= nodes; ++node) {
    std::string name(kAnswerName);
    if (node > 1) {
      name = std::string(kAnswerName.substr(0, kNodeNameStem)) +
             std::to_string(node);
    }
    names.push_back(name);
    OutFile out{std::fopen((dir / name).c_str(), "wb"), {}};
    if (out.stream == nullptr) return fail(name);
    out.pending.reserve(kWriteBlock + 1024);
    std::uint64_t last = boards * node / nodes;
    for (; number < last; ++number) {
      if (!writeBoard(out, random, number + 1)) return fail(name);
    }
    if (!flush(out) || std::fclose(out.stream) != 0) return fail(name);
  }

  for (const std::string& name : names) std::printf("%s\n", name.c_str());
  return 0;
}
