#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestran {

// The list's text of `line` without its display codes, when that text is a
// title line ("NAME  List of BBS's"); none for any other line. The first
// such line of a list names the board.
std::optional<std::string> listTitle(std::string_view line);

}  // namespace kestran
