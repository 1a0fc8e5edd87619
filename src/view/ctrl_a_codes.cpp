#include "view/ctrl_a_codes.h"

#include <array>

#include "tools/display_code.h"
#include "view/pc_colours.h"

namespace kestran {
namespace {

// Foreground letters in the PC's colour order; Y is brown and W light grey
// without H.
constexpr std::array<char, kBasicColours> kForegroundLetters = {
    'K', 'B', 'G', 'C', 'R', 'M', 'Y', 'W'};
// Background digits count in ANSI order.
char backgroundDigit(unsigned pcColour) {
  return static_cast<char>('0' + ansiColourIndex(pcColour));
}

}  // namespace

std::string ctrlAColour(std::uint8_t attribute) {
  unsigned foreground = foregroundOf(attribute);
  unsigned background = backgroundOf(attribute);
  std::string codes = {kCtrlA, 'N'};
  if (foreground >= kBasicColours) codes += {kCtrlA, 'H'};
  codes += {kCtrlA, kForegroundLetters[foreground % kBasicColours]};
  if (background >= kBasicColours) codes += {kCtrlA, 'I'};
  codes += {kCtrlA, backgroundDigit(background)};
  return codes;
}

bool opensCtrlACode(std::string_view shown, std::size_t at) {
  return shown[at] == kCtrlA;
}

}  // namespace kestran
