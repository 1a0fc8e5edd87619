#include "view/ctrl_a_codes.h"

#include <array>

#include "view/display_code.h"

namespace kestran {
namespace {

constexpr unsigned kBasicColours = 8;
// Foreground letters in the PC's colour order: black, blue, green, cyan,
// red, magenta, brown (yellow when high), light grey (white when high).
constexpr std::array<char, kBasicColours> kForegroundLetters = {
    'K', 'B', 'G', 'C', 'R', 'M', 'Y', 'W'};
// Background digits count in ANSI order; entry n is the digit for PC
// colour n.
constexpr std::array<char, kBasicColours> kBackgroundDigits = {
    '0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

std::string ctrlAColour(std::uint8_t attribute) {
  unsigned foreground = foregroundOf(attribute);
  unsigned background = backgroundOf(attribute);
  std::string codes = {kCtrlA, 'N'};
  if (foreground >= kBasicColours) codes += {kCtrlA, 'H'};
  codes += {kCtrlA, kForegroundLetters[foreground % kBasicColours]};
  if (background >= kBasicColours) codes += {kCtrlA, 'I'};
  codes += {kCtrlA, kBackgroundDigits[background % kBasicColours]};
  return codes;
}

}  // namespace kestran
