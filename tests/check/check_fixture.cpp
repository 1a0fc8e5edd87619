/*
 * Builds boards in temporary folders, runs the real programs on them, and compares output, exit
 * codes and files with what table rows expect. makeBoard turns a row into a folder;
 * expectCheckCases then runs the check on it directly, while expectNightlyJob runs the README's
 * shell command. The folder is the state these steps share, so their order within a row matters.
 * The JSON helpers search the check's output as text, and compareWithList uses them to rebuild the
 * lines the list should hold. It returns the first difference as text, where the row runners
 * report through gtest.
 */
#include "check/check_fixture.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "support/cp437_table.h"

namespace kestran::testing {
namespace {

// The opening block of a list: compareWithList takes the rule, legend and heading lines from it
// and starts reading boards at index 8.
constexpr std::size_t kOpeningBlockLines = 8;
// Least widths of the padded columns, in PC bytes. A longer field is kept whole, and the telephone
// number is joined in without padding.
constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kSoftwareWidth = 18;
constexpr std::size_t kBaudWidth = 5;
constexpr std::size_t kLabelWidth = 7;
constexpr std::string_view kInfoColour = "@0F@";

// UTF-8 back to the PC bytes, one character at a time (0 never occurs in
// a text, so the blank is 32).
std::string toPc(std::string_view utf8) {
  static const std::map<std::string, char> reverse = [] {
    std::map<std::string, char> r;
    // Counting down lets the lowest code win if two codes share a character, as later entries
    // overwrite earlier ones. Stopping at 1 also keeps the unsigned counter from wrapping below 0.
    for (std::size_t code = 255; code >= 1; --code) {
      r[cp437Table().utf8[code]] = static_cast<char>(code);
    }
    return r;
  }();
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    // The first byte of a UTF-8 character tells its length: 0xE2, for example, is below 0xF0 but
    // not below 0xE0, so three bytes are looked up together.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                                             : 4;
    const auto found = reverse.find(std::string(utf8.substr(i, length)));
    // A character without a PC byte becomes "?", so the text still has one byte for each
    // character.
    out += found == reverse.end() ? '?' : found->second;
    i += length;
  }
  return out;
}

// Counts bytes, so text has to go through toPc first: in UTF-8 a character of two or three bytes
// would get too few blanks. "Bay" at width 5 gets two blanks.
std::string padded(const std::string& field, std::size_t width) {
  return field.size() < width ? field + std::string(width - field.size(), ' ')
                              : field;
}

// What the JSON promises for one board, in PC bytes: the entry line without its colour code, and
// the information texts without colour or label.
struct JsonBoard {
  std::string entryLine;
  std::vector<std::string> info;
};

}  // namespace

RunResult runCheck(const std::string& directory,
                   std::vector<std::string> arguments, bool unprivileged) {
  RunOptions options;
  options.arguments = std::move(arguments);
  options.captureStderr = true;
  options.unprivileged = unprivileged;
  return runProgram(kCheck, directory, options);
}

void editLines(const TempDir& dir, const std::string& name,
               const std::function<void(std::vector<std::string>&)>& change) {
  std::vector<std::string> lines = splitLines(readFile(dir.file(name)));
  change(lines);
  writeFile(dir.file(name), crlf(lines));
}

std::function<void(const TempDir&)> fileOf(std::string name,
                                           std::vector<std::string> lines) {
  // Both values are captured by copy because the change runs later, in makeBoard, when the
  // arguments of fileOf are gone.
  return [name, lines](const TempDir& dir) {
    writeFile(dir.file(name), crlf(lines));
  };
}

std::string emptiedListError(const std::string& cause) {
  return "kestran.lst: error: the list there now holds 2 boards, and this "
         "run would list none: it would replace them with a list of no "
         "board; cause: " +
         cause +
         "; keep the old list until the answer files give boards again, or, "
         "if that is meant, run kestran by hand once to accept it";
}

std::vector<CheckCase> withYesterdaysList(std::vector<CheckCase> rows) {
  for (CheckCase& row : rows) row.yesterdaysList = true;
  return rows;
}

