/*
 * Turns a board list, fed line by line, into one HTML page in which all markup and styling are
 * inline. Callers begin a page, render each line in order, then end it, with one HtmlPage carrying
 * the colour, the open span and the held rows between calls. Rows collect in heldRows until a
 * title line, or the end of the list, settles the page's title. Then the head goes out with the
 * held rows behind it, and later rows are appended directly to the output.
 */
#include "view/html_page.h"

#include <array>
#include <optional>

#include "tools/display_code.h"
#include "view/list_title.h"

namespace kestran {
namespace {

constexpr unsigned kPcColours = 16;

// The PC's text-mode palette, in its own colour order.
constexpr std::array<std::string_view, kPcColours> kPcPalette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
    "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
    "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// Stops inside the open title element: the escaped title must follow, then kStyleStart, which
// closes it.
constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, "
    "initial-scale=1\">\n"
    "<title>";

// The block is as wide as the list's widest row, and so is each pause rule
// in it, whatever the window's width.
constexpr std::string_view kStyleStart =
    "</title>\n"
    "<style>\n"
    "body{margin:0;background:#000000;color:#aaaaaa}\n"
    "pre{margin:0;padding:1em;width:max-content;font-family:\"DejaVu Sans "
    "Mono\",\"Liberation Mono\",\"Courier New\",monospace;font-size:16px;"
    "line-height:1.2}\n"
    ".pause{display:block;margin:0.3em 0;border-top:1px dashed #555555}\n";

// A newline right after <pre> is dropped by HTML parsers, so a list whose
// first line is empty still shows it.
constexpr std::string_view kStyleEnd =
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<pre>\n";

constexpr std::string_view kPageEnd =
    "</pre>\n"
    "</body>\n"
    "</html>\n";

// A span, because HTML allows only inline elements inside pre; the .pause style makes it a block.
constexpr std::string_view kSeparator = "<span class=\"pause\"></span>";
constexpr std::string_view kSpanEnd = "</span>";

void closeSpan(HtmlPage& page, std::string& out) {
  if (page.spanOpen) out += kSpanEnd;
  page.spanOpen = false;
}

void appendText(HtmlPage& page, const Cp437Table& table, std::string_view text,
                std::string& out) {
  // The span opens only when there is text to show, so colour codes with no text between them
  // leave no empty elements. Foreground 14 on background 1 gives the classes "f14 b1".
  if (page.attribute && !page.spanOpen) {
    out += "<span class=\"f" + std::to_string(foregroundOf(*page.attribute)) +
           " b" + std::to_string(backgroundOf(*page.attribute)) + "\">";
    page.spanOpen = true;
  }
  appendEscaped(table, text, out);
  page.rowEndsInSeparator = false;
}

// One list line as a row of the page.
void renderRow(HtmlPage& page, const Cp437Table& table, std::string_view line,
               std::string& out) {
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(line, position, piece)) {
    switch (piece.kind) {
      case PieceKind::kText:
        appendText(page, table, piece.text, out);
        break;
      case PieceKind::kColour:
        // A code that repeats the current colour keeps the span open.
        if (page.attribute != piece.attribute) closeSpan(page, out);
        page.attribute = piece.attribute;
        break;
      case PieceKind::kClearScreen:
        break;
      case PieceKind::kPause:
        closeSpan(page, out);
        out += kSeparator;
        page.rowEndsInSeparator = true;
        break;
    }
  }
  // Each row closes its span, so no element spans a line end.
  closeSpan(page, out);
  // The separator is a block and already ends the row, so a newline after it would show as an
  // extra empty row. Text after a pause clears the flag, and that row gets its newline.
  if (!page.rowEndsInSeparator) out += '\n';
  page.rowEndsInSeparator = false;
}

void writeHead(const Cp437Table& table, std::string_view title,
               std::string& out) {
  out += kPageStart;
  appendEscaped(table, title, out);
  out += kStyleStart;
  // Each colour gets a text and a background class; colour 4 gives
  // ".f4{color:#aa0000}.b4{background-color:#aa0000}".
  for (unsigned colour = 0; colour < kPcColours; ++colour) {
    std::string number = std::to_string(colour);
    out += ".f" + number + "{color:" + std::string(kPcPalette[colour]) + "}.b" +
           number + "{background-color:" + std::string(kPcPalette[colour]) +
           "}\n";
  }
  out += kStyleEnd;
}

void releaseHeldRows(HtmlPage& page, const Cp437Table& table,
                     std::string_view title, std::string& out) {
  writeHead(table, title, out);
  out += page.heldRows;
  page.heldRows.clear();
  page.headPending = false;
}

}  // namespace

void appendEscaped(const Cp437Table& table, std::string_view bytes,
                   std::string& out) {
  for (char byte : bytes) {
    switch (byte) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
        out += table.utf8[static_cast<unsigned char>(byte)];
    }
  }
}

// Leaves `attribute` as it is, so a new list needs a fresh HtmlPage or it would start in the last
// list's colour.
void beginHtmlPage(HtmlPage& page, std::string_view fallbackTitle) {
  page.headPending = true;
  page.fallbackTitle = fallbackTitle;
}

void renderHtmlLine(HtmlPage& page, const Cp437Table& table,
                    std::string_view line, std::string& out) {
  if (page.headPending) {
    renderRow(page, table, line, page.heldRows);
    // The title row is already in heldRows here, so it is released with the rows before it. Later
    // title lines are ordinary rows, since headPending is then false.
    if (std::optional<std::string> title = listTitle(line)) {
      releaseHeldRows(page, table, *title, out);
    }
    return;
  }
  renderRow(page, table, line, out);
}

void endHtmlPage(HtmlPage& page, const Cp437Table& table, std::string& out) {
  // Still pending means that no line was a title; an empty list also gets its head here.
  if (page.headPending) {
    releaseHeldRows(page, table, page.fallbackTitle, out);
  }
  closeSpan(page, out);
  out += kPageEnd;
}

}  // namespace kestran
