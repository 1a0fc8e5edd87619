#include "check/report/visible_text.h"

#include <algorithm>

#include "tools/escaped_text.h"

namespace kestran {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7f;
constexpr unsigned char kFirstPcGlyph = 0x80;
// A no-break space at the end of a line would look like nothing at all.
constexpr unsigned char kNoBreakSpace = 0xff;

// The escape of a byte that has one of its own, or nothing.
std::string_view namedEscape(unsigned char byte) {
  switch (byte) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      return {};
  }
}

bool isPlainAscii(unsigned char byte) {
  return byte >= kFirstPrintable && byte < kDelete;
}

// UTF-8 text into a JSON string: quotes, backslashes and control bytes
// escaped.
void appendJsonEscaped(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (byte < kFirstPrintable || byte == kDelete) {
      appendHexEscape(out, "\\u", byte, 4);
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string quotedForTerminal(std::string_view text, const Cp437Table& table) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::string_view named = namedEscape(byte); !named.empty()) {
      out += named;
    } else if (isPlainAscii(byte)) {
      out += c;
    } else if (byte >= kFirstPcGlyph && byte != kNoBreakSpace) {
      out += table.utf8[byte];
    } else {
      appendHexEscape(out, "\\x", byte, 2);
    }
  }
  out += '"';
  return out;
}

std::string shownName(std::string_view name, const Cp437Table& table) {
  const bool plain =
      !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return isPlainAscii(byte) && byte != ' ' && byte != '"' && byte != '\\';
      });
  return plain ? std::string(name) : quotedForTerminal(name, table);
}

std::string jsonText(std::string_view text, const Cp437Table& table) {
  // Each character's UTF-8 goes out escaped as it comes, with no copy of
  // the whole text in UTF-8 first.
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    appendJsonEscaped(out, table.utf8[static_cast<unsigned char>(c)]);
  }
  out += '"';
  return out;
}

std::string jsonUtf8(std::string_view utf8) {
  // Room for the text and its quotes: most texts need no escape.
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  appendJsonEscaped(out, utf8);
  out += '"';
  return out;
}

}  // namespace kestran
