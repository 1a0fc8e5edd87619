#pragma once

#include <cstddef>
#include <string>

namespace kestran {

// A text is a run of bytes of the PC character set, never translated.
using Text = std::string;

// The longest text the run-time can hold; a join beyond it fails with
// kIllegalFunctionCall.
inline constexpr std::size_t kMaxTextLength = 32767;

}  // namespace kestran
