#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cp437.h"
#include "view/host_forms.h"

namespace kestran {

// Written in place of the bytes of the list's text that a form stands in for
// (HostFormFacts::standsInFor).
inline constexpr char kControlStandIn = '?';

// A stretch of the caller's text in a line as a form says it, before the
// hosts' codes in it are broken, and the colour in force there.
struct SaidText {
  std::size_t start = 0;
  std::size_t end = 0;
  std::uint8_t colour = 0;
};

// A list being converted line by line into one host form. Every colour
// code, "@CLS@" and "@PAUSE@" is translated where it stands, even when it
// repeats the colour in force, so the form can be read back into the list.
struct HostForm {
  HostDialect dialect = HostDialect::kAnsi;
  // The colour of the last colour code; none before the first one.
  std::optional<std::uint8_t> attribute;
  // What the form has written so far, for the SAUCE record.
  std::size_t bytesWritten = 0;
  std::size_t lineCount = 0;
  // The board name, from the first line that reads "NAME  List of BBS's",
  // the bytes a terminal acts on (and those the form stands in for) as
  // kControlStandIn.
  std::optional<std::string> boardName;
  // Kept from line to line, so that each line reuses the memory of those
  // before it: the line as the form says it before the caller's text is
  // broken, and where that text stands in it.
  std::string said;
  std::vector<SaidText> saidText;
};

// Appends one list line in the form, ended by CR LF. Text that is not a
// display code in the list never becomes a code or a control sequence of
// any host's family, whatever form it is written in: the bytes the form
// stands in for become kControlStandIn, and where a host of any family
// would read a code in the text (kCodeFamilies), even across a code that
// became nothing, the colour in force is written again after the code's
// first byte, or where that would not break it, that byte becomes
// kControlStandIn.
void renderHostLine(HostForm& form, const Cp437Table& table,
                    std::string_view line, std::string& out);

}  // namespace kestran
