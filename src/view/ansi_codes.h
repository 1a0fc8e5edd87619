#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestran {

// Clears the screen, then homes the cursor: erasing alone leaves it where
// it was.
inline constexpr std::string_view kAnsiClearScreen = "\x1b[2J\x1b[H";

// ANSI's number (0-7) for PC colour `pcColour` (0-15) without its
// intensity: the PC orders its colours black, blue, green, cyan, red,
// magenta, brown, light grey; ANSI black, red, green, yellow, blue, magenta,
// cyan, white.
unsigned ansiColourIndex(unsigned pcColour);

// The select-graphic-rendition sequence for a PC text attribute, as BBS
// display files write it: reset, then bold for a bright foreground (8-15)
// and blink for a bright background (8-15, shown bright by iCE-colour
// terminals and renderers), then the colours 30-37 and 40-47. Each sequence
// stands on its own, whatever came before.
std::string ansiColour(std::uint8_t attribute);

}  // namespace kestran
