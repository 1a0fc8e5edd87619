#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestran {

inline constexpr char kCtrlA = '\x01';

// The Ctrl-A codes for a PC text attribute: N (normal, which resets every
// attribute), H for a bright foreground, the foreground letter, I (blink,
// the PC's bright-background bit) for a bright background, and the
// background digit. Each run stands on its own, whatever came before.
std::string ctrlAColour(std::uint8_t attribute);

// Whether a Ctrl-A host reads `shown` from `at` on as a code: a Ctrl-A,
// whatever follows it (a CR included). Nothing written after it keeps it
// from opening one: the host reads that as the code.
bool opensCtrlACode(std::string_view shown, std::size_t at);

}  // namespace kestran