// The steps depend on their order: the board is laid down, kestran writes yesterday's list from
// it, that list is read, and only then do the row's edits apply. Failures here use EXPECT, since
// gtest's ASSERT macros need a function that returns void.
std::string makeBoard(const CheckCase& row, const TempDir& dir) {
  if (row.board == kGenerated) {
    RunOptions generate;
    generate.arguments = {dir.path(), "40", "2", "7"};
    EXPECT_EQ(runProgram(kBoardgen, dir.path(), generate).exitCode, 0);
  } else if (row.board == kSettingsAlone) {
    writeFile(dir.file("vazuvo.cfg"), crlf(settingsLines()));
  } else {
    // examples/ is looked at first, so a folder name found there hides the same name among the
    // broken boards.
    const std::string example =
        kSourceDir + "/examples/" + std::string(row.board);
    copyBoard(std::filesystem::is_directory(example)
                  ? example
                  : kBrokenBoardsDir + "/" + std::string(row.board),
              dir.path());
  }
  if (row.yesterdaysList) {
    EXPECT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
  }
  // Read before the edits, because `change` may replace or remove the list.
  const std::string yesterday = readFile(dir.file("kestran.lst"));
  if (!row.settings.empty()) {
    editLines(dir, "vazuvo.cfg", [&row](std::vector<std::string>& lines) {
      for (const SettingsEdit& edit : row.settings) {
        const auto at = lines.begin() + (edit.line - 1);
        if (edit.what == SettingsEdit::kErase) {
          lines.erase(at);
        } else if (edit.what == SettingsEdit::kInsert) {
          lines.insert(at, edit.text);
        } else {
          *at = edit.text;
        }
      }
    });
  }
  if (!row.answers.empty()) {
    editLines(dir, "quest105.ans", [&row](std::vector<std::string>& lines) {
      // `from` has to equal the whole line, and every equal line is changed. An edit that matches
      // nothing fails the test, so a row cannot pass on a board it never altered.
      for (const AnswerEdit& edit : row.answers) {
        bool found = false;
        for (std::string& line : lines) {
          if (line != edit.from) continue;
          line = edit.to;
          found = true;
        }
        EXPECT_TRUE(found) << edit.from;
      }
    });
  }
  if (row.change) row.change(dir);
  return yesterday;
}

namespace {

// The lines of `output` that the row compares, each with its LF.
std::string comparedLines(const std::string& output, const CheckCase& row) {
  // Without a filter the output is compared byte for byte, including a missing last LF, which the
  // filtered path below would add.
  if (row.file == nullptr && !row.errorsOnly) return output;
  std::string lines;
  // The severity test compares positions: in "vazuvo.cfg:2: error: ..." both searches give 12, so
  // the line stays. A warning that merely quotes ": error: " has an earlier ": " and is dropped.
  for (const std::string& line : splitLines(output, "\n")) {
    if (row.file != nullptr && !line.starts_with(std::string(row.file) + ":")) {
      continue;
    }
    // A finding's place ends at its first ": ", its severity follows.
    if (row.errorsOnly && line.find(": ") != line.find(": error: ")) continue;
    lines += line + "\n";
  }
  return lines;
}

}  // namespace

