#include "view/host_form.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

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

// A line as the form says it before the caller's text is broken: its
// bytes, and for each byte of the text the colour in force (none for the
// bytes of the form's codes). Text on both sides of a code that became
// nothing stands side by side here, as a host reads it.
struct SaidLine {
  std::string bytes;
  std::vector<std::optional<std::uint8_t>> textColour;

  void add(std::string_view said, std::optional<std::uint8_t> colour) {
    bytes += said;
    textColour.insert(textColour.end(), said.size(), colour);
  }
};

void sayText(const HostFormFacts& facts, const Cp437Table& table,
             std::string_view text, std::uint8_t inForce, SaidLine& line) {
  for (char byte : text) {
    if (facts.utf8) {
      line.add(table.utf8[static_cast<unsigned char>(byte)], inForce);
    } else {
      line.add(
          {standsIn(facts.standsInFor, byte) ? &kControlStandIn : &byte, 1},
          inForce);
    }
  }
}

// Where a byte of the text opens a code of any host family, the colour in
// force is written again right after it when that keeps it from opening
// the code, which changes nothing the caller sees; otherwise the byte
// becomes kControlStandIn. The bytes that nothing breaks stand in first.
void writeBroken(HostDialect dialect, SaidLine line, std::string& out) {
  for (const CodeFamily& family : kCodeFamilies) {
    if (family.breaks != nullptr) continue;
    for (std::size_t at = 0; at < line.bytes.size(); ++at) {
      if (line.textColour[at] && family.opens(line.bytes, at)) {
        line.bytes[at] = kControlStandIn;
      }
    }
  }
  for (std::size_t at = 0; at < line.bytes.size(); ++at) {
    const std::optional<std::uint8_t> colour = line.textColour[at];
    const auto opens = [&](const CodeFamily& family) {
      return family.breaks != nullptr && family.opens(line.bytes, at);
    };
    const auto* family = std::ranges::find_if(kCodeFamilies, opens);
    if (!colour || family == std::end(kCodeFamilies)) {
      out += line.bytes[at];
      continue;
    }
    const std::string restated = restatedColour(dialect, *colour);
    if (family->breaks(restated)) {
      out += line.bytes[at];
      out += restated;
    } else {
      out += kControlStandIn;
    }
  }
}

}  // namespace

void renderHostLine(HostForm& form, const Cp437Table& table,
                    std::string_view line, std::string& out) {
  const std::size_t lineStart = out.size();
  const HostFormFacts& facts = hostForm(form.dialect);
  SaidLine said;
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(line, position, piece)) {
    if (piece.kind == PieceKind::kText) {
      sayText(facts, table, piece.text,
              form.attribute.value_or(kStartAttribute), said);
      continue;
    }
    if (piece.kind == PieceKind::kColour) form.attribute = piece.attribute;
    said.add(translation(form.dialect, piece), std::nullopt);
  }
  writeBroken(form.dialect, std::move(said), out);
  out += kLineEnd;
  form.bytesWritten += out.size() - lineStart;
  ++form.lineCount;
  if (form.boardName) return;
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
