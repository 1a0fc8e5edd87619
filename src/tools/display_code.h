#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestran {

// What a stretch of a list line means to the board host that shows it.
enum class PieceKind {
  kText,         // bytes shown as they are, "@" included
  kColour,       // "@" + two hexadecimal digits (either case) + "@"
  kClearScreen,  // "@CLS@"
  kPause,        // "@PAUSE@": wait for the caller's key
};

struct ListPiece {
  PieceKind kind = PieceKind::kText;
  std::string_view text;       // kText: the bytes, a view into the line
  std::uint8_t attribute = 0;  // kColour: PC text attribute
};

// A PC text attribute holds the background in its high four bits and the
// foreground in its low four: "@1E@" is yellow on blue.
inline constexpr unsigned kAttributeShift = 4;
inline constexpr std::uint8_t kColourMask = 0x0F;

inline unsigned backgroundOf(std::uint8_t attribute) {
  return attribute >> kAttributeShift;
}
inline unsigned foregroundOf(std::uint8_t attribute) {
  return attribute & kColourMask;
}

// Takes the piece of `line` that starts at `position` into `piece` and moves
// `position` past it. Gives false, changing nothing, when `position` is at
// the end. Anything between two "@" that is not one of the codes above
// (lower-case "@cls@" included) is text.
[[nodiscard]] bool nextPiece(std::string_view line, std::size_t& position,
                             ListPiece& piece);

}  // namespace kestran