void expectCheckCases(std::span<const CheckCase> rows) {
  for (const CheckCase& row : rows) {
    if (row.needsRoot && ::geteuid() != 0) continue;
    SCOPED_TRACE(row.name);
    TempDir dir;
    makeBoard(row, dir);
    // Taken after makeBoard, so that a difference can come from the check alone.
    const auto before = directoryContents(dir.path());
    const RunResult run = runCheck(dir.path(), row.arguments);
    EXPECT_EQ(comparedLines(run.output, row), row.expected) << run.output;
    EXPECT_EQ(run.exitCode, row.exitCode) << run.output;
    EXPECT_EQ(run.errors, "");
    // Nothing made, changed or deleted: no list, no lock.
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

void expectNightlyJob(std::span<const CheckCase> rows) {
  const std::string job = "kestran-check -q && kestran";
  // Ties the command to the README, where it must stand indented by four spaces with a comment
  // after it. If the two drift apart, the function ends before it runs a row.
  ASSERT_NE(readFile(kSourceDir + "/README.md").find("    " + job + "    #"),
            std::string::npos);
  // The job names its programs without a path, so the folder of kestran-check goes first in PATH,
  // and kestran is looked for there before the system folders.
  const std::string bin = std::filesystem::path(kCheck).parent_path().string();
  for (const CheckCase& row : rows) {
    if (!row.runJob) continue;
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string yesterday = makeBoard(row, dir);
    RunOptions shell;
    shell.arguments = {"-c", job};
    shell.environment = {"PATH=" + bin + ":/usr/bin:/bin"};
    shell.timeoutSeconds = 60;
    const RunResult night = runProgram("/bin/sh", dir.path(), shell);
    // With "&&" a failing check gives the shell its exit code and kestran does not start; after a
    // passing check the code is kestran's own.
    EXPECT_EQ(night.exitCode, row.exitCode) << night.output;
    if (row.exitCode != kExitDone) {
      // Compared with the list as it was before the row's edits, so a failing row marked runJob
      // must not alter kestran.lst itself.
      EXPECT_EQ(readFile(dir.file("kestran.lst")), yesterday);
    } else {
      // The list kestran alone makes of the same board tonight.
      const std::string tonight = readFile(dir.file("kestran.lst"));
      // This run replaces the list, which is why tonight's bytes were read first.
      ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
      EXPECT_EQ(tonight, readFile(dir.file("kestran.lst")));
    }
  }
}

std::string nobodyOwner() {
  std::string owner = "uid " + std::to_string(kNobody);
  // getpwuid gives null when the system has no entry for the uid; the text is then the number
  // alone.
  if (const passwd* entry = ::getpwuid(kNobody)) {
    owner += std::string(" (") + entry->pw_name + ")";
  }
  return owner;
}

std::vector<std::pair<std::string, std::string>> directoryContents(
    const std::string& directory) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(directory)) {
    // Folders are entered too, so that a new empty folder shows up in the comparison.
    files.emplace_back(
        std::filesystem::relative(entry.path(), directory).string(),
        entry.is_directory() ? "<folder>" : readFile(entry.path().string()));
  }
  // The order in which the iterator visits entries is unspecified, so two snapshots can be
  // compared only after sorting.
  std::sort(files.begin(), files.end());
  return files;
}

// Keys and values come back alike, so callers pick them by position: a line with one "key":
// "value" pair gives two strings, and a key with a number gives one.
std::vector<std::string> jsonStrings(std::string_view line) {
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '"') continue;
    std::string value;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] != '\\') {
        value += line[i];
        continue;
      }
      const char escaped = line[++i];
      if (escaped == 'u') {
        value += static_cast<char>(
            std::stoi(std::string(line.substr(i + 1, 4)), nullptr, 16));
        i += 4;
      } else if (escaped == 'n') {
        value += '\n';
      } else {
        value += escaped;
      }
    }
    strings.push_back(value);
  }
  return strings;
}

// The key must be followed by a colon and one blank. Twenty characters have room for a sign and
// the 19 digits of the largest long long, and stoll stops at the first character that is no digit.
// A value that is no number, such as null, makes stoll throw.
long long jsonNumber(std::string_view json, std::string_view key) {
  std::string quoted = "\"";
  quoted += key;
  quoted += "\": ";
  const std::size_t at = json.find(quoted);
  if (at == std::string_view::npos) return -1;
  return std::stoll(std::string(json.substr(at + quoted.size(), 20)));
}

