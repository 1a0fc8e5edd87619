/*
 * Decides by one shared set of bytes both whether an "@" opens a code and whether inserted bytes
 * prevent it.
 */
#include "view/at_codes.h"

#include "core/board_list.h"
#include "view/ctrl_a_codes.h"

namespace kestran {
namespace {

constexpr char kNameEnds[] = {'\x1b', kCtrlA, '\r', '\n'};
constexpr std::string_view kNameEndBytes(kNameEnds, sizeof kNameEnds);

}  // namespace

bool opensAtCode(std::string_view shown, std::size_t at) {
  if (shown[at] != kCodeMark) return false;
  // The nearest "@" is enough: a byte that spoils this name would spoil any longer one.
  const std::size_t close = shown.find(kCodeMark, at + 1);
  if (close == std::string_view::npos) return false;
  return shown.substr(at + 1, close - at - 1).find_first_of(kNameEndBytes) ==
         std::string_view::npos;
}

bool breaksAtCode(std::string_view between) {
  return between.find_first_of(kNameEndBytes) != std::string_view::npos;
}

}  // namespace kestran
