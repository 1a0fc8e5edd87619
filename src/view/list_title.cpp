/*
 * Joins a line's text pieces before testing the ending, so a title still counts when colour codes
 * split its suffix.
 */
#include "view/list_title.h"

#include "core/board_list.h"
#include "tools/display_code.h"

namespace kestran {

std::optional<std::string> listTitle(std::string_view line) {
  std::string text;
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(line, position, piece)) {
    if (piece.kind == PieceKind::kText) text += piece.text;
  }
  if (!text.ends_with(kTitleSuffix)) return std::nullopt;
  return text;
}

}  // namespace kestran
