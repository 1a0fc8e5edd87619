/*
 * Turns the pieces of a list line into terminal output, appended to the caller's string. What the
 * terminal shows at the moment is tracked in TerminalView, so one view must go through the calls
 * in output order. Colour codes and the break after a pause marker only change that state; the
 * next text writes them out. endRow closes the line and drops a break that is still due.
 */
#include "view/terminal_view.h"

#include "runtime/text_console.h"
#include "view/pc_colours.h"

namespace kestran {
namespace {

constexpr std::string_view kResetEscape = "\x1b[0m";
constexpr std::string_view kEraseRowEscape = "\r\x1b[K";

constexpr unsigned kBrightForegroundBase = 90;
constexpr unsigned kBrightBackgroundBase = 100;

unsigned terminalNumber(unsigned pcColour, unsigned base, unsigned brightBase) {
  // Bright red, PC colour 12, is 4 without its intensity and 1 in ANSI's order: 90 + 1 gives
  // foreground 91; plain red gives 31.
  return (pcColour < kBasicColours ? base : brightBase) +
         ansiColourIndex(pcColour);
}

void appendText(TerminalView& view, const Cp437Table& table,
                std::string_view text, std::string& out) {
  if (view.breakBeforeText) {
    out += '\n';
    view.breakBeforeText = false;
  }
  if (view.escapes && view.attribute && !view.attributeShown) {
    out += colourEscape(*view.attribute);
    view.attributeShown = true;
  }
  for (char byte : text) out += table.utf8[static_cast<unsigned char>(byte)];
  view.rowTaken = true;
}

void resetColours(TerminalView& view, std::string& out) {
  // Only the shown flag is cleared: `attribute` stays, so the next text brings the list's colour
  // back.
  if (view.attributeShown) out += kResetEscape;
  view.attributeShown = false;
}

}  // namespace

std::string colourEscape(std::uint8_t attribute) {
  return "\x1b[" +
         std::to_string(terminalNumber(foregroundOf(attribute),
                                       kAnsiForegroundBase,
                                       kBrightForegroundBase)) +
         ";" +
         std::to_string(terminalNumber(backgroundOf(attribute),
                                       kAnsiBackgroundBase,
                                       kBrightBackgroundBase)) +
         "m";
}

void renderPiece(TerminalView& view, const Cp437Table& table,
                 const ListPiece& piece, std::string& out) {
  switch (piece.kind) {
    case PieceKind::kText:
      appendText(view, table, piece.text, out);
      break;
    case PieceKind::kColour:
      // Shown lazily, with the next text: codes in a row cost one escape.
      if (view.attribute != piece.attribute) view.attributeShown = false;
      view.attribute = piece.attribute;
      break;
    case PieceKind::kClearScreen:
      // Without escapes the code is dropped and the row flags stay, since the row still holds its
      // text.
      if (view.escapes) {
        out += kClearScreenAndHome;
        view.rowTaken = false;
        view.breakBeforeText = false;
      }
      break;
    case PieceKind::kPause:
      break;
  }
}

void beginPause(TerminalView& view, std::string& out) {
  resetColours(view, out);
  if (view.rowTaken) out += '\n';
  out += kPauseMarker;
  view.rowTaken = true;
  view.breakBeforeText = false;
}

void endPause(TerminalView& view, bool erase, std::string& out) {
  if (erase && view.escapes) {
    out += kEraseRowEscape;
    view.rowTaken = false;
  } else {
    // The line end is put off until text follows: a pause that ends its line then costs no empty
    // row, as endRow writes the one line end.
    view.breakBeforeText = true;
  }
}

void endRow(TerminalView& view, std::string& out) {
  // Reset before the line end: a coloured background would otherwise fill
  // the rows that scroll in, and the shell's prompt after the list.
  resetColours(view, out);
  out += '\n';
  view.rowTaken = false;
  view.breakBeforeText = false;
}

void renderLineWithoutWaiting(TerminalView& view, const Cp437Table& table,
                              std::string_view line, std::string& out) {
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(line, position, piece)) {
    if (piece.kind == PieceKind::kPause) {
      beginPause(view, out);
      endPause(view, false, out);
    } else {
      renderPiece(view, table, piece, out);
    }
  }
  endRow(view, out);
}

}  // namespace kestran
