#include "view/host_form.h"

#include "core/board_list.h"
#include "view/ansi_codes.h"
#include "view/ctrl_a_codes.h"
#include "view/display_code.h"
#include "view/pipe_codes.h"

namespace kestran {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kLineEnd = "\r\n";
// The bytes a terminal or a host acts on: NUL, ENQ (answerback), BEL, BS,
// HT, LF, VT, FF, CR, SO, SI (character sets), CAN, SUB, ESC and DEL. Every
// other byte below 32 is one of the PC's glyphs (a heart, a smiling face,
// arrows) that callers put in board names on purpose.
constexpr std::string_view kActedOn =
    "\x00\x05\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x18\x1a\x1b\x7f"sv;
constexpr unsigned char kCtrlA = 1;
// The PC's colour before any code: light grey on black.
constexpr std::uint8_t kStartAttribute = 0x07;
// The longest list code ("@PAUSE@") less its first byte: a code that a
// join opens starts at most this far before the join.
constexpr std::size_t kJoinReach = kPauseCode.size() - 1;
static_assert(kPauseCode.size() >= kClearScreenCode.size() &&
              kPauseCode.size() >= kColourCodeLength);
constexpr std::size_t kNoJoin = std::string::npos;

// In the Ctrl-A form a Ctrl-A of the text would open a code.
bool isControl(HostDialect dialect, unsigned char byte) {
  return kActedOn.find(static_cast<char>(byte)) != std::string_view::npos ||
         (dialect == HostDialect::kCtrlA && byte == kCtrlA);
}

std::string translation(const HostForm& form, const ListPiece& piece) {
  switch (form.dialect) {
    case HostDialect::kAnsi:
    case HostDialect::kUtf8Ansi:
      if (piece.kind == PieceKind::kColour) return ansiColour(piece.attribute);
      if (piece.kind == PieceKind::kClearScreen) {
        return std::string(kAnsiClearScreen);
      }
      return {};  // ANSI has no pause
    case HostDialect::kPipe:
      if (piece.kind == PieceKind::kColour) return pipeColour(piece.attribute);
      if (piece.kind == PieceKind::kClearScreen) {
        return std::string(kPipeClearScreen);
      }
      return std::string(kPipePause);
    case HostDialect::kCtrlA:
      if (piece.kind == PieceKind::kColour) return ctrlAColour(piece.attribute);
      if (piece.kind == PieceKind::kClearScreen) {
        return std::string(kCtrlAClearScreen);
      }
      return std::string(kCtrlAPause);
    case HostDialect::kPlain:
      break;
  }
  return {};
}

void appendText(const HostForm& form, const Cp437Table& table,
                std::string_view text, std::string& out) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (form.dialect == HostDialect::kUtf8Ansi) {
      out += table.utf8[byte];
      continue;
    }
    out += isControl(form.dialect, byte) ? kControlStandIn : text[at];
    // The foreground in force, put between a "|" or a heart and what a host
    // would read as a code with it, keeps every character of the caller's
    // text visible and in its colour, where a stand-in would lose the heart.
    if (form.dialect == HostDialect::kPipe && opensPipeCode(text, at)) {
      out += pipeForeground(form.attribute.value_or(kStartAttribute));
    }
    // A Ctrl-A host also expands "@name@" in its text files (@CLS@ among
    // them, and some that run programs): the colour in force, restated after
    // an "@" that another follows, keeps a caller's "@...@" from reading as
    // one. Codes never hold an "@", so one piece of text is enough to look at.
    if (form.dialect == HostDialect::kCtrlA && text[at] == kCodeMark &&
        text.find(kCodeMark, at + 1) != std::string_view::npos) {
      out += ctrlAColour(form.attribute.value_or(kStartAttribute));
    }
  }
}

// Text on both sides of a code that left nothing behind now stands side by
// side in `out`; where it reads as a list code, its "@" is taken away.
void breakJoinedCode(std::string& out, std::size_t lineStart,
                     std::size_t join) {
  std::size_t from =
      join - lineStart > kJoinReach ? join - kJoinReach : lineStart;
  for (std::size_t at = from; at < join; ++at) {
    if (out[at] != kCodeMark) continue;
    std::size_t position = 0;
    ListPiece piece;
    if (nextPiece(std::string_view(out).substr(at), position, piece) &&
        piece.kind != PieceKind::kText) {
      out[at] = kControlStandIn;
    }
  }
}

}  // namespace

void renderHostLine(HostForm& form, const Cp437Table& table,
                    std::string_view line, std::string& out) {
  const std::size_t lineStart = out.size();
  // The line's text without its codes, while the board name is not known.
  std::string shownText;
  // Where a code that left nothing behind stood, while text may follow it.
  std::size_t join = kNoJoin;
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(line, position, piece)) {
    if (piece.kind == PieceKind::kText) {
      appendText(form, table, piece.text, out);
      if (!form.boardName) shownText += piece.text;
      if (join != kNoJoin) breakJoinedCode(out, lineStart, join);
      join = kNoJoin;
      continue;
    }
    if (piece.kind == PieceKind::kColour) form.attribute = piece.attribute;
    std::string codes = translation(form, piece);
    if (codes.empty() && out.size() > lineStart) {
      join = out.size();
    } else {
      out += codes;
      join = kNoJoin;
    }
  }
  out += kLineEnd;
  form.bytesWritten += out.size() - lineStart;
  ++form.lineCount;
  if (!form.boardName && shownText.ends_with(kTitleSuffix)) {
    shownText.resize(shownText.size() - kTitleSuffix.size());
    for (char& byte : shownText) {
      if (isControl(form.dialect, static_cast<unsigned char>(byte))) {
        byte = kControlStandIn;
      }
    }
    form.boardName = shownText;
  }
}

}  // namespace kestran
