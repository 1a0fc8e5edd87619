#include "view/ansi_codes.h"

#include <array>

#include "view/display_code.h"

namespace kestran {
namespace {

constexpr unsigned kBasicColours = 8;
// The PC orders its colours black, blue, green, cyan, red, magenta, brown,
// light grey; ANSI black, red, green, yellow, blue, magenta, cyan, white.
// Entry n is ANSI's number for PC colour n.
constexpr std::array<unsigned, kBasicColours> kAnsiOrder = {0, 4, 2, 6,
                                                            1, 5, 3, 7};
constexpr unsigned kForegroundBase = 30;
constexpr unsigned kBackgroundBase = 40;

}  // namespace

std::string ansiColour(std::uint8_t attribute) {
  unsigned foreground = foregroundOf(attribute);
  unsigned background = backgroundOf(attribute);
  std::string sequence = "\x1b[0";
  if (foreground >= kBasicColours) sequence += ";1";
  if (background >= kBasicColours) sequence += ";5";
  sequence += ";" + std::to_string(kForegroundBase +
                                   kAnsiOrder[foreground % kBasicColours]);
  sequence += ";" + std::to_string(kBackgroundBase +
                                   kAnsiOrder[background % kBasicColours]);
  return sequence + "m";
}

}  // namespace kestran
