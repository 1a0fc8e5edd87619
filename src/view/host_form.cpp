#include "view/host_form.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "core/board_list.h"
#include "tools/display_code.h"
#include "view/ansi_codes.h"
#include "view/code_families.h"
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

bool standsIn(std::string_view bytes, char byte) {
  return bytes.find(byte) != std::string_view::npos;
}

// The form's code writers: every code for a colour, and the shortest codes
// that set the colour in force again.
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

std::string restatedColour(HostDialect dialect, std::uint8_t attribute) {
  // A foreground code leaves the background as it is.
  if (dialect == HostDialect::kPipe) return pipeForeground(attribute);
  return colourCodes(dialect, attribute);
}

std::string translation(HostDialect dialect, const ListPiece& piece) {
  switch (piece.kind) {
    case PieceKind::kColour:
      return colourCodes(dialect, piece.attribute);
    case PieceKind::kClearScreen:
      return std::string(hostForm(dialect).clearScreen);
    case PieceKind::kPause:
      return std::string(hostForm(dialect).pause);
    case PieceKind::kText:
      break;
  }
  return {};
}

// Which bytes a set holds, looked up for each byte of the caller's text.
using ByteSet = std::array<bool, kCharacterCount>;

ByteSet byteSet(std::string_view bytes) {
  ByteSet set{};
  for (char byte : bytes) set[static_cast<unsigned char>(byte)] = true;
  return set;
}

// The bytes that a code of some family begins with.
constexpr ByteSet kCodeMarks = [] {
  ByteSet set{};
  for (const CodeFamily& family : kCodeFamilies) {
    set[static_cast<unsigned char>(family.mark)] = true;
  }
  return set;
}();

bool isCodeMark(char byte) {
  return kCodeMarks[static_cast<unsigned char>(byte)];
}

// Appends the text as the form says it to the line, each byte its glyph
// or, where the form stands in for it, kControlStandIn. Text on both sides
// of a code that became nothing stands side by side in the line, as a host
// reads it.
void sayText(const HostFormFacts& facts, const ByteSet& standsInFor,
             const Cp437Table& table, std::string_view text,
             std::uint8_t inForce, HostForm& form) {
  const std::size_t start = form.said.size();
  if (facts.utf8) {
    for (char byte : text) {
      form.said += table.utf8[static_cast<unsigned char>(byte)];
    }
  } else {
    form.said += text;
    for (std::size_t at = start; at < form.said.size(); ++at) {
      if (standsInFor[static_cast<unsigned char>(form.said[at])]) {
        form.said[at] = kControlStandIn;
      }
    }
  }
  form.saidText.push_back({start, form.said.size(), inForce});
}

// Where a byte of the text opens a code of any host family, the colour in
// force is written again right after it when that keeps it from opening
// the code, which changes nothing the caller sees; otherwise the byte
// becomes kControlStandIn. The bytes that nothing breaks stand in first.
void writeBroken(HostDialect dialect, HostForm& form, std::string& out) {
  std::string& said = form.said;
  for (const CodeFamily& family : kCodeFamilies) {
    if (family.breaks != nullptr) continue;
    for (const SaidText& text : form.saidText) {
      for (std::size_t at = text.start; at < text.end; ++at) {
        if (said[at] == family.mark && family.opens(said, at)) {
          said[at] = kControlStandIn;
        }
      }
    }
  }
  // The bytes up to `copied` are in `out`.
  std::size_t copied = 0;
  for (const SaidText& text : form.saidText) {
    for (std::size_t at = text.start; at < text.end; ++at) {
      if (!isCodeMark(said[at])) continue;
      const auto opens = [&](const CodeFamily& family) {
        return family.breaks != nullptr && family.opens(said, at);
      };
      const auto* family = std::ranges::find_if(kCodeFamilies, opens);
      if (family == std::end(kCodeFamilies)) continue;
      out.append(said, copied, at - copied);
      copied = at + 1;
      const std::string restated = restatedColour(dialect, text.colour);
      if (family->breaks(restated)) {
        out += said[at];
        out += restated;
      } else {
        out += kControlStandIn;
      }
    }
  }
  out.append(said, copied);
}

}  // namespace

void renderHostLine(HostForm& form, const Cp437Table& table,
                    std::string_view line, std::string& out) {
  const std::size_t lineStart = out.size();
  const HostFormFacts& facts = hostForm(form.dialect);
  const ByteSet standsInFor = byteSet(facts.standsInFor);
  form.said.clear();
  form.saidText.clear();
  // A title's text ends as the title's suffix does; most lines are none.
  char lastText = 0;
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(line, position, piece)) {
    if (piece.kind == PieceKind::kText) {
      sayText(facts, standsInFor, table, piece.text,
              form.attribute.value_or(kStartAttribute), form);
      lastText = piece.text.back();
      continue;
    }
    if (piece.kind == PieceKind::kColour) form.attribute = piece.attribute;
    form.said += translation(form.dialect, piece);
  }
  writeBroken(form.dialect, form, out);
  out += kLineEnd;
  form.bytesWritten += out.size() - lineStart;
  ++form.lineCount;
  if (form.boardName || lastText != kTitleSuffix.back()) return;
  std::optional<std::string> title = listTitle(line);
  if (!title) return;
  title->resize(title->size() - kTitleSuffix.size());
  for (char& byte : *title) {
    if (standsIn(kActedOnBytes, byte) || standsIn(facts.standsInFor, byte)) {
      byte = kControlStandIn;
    }
  }
  form.boardName = std::move(*title);
}

}  // namespace kestran
