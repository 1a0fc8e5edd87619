#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/cp437.h"
#include "tools/display_code.h"

namespace kestran {

// Shown where the list pauses for a key.
inline constexpr std::string_view kPauseMarker = "-- pause --";

// How the list is being shown on a terminal, carried from line to line as
// the board host carries its colour.
struct TerminalView {
  // Colour and clear-screen escapes allowed: a terminal that is not "dumb".
  bool escapes = false;
  // The list's colour; none before its first colour code.
  std::optional<std::uint8_t> attribute;
  // The terminal carries `attribute` now (it is reset at each line end).
  bool attributeShown = false;
  // Something stands on the current output row.
  bool rowTaken = false;
  // Text that follows on this row must start a new one (after a marker).
  bool breakBeforeText = false;
};

// Appends to `out` what `piece` shows: UTF-8 text, colour escapes and the
// screen clearing when escapes are allowed, nothing for a code otherwise. A
// pause is not handled here (see beginPause).
void renderPiece(TerminalView& view, const Cp437Table& table,
                 const ListPiece& piece, std::string& out);

// Puts kPauseMarker on a row of its own, in the terminal's own colours.
void beginPause(TerminalView& view, std::string& out);

// After the key: `erase` takes the marker away again (escapes allowed only);
// otherwise it stays and the rest of the line goes on below it.
void endPause(TerminalView& view, bool erase, std::string& out);

// Ends the output row of a list line, leaving the terminal's colours as
// they were before the line.
void endRow(TerminalView& view, std::string& out);

// One list line as shown without waiting: each pause becomes its marker.
void renderLineWithoutWaiting(TerminalView& view, const Cp437Table& table,
                              std::string_view line, std::string& out);

// The escape that selects `attribute`: the PC's colour order mapped to the
// terminal's 16 colours.
std::string colourEscape(std::uint8_t attribute);

}  // namespace kestran
