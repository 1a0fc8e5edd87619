/*
 * Checks how nextPiece cuts a line into text and codes, by writing the pieces as one short string
 * and comparing it with the string expected.
 */
#include "tools/display_code.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace kestran::testing {
namespace {

// Pieces as a short description: T[text], C followed by the attribute in
// hex, K for @CLS@, P for @PAUSE@.
std::string pieces(std::string_view line) {
  std::string out;
  std::size_t position = 0;
  ListPiece piece;
  // The position carries over from call to call; an empty line yields no piece, so the result
  // stays empty.
  while (nextPiece(line, position, piece)) {
    if (!out.empty()) out += ' ';
    switch (piece.kind) {
      case PieceKind::kText:
        out += "T[" + std::string(piece.text) + "]";
        break;
      case PieceKind::kColour: {
        // Two hex digits and the NUL; the padding zero makes @0B@ read C0B, not CB.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", piece.attribute);
        out += std::string("C") + hex;
        break;
      }
      case PieceKind::kClearScreen:
        out += "K";
        break;
      case PieceKind::kPause:
        out += "P";
        break;
    }
  }
  return out;
}

// In "@@0B@" the first "@" stays text and the code starts at the second.
TEST(DisplayCodeTest, SplitsALineIntoItsCodes) {
  struct Case {
    std::string line, expected;
  } cases[] = {
      {"", ""},
      {"plain", "T[plain]"},
      {"@CLS@@0B@==", "K C0B T[==]"},
      {"@0f@ Info -@09@text", "C0F T[ Info -] C09 T[text]"},
      {"x@y@0B@z", "T[x@y] C0B T[z]"},
      {"@@0B@", "T[@] C0B"},
      {"@PAUSE@", "P"},
      {"@0G@@0B@ZZ@@", "T[@0G@] C0B T[ZZ@@]"},
      {"@cls@@Pause@", "T[@cls@@Pause@]"},
      {"@@@", "T[@@@]"},
  };
  for (const Case& c : cases) EXPECT_EQ(pieces(c.line), c.expected) << c.line;
}

}  // namespace
}  // namespace kestran::testing
