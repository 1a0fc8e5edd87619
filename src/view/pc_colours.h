#pragma once

#include <array>

namespace kestran {

// The PC's eight basic text colours in its own order, the order of the
// list's "@XY@" digits, of pipe codes and of Ctrl-A letters; colour n + 8
// is the bright one of each. ANSI numbers the same colours in another order
// (red before blue), so every ANSI writer maps them through kAnsiOrder.
enum class PcColour : unsigned {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
};
inline constexpr unsigned kBasicColours = 8;

// Entry n is ANSI's number for PC colour n.
inline constexpr std::array<unsigned, kBasicColours> kAnsiOrder = {0, 4, 2, 6,
                                                                   1, 5, 3, 7};

// Select-graphic-rendition numbers of ANSI colour 0: foreground, background.
inline constexpr unsigned kAnsiForegroundBase = 30;
inline constexpr unsigned kAnsiBackgroundBase = 40;

// ANSI's number (0-7) for PC colour `pcColour` (0-15) without its intensity.
constexpr unsigned ansiColourIndex(unsigned pcColour) {
  return kAnsiOrder[pcColour % kBasicColours];
}

}  // namespace kestran
