#pragma once

#include <cstddef>
#include <string_view>

#include "core/board_list.h"
#include "view/at_codes.h"
#include "view/ctrl_a_codes.h"
#include "view/pipe_codes.h"

namespace kestran {

// The codes of one family of board hosts. Hosts read their own family's
// codes in every file they show, whatever form it was written for, so every
// form breaks the codes of every family in the caller's text.
struct CodeFamily {
  // The byte each code of the family begins with: no other byte can open
  // one.
  char mark = 0;
  // Whether a host of the family reads a code in `shown` (a line as the
  // form writes it, codes and text) from byte `at` on.
  bool (*opens)(std::string_view shown, std::size_t at) = nullptr;
  // Whether `between`, written right after that byte, keeps it from
  // opening one; where it does not, the byte becomes a stand-in. None
  // where nothing does: such a byte stands in before the other families'
  // codes are looked for, as it may end one of them (an "@" name).
  bool (*breaks)(std::string_view between) = nullptr;
};

// The ANSI family's ESC is a byte every terminal acts on, a stand-in in
// every form (kActedOnBytes); its code needs no rule here.
inline constexpr CodeFamily kCodeFamilies[] = {
    {.mark = kPipeMark, .opens = opensPipeCode, .breaks = breaksPipeCode},
    {.mark = kWwivColourMark, .opens = opensWwivCode, .breaks = breaksWwivCode},
    {.mark = kCtrlA, .opens = opensCtrlACode},
    {.mark = kCodeMark, .opens = opensAtCode, .breaks = breaksAtCode},
};

}  // namespace kestran
