#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/text.h"

namespace kestran {

// The list file as the board host shows it: its name, and the display codes
// that the list writer puts into its lines and the viewer acts on.
inline constexpr std::string_view kListFileName = "kestran.lst";
// The list's title line is the board's name and this.
inline constexpr std::string_view kTitleSuffix = "  List of BBS's";

inline constexpr char kCodeMark = '@';
// Clears the caller's screen; only at the very start of a list.
inline constexpr std::string_view kClearScreenCode = "@CLS@";
// Waits for the caller's key.
inline constexpr std::string_view kPauseCode = "@PAUSE@";

// A colour code is the mark, a background digit, a foreground digit and the
// mark again: "@1E@" is yellow on blue. The settings give the foreground of
// the list's own codes, on black.
inline constexpr std::size_t kColourCodeLength = 4;
inline constexpr std::string_view kColourCodeStart = "@0";
inline constexpr std::string_view kColourCodeEnd = "@";
// The longest line a list holds, codes included: each line is written as one
// text, which writeLineParts refuses beyond kMaxTextLength bytes, and a
// copied advertisement line was read, so it is shorter still.
inline constexpr std::size_t kLongestListLine = kMaxTextLength;

}  // namespace kestran
