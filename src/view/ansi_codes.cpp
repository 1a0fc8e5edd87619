#include "view/ansi_codes.h"

#include <array>

#include "view/display_code.h"

namespace kestran {
namespace {

constexpr unsigned kBasicColours = 8;
// Entry n is ANSI's number for PC colour n.
constexpr std::array<unsigned, kBasicColours> kAnsiOrder = {0, 4, 2, 6,
                                                            1, 5, 3, 7};
constexpr unsigned kForegroundBase = 30;
constexpr unsigned kBackgroundBase = 40;

}  // namespace

unsigned ansiColourIndex(unsigned pcColour) {
  return kAnsiOrder[pcColour % kBasicColours];
}

std::string ansiColour(std::uint8_t attribute) {
  unsigned foreground = foregroundOf(attribute);
  unsigned background = backgroundOf(attribute);
  std::string sequence = "\x1b[0";
  if (foreground >= kBasicColours) sequence += ";1";
  if (background >= kBasicColours) sequence += ";5";
  sequence += ';';
  sequence += std::to_string(kForegroundBase + ansiColourIndex(foreground));
  sequence += ';';
  sequence += std::to_string(kBackgroundBase + ansiColourIndex(background));
  sequence += 'm';
  return sequence;
}

}  // namespace kestran
