#include "tools/display_code.h"

#include "core/board_list.h"
#include "runtime/text_ops.h"

namespace kestran {
namespace {

static_assert(kClearScreenCode.front() == kCodeMark &&
                  kPauseCode.front() == kCodeMark,
              "every code begins with the mark");

// The length of the code that begins at `at`, with its meaning in `piece`;
// 0 when no code begins there. A colour code, the commonest, is looked for
// first: no "@" begins two codes.
std::size_t codeAt(std::string_view line, std::size_t at, ListPiece& piece) {
  std::string_view rest = line.substr(at);
  if (rest.empty() || rest.front() != kCodeMark) return 0;
  if (rest.size() >= kColourCodeLength &&
      rest[kColourCodeLength - 1] == kCodeMark) {
    int background = hexDigitValue(rest[1]);
    int foreground = hexDigitValue(rest[2]);
    if (background >= 0 && foreground >= 0) {
      auto attribute = static_cast<std::uint8_t>(
          (background << kAttributeShift) | foreground);
      piece = {PieceKind::kColour, {}, attribute};
      return kColourCodeLength;
    }
  }
  if (rest.starts_with(kClearScreenCode)) {
    piece = {PieceKind::kClearScreen, {}, 0};
    return kClearScreenCode.size();
  }
  if (rest.starts_with(kPauseCode)) {
    piece = {PieceKind::kPause, {}, 0};
    return kPauseCode.size();
  }
  return 0;
}

}  // namespace

bool nextPiece(std::string_view line, std::size_t& position, ListPiece& piece) {
  if (position >= line.size()) return false;
  if (std::size_t length = codeAt(line, position, piece); length != 0) {
    position += length;
    return true;
  }
  // Text runs to the next "@" that starts a code; a mark that starts none is
  // part of the text.
  std::size_t end = position + 1;
  ListPiece ignored;
  while ((end = line.find(kCodeMark, end)) != std::string_view::npos &&
         codeAt(line, end, ignored) == 0) {
    ++end;
  }
  if (end == std::string_view::npos) end = line.size();
  piece = {PieceKind::kText, line.substr(position, end - position), 0};
  position = end;
  return true;
}

}  // namespace kestran
