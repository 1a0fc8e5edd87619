#pragma once

#include <cstdint>
#include <string>

namespace kestran {

inline constexpr char kCtrlA = '\x01';

// The Ctrl-A codes for a PC text attribute: N (normal, which resets every
// attribute), H for a bright foreground, the foreground letter, I (blink,
// the PC's bright-background bit) for a bright background, and the
// background digit. Each run stands on its own, whatever came before.
std::string ctrlAColour(std::uint8_t attribute);

}  // namespace kestran
