#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/cp437.h"

namespace kestran {

// A list written as one self-contained HTML5 page: inline CSS, one
// monospace block, the 16 PC colours, no script.
struct HtmlPage {
  // The list's colour; none before its first colour code (light grey on
  // black then, as on a PC).
  std::optional<std::uint8_t> attribute;
  bool spanOpen = false;
  // The row already ended with a pause separator, which is a block.
  bool rowEndsInSeparator = false;
  // The head waits for the list's title line, which names the page; the
  // rows before it are held meanwhile. Without one, the page is named
  // `fallbackTitle`.
  bool headPending = false;
  std::string fallbackTitle;
  std::string heldRows;
};

// Starts a page. Its title is the list's first title line ("NAME  List of
// BBS's") without its codes, or `fallbackTitle` when the list has none;
// either is escaped like list text.
void beginHtmlPage(HtmlPage& page, std::string_view fallbackTitle);

// Appends one list line. Every byte of it is shown as text: & < > " ' are
// escaped. Colour codes become coloured spans, "@CLS@" disappears (a page
// has no screen to clear) and "@PAUSE@" becomes a thin dashed rule.
void renderHtmlLine(HtmlPage& page, const Cp437Table& table,
                    std::string_view line, std::string& out);

// Closes the list block and the page.
void endHtmlPage(HtmlPage& page, const Cp437Table& table, std::string& out);

// `bytes` as HTML text: the five markup characters as references, every
// other byte as its PC character in UTF-8.
void appendEscaped(const Cp437Table& table, std::string_view bytes,
                   std::string& out);

}  // namespace kestran
