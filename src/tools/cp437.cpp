#include "tools/cp437.h"

#include <iconv.h>

#include <string_view>

#include "runtime/os_file.h"

namespace kestran {
namespace {

// glibc's IBM437 follows the Unicode mapping, which turns 0-31 and 127 into
// the control codes; a PC screen shows these glyphs for them.
constexpr std::size_t kControlCount = 32;
constexpr std::array<std::string_view, kControlCount> kControlGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
    "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
    "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
constexpr unsigned char kDelete = 127;
constexpr std::string_view kDeleteGlyph = "⌂";

// Room for the longest UTF-8 form of one character.
constexpr std::size_t kMaxUtf8Length = 4;

bool isControlCode(const std::string& utf8) {
  if (utf8.size() != 1) return false;
  auto code = static_cast<unsigned char>(utf8[0]);
  return code < kControlCount || code == kDelete;
}

bool hasPcGlyph(std::size_t code) {
  return code < kControlCount || code == kDelete;
}

std::string_view pcGlyph(std::size_t code) {
  return code == kDelete ? kDeleteGlyph : kControlGlyphs[code];
}

}  // namespace

bool loadCp437Table(Cp437Table& table) {
  iconv_t converter = os::openConverter("UTF-8", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  bool complete = true;
  for (std::size_t code = 0; code < kCharacterCount && complete; ++code) {
    char in = static_cast<char>(code);
    char out[kMaxUtf8Length];
    char* inPosition = &in;
    char* outPosition = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    if (os::convert(converter, &inPosition, &inLeft, &outPosition, &outLeft) ==
        static_cast<std::size_t>(-1)) {
      complete = false;
      break;
    }
    std::string& entry = table.utf8[code];
    entry.assign(out, outPosition);
    if (isControlCode(entry)) {
      // A control code anywhere else would mean a mapping that is not the
      // PC's.
      if (!hasPcGlyph(code)) {
        complete = false;
        break;
      }
      entry = pcGlyph(code);
    }
  }
  os::closeConverter(converter);
  return complete;
}

}  // namespace kestran
