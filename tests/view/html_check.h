/*
 * Reads a page in two passes and returns at the first problem. The first pass covers the encoding
 * and control codes of the whole page, so such a problem is reported before a markup one, wherever
 * it stands. The second walks the text after the doctype and keeps the names of open elements on a
 * stack, which has to be empty at the end. Offsets in the messages count bytes.
 */
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::testing {

// Checks that `page` is a well-formed page of the elements kestran-view
// writes: valid UTF-8 without control codes, a doctype, quoted attributes,
// balanced tags, and text in which < > & appear only as references. Gives
// the first problem found, empty when there is none.
inline std::string wellFormednessProblem(std::string_view page) {
  // The transparent comparison lets contains() take a string_view directly.
  const std::set<std::string, std::less<>> known = {
      "html", "head", "meta", "title", "style", "body", "pre", "span"};
  const std::set<std::string, std::less<>> references = {
      "&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};
  constexpr std::string_view kDoctype = "<!DOCTYPE html>\n";
  if (!page.starts_with(kDoctype)) return "no doctype";
  for (std::size_t i = 0; i < page.size();) {
    auto lead = static_cast<unsigned char>(page[i]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                                        : 2;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong forms. The
    // length 2 picked for them above is never used.
    if (lead >= 0x80 && lead < 0xC2) return "bad UTF-8 lead byte";
    if (i + length > page.size()) return "UTF-8 cut short";
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(page[i + k]) & 0xC0) != 0x80) {
        return "bad UTF-8 continuation";
      }
    }
    // Newline is the one control code let through; tab and carriage return are refused too.
    if (length == 1 && ((lead < 0x20 && lead != '\n') || lead == 0x7F)) {
      return "control code " + std::to_string(lead);
    }
    i += length;
  }
  std::vector<std::string> open;
  std::size_t at = kDoctype.size();
  while (at < page.size()) {
    char c = page[at];
    if (c == '>') return "bare > at " + std::to_string(at);
    if (c == '&') {
      std::size_t end = page.find(';', at);
      if (end == std::string_view::npos ||
          !references.contains(page.substr(at, end - at + 1))) {
        return "bare & at " + std::to_string(at);
      }
      at = end + 1;
      continue;
    }
    if (c != '<') {
      ++at;
      continue;
    }
    // The first > ends the tag even inside a quoted value, so a value has to carry it as a
    // reference.
    std::size_t end = page.find('>', at);
    if (end == std::string_view::npos) return "tag not closed";
    std::string_view tag = page.substr(at + 1, end - at - 1);
    if (tag.find('<') != std::string_view::npos) return "< inside a tag";
    at = end + 1;
    if (tag.starts_with('/')) {
      if (open.empty() || open.back() != tag.substr(1)) {
        return "unbalanced </" + std::string(tag.substr(1)) + ">";
      }
      open.pop_back();
      continue;
    }
    std::string_view name = tag.substr(0, tag.find(' '));
    if (!known.contains(name)) return "unexpected element " + std::string(name);
    // Attributes: name="value", each value quoted and free of quotes.
    std::string_view rest =
        name.size() < tag.size() ? tag.substr(name.size()) : "";
    // With rest holding a space and then class="f11 b0", equals is 6 and close is 14, which leaves
    // rest empty and ends the loop.
    while (!rest.empty()) {
      if (rest[0] != ' ')
        return "attribute not separated in <" + std::string(tag) + ">";
      std::size_t equals = rest.find("=\"");
      if (equals == std::string_view::npos) return "attribute without value";
      std::size_t close = rest.find('"', equals + 2);
      if (close == std::string_view::npos) return "attribute not closed";
      rest = rest.substr(close + 1);
    }
    if (name == "meta") continue;  // a void element
    // Style text is jumped over, as > and & may stand in it unescaped. The element is not pushed,
    // because its end tag is consumed here as well.
    if (name == "style") {
      std::size_t styleEnd = page.find("</style>", at);
      if (styleEnd == std::string_view::npos) return "style not closed";
      if (page.substr(at, styleEnd - at).find('<') != std::string_view::npos) {
        return "< inside style";
      }
      at = styleEnd + std::string_view("</style>").size();
      continue;
    }
    open.emplace_back(name);
  }
  if (!open.empty()) return "<" + open.back() + "> not closed";
  return "";
}

}  // namespace kestran::testing
