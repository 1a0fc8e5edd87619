#pragma once
// What the harnesses that make a whole board directory share: the input cut
// into files, a fresh board as the current directory, and its settings
// loaded as the run loads them.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "runtime/directory_lock.h"
#include "runtime/number_conversion.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"

namespace kestran::fuzz {

// The byte that cuts an input into the board's files.
inline constexpr char kPartSeparator = 30;
inline constexpr std::string_view kListFile = "kestran.lst";
// Node file names keep this much of the name before them.
inline constexpr std::size_t kNodeNameStem = 11;
// Each node and each advertisement costs a file opening; inputs that ask
// for more than these are turned away to keep the runs fast.
inline constexpr std::int16_t kMostNodes = 20;
inline constexpr std::int16_t kMostAds = 20;

inline std::vector<std::string_view> partsOf(std::string_view input) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t cut = input.find(kPartSeparator);
    parts.push_back(input.substr(0, cut));
    if (cut == std::string_view::npos) return parts;
    input.remove_prefix(cut + 1);
  }
}

// The names of the board's own files, which no answer file or advertisement
// is written under: the settings file, and the run's lock file, which the
// run refuses unless it is its user's alone.
inline std::set<Text> boardOwnNames() {
  return {Text(kSettingsFileName), Text(kLockFileName)};
}

// The names of the files written into the board since it was last emptied.
inline std::vector<std::string>& boardFilesWritten() {
  static auto* names = new std::vector<std::string>;
  return *names;
}

// Writes one of the board's files, as writeBytes does, and notes its name
// for emptying the board.
inline bool writeBoardFile(const std::string& name, std::string_view bytes) {
  boardFilesWritten().push_back(name);
  return writeBytes(name, bytes);
}

// The board directory, made once and the current directory from then on,
// kept open to see whether it is empty.
inline DIR* boardDirectory() {
  static DIR* board = [] {
    require(chdir(scratchDir().c_str()) == 0, "scratch dir can be entered");
    require(mkdir("board", 0777) == 0, "board dir can be made");
    require(chdir("board") == 0, "board dir can be entered");
    DIR* opened = opendir(".");
    require(opened != nullptr, "board dir can be read");
    return opened;
  }();
  return board;
}

// Anything in the board directory but its own two entries and the settings
// file.
inline bool boardHoldsAnything() {
  DIR* board = boardDirectory();
  rewinddir(board);
  while (const dirent* entry = readdir(board)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && name != kSettingsFileName) return true;
  }
  return false;
}

// An empty board directory as the current directory. The last input's files
// and the run's list and lock file are deleted by name, but the settings
// file, which stays open and every input writes over; when something else
// is left (a file the run made), the board is emptied whole. A lock file
// left in place would keep the run from ever making one.
inline void enterFreshBoard() {
  require(fchdir(dirfd(boardDirectory())) == 0, "board dir can be entered");
  std::vector<std::string>& written = boardFilesWritten();
  written.emplace_back(kListFile);
  written.emplace_back(kLockFileName);
  for (const std::string& name : written) (void)unlink(name.c_str());
  written.clear();
  if (!boardHoldsAnything()) return;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename() != kSettingsFileName) {
      std::filesystem::remove_all(entry.path());
    }
  }
}

// Writes `bytes` as the settings file and loads it as the run does. False
// for a board the harness turns away: answer files outside the board
// directory, or more nodes or advertisements than it takes.
inline bool loadBoardSettings(std::string_view bytes, ListSettings& settings) {
  // Kept open for good and written over for each input.
  static const int settingsFile =
      open(std::string(kSettingsFileName).c_str(), O_RDWR | O_CREAT, 0644);
  require(settingsFile >= 0, "settings file is made");
  writeOver(settingsFile, bytes);
  {
    TextFile file;
    loadSettings(settings, file);
    require(closeFile(file) == ErrorCode::kNone, "settings file closes");
  }
  std::int16_t adCount = 0;
  (void)wholeNumberOf(settings.adCountText, adCount);
  return settings.answerFileName.find('/') == Text::npos &&
         settings.nodeCount <= kMostNodes &&
         !(settings.adsEnabled && adCount > kMostAds);
}

}  // namespace kestran::fuzz
