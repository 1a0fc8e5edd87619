#pragma once

#include <cstdint>
#include <string>

namespace kestran {

// The select-graphic-rendition sequence for a PC text attribute, as BBS
// display files write it: reset, then bold for a bright foreground (8-15)
// and blink for a bright background (8-15, shown bright by iCE-colour
// terminals and renderers), then the colours 30-37 and 40-47. Each sequence
// stands on its own, whatever came before.
std::string ansiColour(std::uint8_t attribute);

}  // namespace kestran
