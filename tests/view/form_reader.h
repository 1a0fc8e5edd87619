#pragma once

// Readers of the display-file forms, as a board host reads them: each turns
// a form back into a list with "@XY@" codes and says what it could not
// read. What a host would take for a code that is none of the form's own,
// or a control byte anywhere but a line end, is a problem.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/cp437.h"
#include "tools/display_code.h"

namespace kestran::testing {

// PC colour n in ANSI's order, and back.
inline constexpr unsigned kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
inline unsigned ansiToPc(unsigned ansi) {
  for (unsigned pc = 0; pc < 8; ++pc) {
    if (kPcToAnsi[pc] == ansi) return pc;
  }
  return 0;
}

// Appends the list code, as the readers do for every cell they show.
inline void appendListCode(std::string& out, unsigned background,
                           unsigned foreground) {
  const char* digits = "0123456789ABCDEF";
  const char code[] = {'@', digits[background], digits[foreground], '@'};
  out.append(code, sizeof code);
}

inline std::string listCode(unsigned background, unsigned foreground) {
  std::string code;
  appendListCode(code, background, foreground);
  return code;
}

struct FormReading {
  std::string list;     // the list the form says
  std::string problem;  // empty when the form read cleanly
};

// The colour state of a host as codes change it; a run of colour codes
// becomes one list code.
struct HostColour {
  unsigned foreground = 7;
  unsigned background = 0;
  bool pending = false;
  void flush(std::string& out) {
    if (pending) appendListCode(out, background, foreground);
    pending = false;
  }
};

// What a terminal or a host acts on when it shows a byte: NUL, ENQ
// (answerback), BEL, BS, HT, LF, VT, FF, CR, SO, SI, CAN, SUB, ESC, DEL. The
// other bytes below 32 are PC glyphs (a heart, a smiling face, arrows).
inline bool isActedOn(unsigned char byte) {
  static constexpr unsigned char kActedOn[] = {0,  5,  7,  8,  9,  10, 11, 12,
                                               13, 14, 15, 24, 26, 27, 127};
  // Looked up, since every byte a form holds is asked about.
  static constexpr auto kTable = [] {
    std::array<bool, 256> table{};
    for (unsigned char acted : kActedOn) table[acted] = true;
    return table;
  }();
  return kTable[byte];
}

// A byte of text: controls that a terminal acts on are allowed only as the
// CR LF of a line end.
inline bool plainByteFits(std::string_view form, std::size_t at,
                          std::string& problem) {
  auto byte = static_cast<unsigned char>(form[at]);
  if (!isActedOn(byte)) return true;
  bool lineEnd =
      (byte == '\r' && at + 1 < form.size() && form[at + 1] == '\n') ||
      (byte == '\n' && at > 0 && form[at - 1] == '\r');
  if (!lineEnd) {
    problem =
        "control byte " + std::to_string(byte) + " at " + std::to_string(at);
    return false;
  }
  return true;
}

inline bool isAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

// Besides the two-character codes, "|[" opens a cursor code (|[X05, |[K),
// "|$" a format code (|$D09#), and a heart (byte 3) followed by a digit is
// a WWIV host's colour code: the list has none of these.
inline FormReading readPipeForm(std::string_view form) {
  FormReading reading;
  reading.list.reserve(form.size());
  HostColour colour;
  for (std::size_t at = 0; at < form.size(); ++at) {
    if (at + 1 < form.size() &&
        ((form[at] == '|' && (form[at + 1] == '[' || form[at + 1] == '$')) ||
         (form[at] == '\x03' && form[at + 1] >= '0' && form[at + 1] <= '9'))) {
      reading.problem = "code at " + std::to_string(at);
      return reading;
    }
    if (form[at] == '|' && at + 2 < form.size() && isAlnum(form[at + 1]) &&
        isAlnum(form[at + 2])) {
      std::string code(form.substr(at + 1, 2));
      at += 2;
      if (code[0] >= '0' && code[0] <= '9' && code[1] >= '0' &&
          code[1] <= '9') {
        int number = std::stoi(code);
        if (number < 16) {
          colour.foreground = static_cast<unsigned>(number);
        } else if (number < 24) {
          colour.background = static_cast<unsigned>(number - 16);
        } else {
          reading.problem = "code |" + code;
          return reading;
        }
        colour.pending = true;
        continue;
      }
      colour.flush(reading.list);
      if (code == "CL") {
        reading.list += "@CLS@";
      } else if (code == "PA") {
        reading.list += "@PAUSE@";
      } else {
        reading.problem = "code |" + code;
        return reading;
      }
      continue;
    }
    colour.flush(reading.list);
    if (!plainByteFits(form, at, reading.problem)) return reading;
    reading.list += form[at];
  }
  colour.flush(reading.list);
  return reading;
}

inline FormReading readCtrlAForm(std::string_view form) {
  const std::string_view letters = "KBGCRMYW";  // PC order
  FormReading reading;
  reading.list.reserve(form.size());
  HostColour colour;
  for (std::size_t at = 0; at < form.size(); ++at) {
    if (form[at] != '\x01') {
      colour.flush(reading.list);
      if (!plainByteFits(form, at, reading.problem)) return reading;
      reading.list += form[at];
      continue;
    }
    if (++at == form.size()) {
      reading.problem = "Ctrl-A at the end";
      return reading;
    }
    char code = form[at];
    if (code >= 'a' && code <= 'z') code = static_cast<char>(code - 32);
    if (letters.find(code) != std::string_view::npos) {
      colour.foreground = (colour.foreground & 8) | letters.find(code);
    } else if (code >= '0' && code <= '7') {
      colour.background =
          (colour.background & 8) | ansiToPc(static_cast<unsigned>(code - '0'));
    } else if (code == 'H') {
      colour.foreground |= 8;
    } else if (code == 'I') {
      colour.background |= 8;
    } else if (code == 'N') {
      colour.foreground = 7;
      colour.background = 0;
    } else if (code == 'L' || code == 'P') {
      colour.flush(reading.list);
      reading.list += code == 'L' ? "@CLS@" : "@PAUSE@";
      continue;
    } else {
      reading.problem = std::string("code Ctrl-A ") + form[at];
      return reading;
    }
    colour.pending = true;
  }
  colour.flush(reading.list);
  return reading;
}

// Whether `form` holds `part` at `at`, byte by byte: asked of each glyph for
// each byte of UTF-8 text, where a comparison of the whole is more work.
inline bool holdsAt(std::string_view form, std::size_t at,
                    std::string_view part) {
  if (part.size() > form.size() - at) return false;
  for (std::size_t k = 0; k < part.size(); ++k) {
    if (form[at + k] != part[k]) return false;
  }
  return true;
}

// The codes whose glyph has more than one byte, by the glyph's first byte,
// each byte's in ascending order: codes[from[b]] up to codes[from[b + 1]].
struct GlyphsByLead {
  std::array<std::size_t, kCharacterCount + 1> from{};
  std::array<unsigned char, kCharacterCount> codes{};
};

inline GlyphsByLead glyphsByLead(const Cp437Table& table) {
  GlyphsByLead index;
  for (const std::string& glyph : table.utf8) {
    if (glyph.size() > 1)
      ++index.from[static_cast<unsigned char>(glyph[0]) + 1];
  }
  for (std::size_t lead = 0; lead < kCharacterCount; ++lead) {
    index.from[lead + 1] += index.from[lead];
  }
  std::array<std::size_t, kCharacterCount> next{};
  std::copy(index.from.begin(), index.from.end() - 1, next.begin());
  for (std::size_t code = 0; code < kCharacterCount; ++code) {
    const std::string& glyph = table.utf8[code];
    if (glyph.size() < 2) continue;
    index.codes[next[static_cast<unsigned char>(glyph[0])]++] =
        static_cast<unsigned char>(code);
  }
  return index;
}

// `utf8`: the text is UTF-8 as the viewer maps CP437, else CP437 bytes.
inline FormReading readAnsiForm(std::string_view form, const Cp437Table* utf8) {
  FormReading reading;
  reading.list.reserve(form.size());
  // Each glyph of the text is looked for among those of its first byte.
  const GlyphsByLead glyphs =
      utf8 != nullptr ? glyphsByLead(*utf8) : GlyphsByLead{};
  HostColour colour;
  const std::string_view clear = "\x1b[2J\x1b[H";
  for (std::size_t at = 0; at < form.size();) {
    if (form[at] == clear[0] && holdsAt(form, at, clear)) {
      colour.flush(reading.list);
      reading.list += "@CLS@";
      at += clear.size();
      continue;
    }
    if (form[at] == '\x1b') {
      std::size_t end = at + 1;
      if (end < form.size() && form[end] == '[') ++end;
      while (end < form.size() &&
             ((form[end] >= '0' && form[end] <= '9') || form[end] == ';')) {
        ++end;
      }
      if (end >= form.size() || form[at + 1] != '[' || form[end] != 'm') {
        reading.problem = "escape at " + std::to_string(at);
        return reading;
      }
      std::string numbers(form.substr(at + 2, end - at - 2));
      std::size_t from = 0;
      while (from <= numbers.size()) {
        std::size_t semicolon = numbers.find(';', from);
        if (semicolon == std::string::npos) semicolon = numbers.size();
        int n = std::stoi(numbers.substr(from, semicolon - from));
        if (n == 0) {
          colour.foreground = 7;
          colour.background = 0;
        } else if (n == 1) {
          colour.foreground |= 8;
        } else if (n == 5) {
          colour.background |= 8;
        } else if (n >= 30 && n <= 37) {
          colour.foreground =
              (colour.foreground & 8) | ansiToPc(static_cast<unsigned>(n - 30));
        } else if (n >= 40 && n <= 47) {
          colour.background =
              (colour.background & 8) | ansiToPc(static_cast<unsigned>(n - 40));
        } else {
          reading.problem = "SGR " + std::to_string(n);
          return reading;
        }
        from = semicolon + 1;
      }
      colour.pending = true;
      at = end + 1;
      continue;
    }
    colour.flush(reading.list);
    // Bytes that stand for themselves, taken a run at a time.
    const auto asTheyStand = [&](std::size_t k) {
      const auto byte = static_cast<unsigned char>(form[k]);
      return !isActedOn(byte) && (utf8 == nullptr || byte < 0x80);
    };
    if (asTheyStand(at)) {
      std::size_t end = at + 1;
      while (end < form.size() && asTheyStand(end)) ++end;
      reading.list.append(form, at, end - at);
      at = end;
      continue;
    }
    if (utf8 != nullptr && static_cast<unsigned char>(form[at]) >= 0x80) {
      bool found = false;
      const auto lead = static_cast<unsigned char>(form[at]);
      for (std::size_t k = glyphs.from[lead];
           k < glyphs.from[lead + 1] && !found; ++k) {
        const unsigned char code = glyphs.codes[k];
        const std::string& glyph = utf8->utf8[code];
        if (holdsAt(form, at, glyph)) {
          reading.list += static_cast<char>(code);
          at += glyph.size();
          found = true;
        }
      }
      if (!found) {
        reading.problem = "not a CP437 glyph at " + std::to_string(at);
        return reading;
      }
      continue;
    }
    if (!plainByteFits(form, at, reading.problem)) return reading;
    reading.list += form[at];
    ++at;
  }
  colour.flush(reading.list);
  return reading;
}

// The families of codes that board hosts read in every file they show,
// whatever form it was written for.
enum class HostFamily {
  kAnsi,   // ESC and what follows
  kPipe,   // "|" and two letters or digits, "|[" cursor and "|$" format codes
  kWwiv,   // a heart (byte 3) and a digit
  kCtrlA,  // Ctrl-A and any byte
  kAt,     // "@name@", "@EXEC:module@" and the like
};
inline constexpr HostFamily kHostFamilies[] = {
    HostFamily::kAnsi, HostFamily::kPipe, HostFamily::kWwiv, HostFamily::kCtrlA,
    HostFamily::kAt};

inline const char* familyName(HostFamily family) {
  switch (family) {
    case HostFamily::kAnsi:
      return "ANSI";
    case HostFamily::kPipe:
      return "pipe";
    case HostFamily::kWwiv:
      return "WWIV";
    case HostFamily::kCtrlA:
      return "Ctrl-A";
    case HostFamily::kAt:
      return "@-code";
  }
  return "?";
}

// The byte every code of a family begins with, in HostFamily's order.
inline constexpr char kFamilyMarks[] = {'\x1b', '|', '\x03', '\x01', '@'};
static_assert(std::size(kFamilyMarks) == std::size(kHostFamilies));

// Where a host of `family` first reads a code in `form`; npos where it
// reads none. An "@" name runs to the next "@" and holds any byte but ESC,
// Ctrl-A, CR and LF, which the host acts on on their own.
inline std::size_t firstCodeOf(HostFamily family, std::string_view form) {
  const char mark = kFamilyMarks[static_cast<std::size_t>(family)];
  for (std::size_t at = form.find(mark); at != std::string_view::npos;
       at = form.find(mark, at + 1)) {
    const char next = at + 1 < form.size() ? form[at + 1] : '\0';
    bool code = true;
    switch (family) {
      case HostFamily::kAnsi:
      case HostFamily::kCtrlA:
        break;
      case HostFamily::kPipe:
        code = next == '[' || next == '$' ||
               (at + 2 < form.size() && isAlnum(next) && isAlnum(form[at + 2]));
        break;
      case HostFamily::kWwiv:
        code = next >= '0' && next <= '9';
        break;
      case HostFamily::kAt: {
        const std::size_t close = form.find('@', at + 1);
        code =
            close != std::string_view::npos &&
            form.substr(at + 1, close - at - 1).find_first_of("\x1b\x01\r\n") ==
                std::string_view::npos;
        break;
      }
    }
    if (code) return at;
  }
  return std::string_view::npos;
}

// Which of the list's codes a form carries.
struct Shown {
  bool colours = false;
  bool clears = false;
  bool pauses = false;
  bool ctrlACodes = false;  // a Ctrl-A opens a code in this form
};

// What the list shows, character by character: each text byte (a control
// byte that a terminal acts on, or a Ctrl-A where it opens codes, as "?")
// with the colour it is shown in, "[CLS]", "[PAUSE]" and a line break per
// line, as far as `shown` says. Colour codes themselves show nothing.
inline std::string shownCells(std::string_view list, Shown shown) {
  std::string cells;
  // A byte and its colour code for each byte of text, at most.
  cells.reserve(list.size() * (shown.colours ? 5 : 1));
  std::uint8_t attribute = 0x07;
  std::size_t lineStart = 0;
  while (lineStart < list.size()) {
    std::size_t lineEnd = list.find("\r\n", lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = list.size();
    std::string_view line = list.substr(lineStart, lineEnd - lineStart);
    std::size_t position = 0;
    ListPiece piece;
    while (nextPiece(line, position, piece)) {
      if (piece.kind == PieceKind::kColour) attribute = piece.attribute;
      if (piece.kind == PieceKind::kClearScreen && shown.clears) {
        cells += "[CLS]";
      }
      if (piece.kind == PieceKind::kPause && shown.pauses) cells += "[PAUSE]";
      if (piece.kind != PieceKind::kText) continue;
      // One colour for the whole piece, its code made once.
      std::string colourCode;
      if (shown.colours) {
        appendListCode(colourCode, backgroundOf(attribute),
                       foregroundOf(attribute));
      }
      // Written in place: a byte and its code for each byte of the piece.
      const std::size_t start = cells.size();
      cells.resize(start + piece.text.size() * (1 + colourCode.size()));
      char* cell = cells.data() + start;
      for (char byte : piece.text) {
        auto code = static_cast<unsigned char>(byte);
        bool standsIn = isActedOn(code) || (shown.ctrlACodes && code == 1);
        *cell++ = standsIn ? '?' : byte;
        for (char part : colourCode) *cell++ = part;
      }
    }
    cells += "\n";
    lineStart = lineEnd + 2;
  }
  return cells;
}

// Whether the cells `shown` are those `wanted` (shownCells) but where a
// byte of `marks` stands as "?": a form writes that stand-in for the first
// byte of a host's code in the text where none of its own codes can break
// the code.
inline bool sameCellsButStandIns(std::string_view shown,
                                 std::string_view wanted,
                                 std::string_view marks) {
  if (shown.size() != wanted.size()) return false;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    const bool standIn =
        shown[at] == '?' && marks.find(wanted[at]) != std::string_view::npos;
    if (shown[at] != wanted[at] && !standIn) return false;
  }
  return true;
}

// The codes of a list in order, its text left out, as far as `shown` says:
// "[CLS]", "[PAUSE]" and each run of colour codes as its last one, unless
// that sets the colour in force again (as a form does to break a host's
// code in the text).
inline std::string codesIn(std::string_view list, Shown shown) {
  std::string codes;
  std::string colour;
  std::string inForce = listCode(0, 7);
  const auto flush = [&] {
    if (colour != inForce) codes += colour;
    if (!colour.empty()) inForce = colour;
    colour.clear();
  };
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(list, position, piece)) {
    if (piece.kind == PieceKind::kColour) {
      if (shown.colours) {
        colour = listCode(backgroundOf(piece.attribute),
                          foregroundOf(piece.attribute));
      }
      continue;
    }
    flush();
    if (piece.kind == PieceKind::kClearScreen && shown.clears) {
      codes += "[CLS]";
    }
    if (piece.kind == PieceKind::kPause && shown.pauses) codes += "[PAUSE]";
  }
  flush();
  return codes;
}

}  // namespace kestran::testing
