#include "view/host_form.h"

#include <utility>

#include "core/board_list.h"
#include "tools/display_code.h"
#include "view/ansi_codes.h"
#include "view/ctrl_a_codes.h"
#include "view/list_title.h"
#include "view/pc_colours.h"
#include "view/pipe_codes.h"

namespace kestran {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The PC's colour before any code: light grey on black.
constexpr auto kStartAttribute =
    static_cast<std::uint8_t>(PcColour::kLightGrey);
// The longest list code ("@PAUSE@") less its first byte: a code that a
// join opens starts at most this far before the join.
constexpr std::size_t kJoinReach = kPauseCode.size() - 1;
static_assert(kPauseCode.size() >= kClearScreenCode.size() &&
              kPauseCode.size() >= kColourCodeLength);
constexpr std::size_t kNoJoin = std::string::npos;

bool standsIn(std::string_view bytes, char byte) {
  return bytes.find(byte) != std::string_view::npos;
}

// The form's code writer.
std::string colourCodes(HostDialect dialect, std::uint8_t attribute) {
  switch (dialect) {
    case HostDialect::kAnsi:
    case HostDialect::kUtf8Ansi:
      return ansiColour(attribute);
    case HostDialect::kPipe:
      return pipeColour(attribute);
    case HostDialect::kCtrlA:
      return ctrlAColour(attribute);
    case HostDialect::kPlain:
      break;
  }
  return {};
}

std::string translation(const HostForm& form, const ListPiece& piece) {
  switch (piece.kind) {
    case PieceKind::kColour:
      return colourCodes(form.dialect, piece.attribute);
    case PieceKind::kClearScreen:
      return std::string(hostForm(form.dialect).clearScreen);
    case PieceKind::kPause:
      return std::string(hostForm(form.dialect).pause);
    case PieceKind::kText:
      break;
  }
  return {};
}

void appendText(const HostForm& form, const Cp437Table& table,
                std::string_view text, std::string& out) {
  const HostFormFacts& facts = hostForm(form.dialect);
  const std::uint8_t inForce = form.attribute.value_or(kStartAttribute);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (facts.utf8) {
      out += table.utf8[static_cast<unsigned char>(text[at])];
      continue;
    }
    out += standsIn(facts.standsInFor, text[at]) ? kControlStandIn : text[at];
    switch (facts.guard) {
      case CodeGuard::kPipeCodes:
        // The foreground in force keeps every character of the caller's
        // text visible and in its colour, where a stand-in would lose the
        // heart.
        if (opensPipeCode(text, at)) out += pipeForeground(inForce);
        break;
      case CodeGuard::kAtNames:
        // A list code never holds an "@", so the rest of this piece of
        // text is enough to look at.
        if (text[at] == kCodeMark &&
            text.find(kCodeMark, at + 1) != std::string_view::npos) {
          out += colourCodes(form.dialect, inForce);
        }
        break;
      case CodeGuard::kNone:
        break;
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
  // Where a code that left nothing behind stood, while text may follow it.
  std::size_t join = kNoJoin;
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(line, position, piece)) {
    if (piece.kind == PieceKind::kText) {
      appendText(form, table, piece.text, out);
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
  if (form.boardName) return;
  std::optional<std::string> title = listTitle(line);
  if (!title) return;
  title->resize(title->size() - kTitleSuffix.size());
  const HostFormFacts& facts = hostForm(form.dialect);
  for (char& byte : *title) {
    if (standsIn(kActedOnBytes, byte) || standsIn(facts.standsInFor, byte)) {
      byte = kControlStandIn;
    }
  }
  form.boardName = std::move(*title);
}

}  // namespace kestran
