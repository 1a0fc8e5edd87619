// The display-file forms, read back as a board host reads them. The input is
// a list, one line per LF, with display codes and whatever callers typed;
// NUL bytes are dropped, as the list reader drops them.
// Each form of it must read cleanly (no byte a host would take for a code
// the list did not hold, no control byte a terminal acts on) and back into
// the list's own text and codes: the same characters in the same colours,
// cleared and paused in the same places.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/board_list.h"
#include "core/cp437.h"
#include "fuzz_support.h"
#include "view/display_code.h"
#include "view/form_reader.h"
#include "view/host_form.h"

namespace kestran::fuzz {
namespace {

using testing::FormReading;
using testing::Shown;

struct FormCase {
  HostDialect dialect;
  Shown shown;  // what the form carries of the list's codes
  // Some code becomes nothing in the form, so text on both sides of it
  // joins, and an "@" that the join makes open a list code is shown as the
  // stand-in.
  bool joins;
};
const FormCase kForms[] = {
    {HostDialect::kAnsi, {true, true, false, false}, true},
    {HostDialect::kUtf8Ansi, {true, true, false, false}, true},
    {HostDialect::kPipe, {true, true, true, false}, false},
    {HostDialect::kCtrlA, {true, true, true, true}, false},
    {HostDialect::kPlain, {false, false, false, false}, true},
};

const Cp437Table& table() {
  static const Cp437Table* loaded = [] {
    auto* made = new Cp437Table;
    require(loadCp437Table(*made), "the C library converts IBM437");
    return made;
  }();
  return *loaded;
}

std::vector<std::string> linesOf(std::string_view input) {
  std::vector<std::string> lines;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    std::string line(input.substr(0, end));
    std::erase(line, '\0');
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return lines;
}

FormReading readForm(HostDialect dialect, const std::string& form) {
  switch (dialect) {
    case HostDialect::kAnsi:
      return testing::readAnsiForm(form, nullptr);
    case HostDialect::kUtf8Ansi:
      return testing::readAnsiForm(form, &table());
    case HostDialect::kPipe:
      return testing::readPipeForm(form);
    case HostDialect::kCtrlA:
      return testing::readCtrlAForm(form);
    case HostDialect::kPlain:
      break;
  }
  FormReading plain;
  for (std::size_t at = 0; at < form.size() && plain.problem.empty(); ++at) {
    (void)testing::plainByteFits(form, at, plain.problem);
  }
  plain.list = form;
  return plain;
}

// The list as the form can say it: pipe codes have no bright background, so
// backgrounds 8-F stand as their colour without intensity.
std::string sayable(HostDialect dialect, std::string_view list) {
  if (dialect != HostDialect::kPipe) return std::string(list);
  std::string out;
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(list, position, piece)) {
    if (piece.kind == PieceKind::kColour) {
      out += testing::listCode(backgroundOf(piece.attribute) % 8,
                               foregroundOf(piece.attribute));
    } else if (piece.kind == PieceKind::kText) {
      out += piece.text;
    } else {
      out += piece.kind == PieceKind::kClearScreen ? "@CLS@" : "@PAUSE@";
    }
  }
  return out;
}

// The form shows the list's cells, but for an "@" that may be the join
// guard's stand-in.
bool showsTheSame(const FormCase& form, std::string_view shown,
                  std::string_view wanted) {
  if (shown.size() != wanted.size()) return false;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    const bool guarded =
        form.joins && shown[at] == kControlStandIn && wanted[at] == kCodeMark;
    if (shown[at] != wanted[at] && !guarded) return false;
  }
  return true;
}

void checkForm(const FormCase& form, const std::vector<std::string>& lines,
               const std::string& list) {
  HostForm host;
  host.dialect = form.dialect;
  std::string out;
  for (const std::string& line : lines) {
    renderHostLine(host, table(), line, out);
  }
  require(host.bytesWritten == out.size(), "every byte written is counted");
  require(host.lineCount == lines.size(), "every line is counted");
  const FormReading reading = readForm(form.dialect, out);
  if (!reading.problem.empty()) {
    std::fprintf(stderr, "\nform %d: %s\n", static_cast<int>(form.dialect),
                 reading.problem.c_str());
  }
  require(reading.problem.empty(), "the form reads cleanly");
  // Cell by cell, line by line: a clear or a pause that moved shows too.
  const std::string shown = testing::shownCells(reading.list, form.shown);
  const std::string wanted =
      testing::shownCells(sayable(form.dialect, list), form.shown);
  const bool same = showsTheSame(form, shown, wanted);
  if (!same) {
    std::fprintf(stderr, "\nform %d shows:\n%s\nthe list shows:\n%s\n",
                 static_cast<int>(form.dialect), shown.c_str(), wanted.c_str());
  }
  require(same, "the form shows what the list shows");
}

}  // namespace
}  // namespace kestran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kestran;
  using namespace kestran::fuzz;
  const std::vector<std::string> lines =
      linesOf(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string list;
  for (const std::string& line : lines) {
    list += line;
    list += "\r\n";
  }
  for (const FormCase& form : kForms) checkForm(form, lines, list);
  return 0;
}
