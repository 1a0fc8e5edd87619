#include "check/judgement/board_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "answers/answer_grammar.h"
#include "runtime/link_trust.h"
#include "runtime/os_file.h"
#include "runtime/text.h"
#include "runtime/text_file.h"
#include "runtime/text_ops.h"

namespace kestran {
namespace {

// The name's tag in lower case: the search ignores the letter case.
constexpr std::string_view kNameTag = "[ref:009]";
static_assert(kNameTag.size() == kTagLength);
// The name stands after the tag and the separator, in at most kNameWidth
// characters.
constexpr std::size_t kNameStart = kAnswerAt;
constexpr char kCtrlZ = '\x1a';
constexpr std::size_t kReadSize = 65536;

bool isNameLine(std::string_view line) {
  if (line.size() <= kNameStart) return false;
  for (std::size_t k = 0; k < kNameTag.size(); ++k) {
    if (lowerAscii(line[k]) != kNameTag[k]) return false;
  }
  return true;
}

// The file's bytes, up to the size it had when opened; none when it does
// not open as the run opens an answer file: an ordinary file, through no
// link but the running user's or root's. A read that fails ends them where
// it failed.
std::optional<std::string> wholeFile(const Text& name) {
  const int file = openFollowingTrustedLinks(name, kReadingFlags);
  if (file < 0) return std::nullopt;
  struct stat status {};
  if (os::statDescriptor(file, status) != 0 || !S_ISREG(status.st_mode)) {
    (void)os::closeFile(file);
    return std::nullopt;
  }
  std::string bytes;
  std::string buffer(kReadSize, '\0');
  ssize_t got = 0;
  while (std::cmp_less(bytes.size(), status.st_size) &&
         (got = os::readFile(file, buffer.data(), buffer.size())) > 0) {
    bytes.append(
        buffer, 0,
        std::min(static_cast<std::size_t>(got),
                 static_cast<std::size_t>(status.st_size) - bytes.size()));
  }
  (void)os::closeFile(file);
  return bytes;
}

// The first thing in the file that a run reads otherwise than an editor
// shows it, if any.
std::optional<MisreadPlace> misreadIn(const Text& name, std::string_view all) {
  std::int64_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t at = 0; at < all.size(); ++at) {
    const char c = all[at];
    if (c == kCtrlZ) {
      if (at + 1 == all.size()) break;
      return MisreadPlace{name, line,
                          "a Ctrl-Z at byte " + std::to_string(at + 1) +
                              " ends the file for Kestran, and the " +
                              std::to_string(all.size() - at - 1) +
                              " bytes after it are never read"};
    }
    if (c == '\n' && (at == 0 || all[at - 1] != '\r')) {
      return MisreadPlace{name, line,
                          "an LF alone does not end a line for Kestran: the "
                          "line runs on into the next"};
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && at + 1 < all.size() && all[at + 1] == '\n') ++at;
      ++line;
      lineStart = at + 1;
    } else if (at - lineStart + 1 >= kMaxTextLength) {
      return MisreadPlace{name, line,
                          "the line is 32,767 bytes or longer: Kestran cannot "
                          "read it and passes over it"};
    }
  }
  return std::nullopt;
}

}  // namespace

BoardSearch findBoardNames(const std::vector<std::string_view>& names,
                           const std::vector<Text>& files) {
  BoardSearch search;
  std::vector<std::optional<BoardPlace>>& places = search.places;
  places.resize(names.size());
  std::unordered_map<std::string_view, std::vector<std::size_t>> wanted;
  for (std::size_t k = 0; k < names.size(); ++k) wanted[names[k]].push_back(k);
  for (const Text& name : files) {
    const std::optional<std::string> bytes = wholeFile(name);
    if (!bytes) continue;
    const std::string_view all = *bytes;
    if (std::optional<MisreadPlace> misread = misreadIn(name, all)) {
      search.misread.push_back(std::move(*misread));
    }
    std::int64_t lineNumber = 0;
    for (std::size_t at = 0; at < all.size() && !wanted.empty();) {
      std::size_t end = all.find_first_of("\r\n", at);
      if (end == std::string_view::npos) end = all.size();
      const std::string_view line = all.substr(at, end - at);
      ++lineNumber;
      if (isNameLine(line)) {
        const Text shown = trimTrailing(line.substr(kNameStart, kNameWidth));
        if (const auto found = wanted.find(std::string_view(shown));
            found != wanted.end()) {
          for (const std::size_t k : found->second) {
            places[k] =
                BoardPlace{name, lineNumber, static_cast<std::int64_t>(at) + 1};
          }
          wanted.erase(found);
        }
      }
      if (end + 1 < all.size() && all[end] == '\r' && all[end + 1] == '\n') {
        ++end;
      }
      at = end + 1;
    }
  }
  return search;
}

}  // namespace kestran
