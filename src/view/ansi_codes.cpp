/*
 * Builds one escape sequence from the two colour halves of an attribute.
 */
#include "view/ansi_codes.h"

#include "tools/display_code.h"
#include "view/pc_colours.h"

namespace kestran {

std::string ansiColour(std::uint8_t attribute) {
  unsigned foreground = foregroundOf(attribute);
  unsigned background = backgroundOf(attribute);
  // The leading 0 clears earlier bold and blink, so it must come first. Foreground 14 on
  // background 1 gives 0;1;33;44 between the bracket and the m.
  std::string sequence = "\x1b[0";
  if (foreground >= kBasicColours) sequence += ";1";
  if (background >= kBasicColours) sequence += ";5";
  sequence += ';';
  sequence += std::to_string(kAnsiForegroundBase + ansiColourIndex(foreground));
  sequence += ';';
  sequence += std::to_string(kAnsiBackgroundBase + ansiColourIndex(background));
  sequence += 'm';
  return sequence;
}

}  // namespace kestran