// Works in two passes: the first gathers settings, boards and heading places from the JSON,
// telling its parts by indentation and key, so it depends on the check's line layout; the second
// walks the list and takes each promised line in turn.
std::string compareWithList(const std::string& json, const std::string& list) {
  std::map<std::string, std::string> settings;
  std::vector<JsonBoard> boards;
  std::vector<std::string> leading;
  std::string headingsBefore;  // the plan's, as "2, 4"
  bool textOnly = false;
  for (const std::string& line : splitLines(json, "\n")) {
    const std::vector<std::string> strings = jsonStrings(line);
    if (line.starts_with("    {\"node\": ")) {
      // node, name, N, phone, P, software, S, baud, B, flags, F1-F4, info...
      if (strings.size() < 15) return "a board line too short: " + line;
      JsonBoard board;
      // Values stand at even places up to 8 because keys come between them, while the flags fill
      // 10 to 13. Place 14 is the key of the information texts, so exactly 15 strings mean a board
      // without any.
      board.entryLine = padded(toPc(strings[2]), kNameWidth) + "  " +
                        toPc(strings[4]) + "  " +
                        padded(toPc(strings[6]), kSoftwareWidth) + "  " +
                        padded(toPc(strings[8]), kBaudWidth);
      for (std::size_t k = 10; k < 14; ++k) {
        board.entryLine += "  " + toPc(strings[k]);
      }
      for (std::size_t k = 15; k < strings.size(); ++k) {
        board.info.push_back(toPc(strings[k]));
      }
      boards.push_back(std::move(board));
    } else if (line.starts_with("    \"") && strings.size() == 2) {
      // Two strings mean a key with a text value. Lines such as headingsBefore with its numbers
      // hold the key alone and go on to the branches below.
      settings[strings[0]] = toPc(strings[1]);
    } else if (line.starts_with("  \"infoBeforeFirstBoard\"")) {
      for (std::size_t k = 1; k < strings.size(); ++k) {
        leading.push_back(toPc(strings[k]));
      }
    } else if (line.starts_with("    \"headingsBefore\": [")) {
      // Keeps the text between the brackets, "2, 4" for [2, 4], which is compared literally with
      // headingsFound.
      headingsBefore = line.substr(line.find('[') + 1);
      headingsBefore = headingsBefore.substr(0, headingsBefore.find(']'));
    } else if (line.starts_with("    \"textOnly\": true")) {
      textOnly = true;
    }
  }
  const std::vector<std::string> lines = splitLines(list);
  if (lines.size() < kOpeningBlockLines) return "no list";
  // The rule line closes the body: the opening block's third line.
  const std::string& rule = lines[2];
  const std::string& legend = lines[4];
  const std::string& heading = lines[6];
  // Both a count and an index: the next entry line belongs to boards[board], and an information
  // line to boards[board - 1], or to `leading` while it is still 0.
  std::size_t board = 0;  // boards listed so far
  std::size_t infoTaken = 0;
  std::size_t parity = 0;
  std::string headingsFound;
  for (std::size_t k = kOpeningBlockLines; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line == rule || line == "@PAUSE@") break;
    if (line == legend) {
      if (!headingsFound.empty()) headingsFound += ", ";
      // A legend line met after one entry line is noted as "2", the number of the entry line it
      // comes before.
      headingsFound += std::to_string(board + 1);
    }
    if (line.empty() || line == legend || line == heading) continue;
    const bool info = textOnly
                          ? (line.starts_with(" Info -") ||
                             line.starts_with(std::string(kLabelWidth, ' ')))
                          : line.starts_with(kInfoColour);
    if (info) {
      // Cuts what stands before the text. In colour that is the 4 bytes of kInfoColour, the 7 of
      // the label and the infoCode; with an infoCode of 4 bytes, 15 in all.
      const std::size_t skip = textOnly ? kLabelWidth
                                        : kInfoColour.size() + kLabelWidth +
                                              settings["infoCode"].size();
      const std::string text = line.substr(skip);
      const std::vector<std::string>& expected =
          board == 0 ? leading : boards[board - 1].info;
      if (infoTaken >= expected.size() || expected[infoTaken] != text) {
        return "information line " + std::to_string(k + 1) +
               " differs: " + text;
      }
      ++infoTaken;
      continue;
    }
    // A new entry line closes the board before it, so that board's information lines must be used
    // up by now; before the first entry line the same holds for `leading`.
    const std::vector<std::string>& before =
        board == 0 ? leading : boards[board - 1].info;
    if (infoTaken != before.size()) {
      return "board " + std::to_string(board) + " lacks information lines";
    }
    if (board >= boards.size()) return "more entry lines than boards";
    // The two entry colours alternate from entry line to entry line, A first, and a repeated
    // heading does not restart them. A text-only list has no code here.
    const std::string code =
        textOnly ? "" : settings[parity % 2 == 0 ? "entryCodeA" : "entryCodeB"];
    ++parity;
    if (line != code + boards[board].entryLine) {
      return "entry line " + std::to_string(k + 1) + " is \"" + line +
             "\", the board \"" + code + boards[board].entryLine + "\"";
    }
    ++board;
    infoTaken = 0;
  }
  if (headingsFound != headingsBefore) {
    return "heading blocks before entry lines " + headingsFound +
           ", promised before " + headingsBefore;
  }
  // Catches a list that ends early; one with too many entry lines has already returned inside the
  // loop.
  if (board != boards.size()) {
    return std::to_string(boards.size()) + " boards, " + std::to_string(board) +
           " entry lines";
  }
  return {};
}

}  // namespace kestran::testing
