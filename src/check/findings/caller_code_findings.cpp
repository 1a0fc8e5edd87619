/*
 * Gives one finding for each display code that the plan found in a caller's answer, placed on the
 * file and line the code came from. checkCallerCodes names the field and quotes the code, and
 * effectOf turns the decoded piece into words for what callers will see.
 */
#include "check/findings/caller_code_findings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace kestran {
namespace {

// The PC's colours by their numbers, as the list's codes give them.
constexpr std::array<std::string_view, 16> kColourNames = {
    "black",     "blue",          "green",       "cyan",
    "red",       "magenta",       "brown",       "light grey",
    "dark grey", "light blue",    "light green", "light cyan",
    "light red", "light magenta", "yellow",      "white"};

// What a code from a caller's answer does on every screen the list is
// shown on.
std::string effectOf(const ListPiece& piece) {
  switch (piece.kind) {
    case PieceKind::kClearScreen:
      return "it clears the screen of every caller who is shown the list";
    case PieceKind::kPause:
      return "it stops the list there for every caller until they press a "
             "key";
    case PieceKind::kColour:
      // Both numbers index the table of 16 names without a check, so they must lie in 0 to 15. A
      // foreground of 14 on a background of 1 reads "yellow on blue".
      return "every caller sees the rest of the line, and the lines after "
             "it up to the next colour code, in " +
             std::string(kColourNames[foregroundOf(piece.attribute)]) + " on " +
             std::string(kColourNames[backgroundOf(piece.attribute)]);
    case PieceKind::kText:
      // Plain text has no effect to describe, so it leaves the switch and gives an empty string.
      break;
  }
  return {};
}

}  // namespace

void checkCallerCodes(FindingList& f, const RunPlan& plan) {
  for (const CallerCode& code : plan.callerCodes) {
    // The line is held at the largest int, as Finding::line is narrower than the 64-bit count.
    f.list.push_back({shownName(code.file, f.table),
                      static_cast<int>(std::min<std::int64_t>(
                          code.line, std::numeric_limits<int>::max())),
                      FindingType::kCallerDisplayCode,
                      std::string(code.field) + " holds " +
                          f.quoted(code.code) +
                          ", which stays a display code in the list: " +
                          effectOf(code.piece) +
                          "; take it out of the answer if that is not "
                          "wanted"});
  }
}

}  // namespace kestran
