// The display-file forms, read back as a board host reads them. The input is
// a list, lines ended by CR LF, with display codes and whatever callers
// typed (a lone CR or LF included); NUL bytes are dropped, as the list
// reader drops them.
// Each form of it must read cleanly (no byte a host would take for a code
// the list did not hold, no control byte a terminal acts on) and back into
// the list's own text and codes: the same characters in the same colours,
// cleared and paused in the same places. Hosts of every family read their
// codes in a file of any form: none may find one in a form of another
// family.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/board_list.h"
#include "fuzz_support.h"
#include "tools/cp437.h"
#include "tools/display_code.h"
#include "view/form_reader.h"
#include "view/host_form.h"

namespace kestran::fuzz {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

using testing::FormReading;
using testing::Shown;

using testing::HostFamily;

struct FormCase {
  HostDialect dialect;
  Shown shown;  // what the form carries of the list's codes
  // The family whose codes the form writes; kAt, which no form writes,
  // for the plain form.
  HostFamily own;
  // The text's bytes that open a host's code and that the form shows as
  // the stand-in where none of its codes would break that code.
  std::string_view standIns;
};
const FormCase kForms[] = {
    {HostDialect::kAnsi, {true, true, false, true}, HostFamily::kAnsi, ""},
    {HostDialect::kUtf8Ansi, {true, true, false, false}, HostFamily::kAnsi, ""},
    {HostDialect::kPipe, {true, true, true, true}, HostFamily::kPipe, "@"},
    {HostDialect::kCtrlA, {true, true, true, true}, HostFamily::kCtrlA, ""},
    {HostDialect::kPlain,
     {false, false, false, true},
     HostFamily::kAt,
     "@|\x03"},
};

const Cp437Table& table() {
  static const Cp437Table* loaded = [] {
    auto* made = new Cp437Table;
    require(loadCp437Table(*made), "the C library converts IBM437");
    return made;
  }();
  return *loaded;
}

std::vector<std::string> linesOf(std::string_view bytes) {
  std::string kept(bytes);
  std::erase(kept, '\0');
  std::string_view input = kept;
  std::vector<std::string> lines;
  while (!input.empty()) {
    const std::size_t end = input.find(kLineEnd);
    lines.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + kLineEnd.size());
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

// A byte the input does not hold that every reader takes for plain text;
// 0 when the input holds them all.
char unusedMark(std::string_view list) {
  for (char mark : std::string_view("~^_`{}")) {
    if (list.find(mark) == std::string_view::npos) return mark;
  }
  return 0;
}

// The list as the form can say it, its text's "@" as `mark`: pipe codes
// have no bright background, so backgrounds 8-F stand as their colour
// without intensity.
std::string sayable(HostDialect dialect, std::string_view list, char mark) {
  std::string out;
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(list, position, piece)) {
    if (piece.kind == PieceKind::kColour) {
      const unsigned background = backgroundOf(piece.attribute);
      testing::appendListCode(
          out, dialect == HostDialect::kPipe ? background % 8 : background,
          foregroundOf(piece.attribute));
    } else if (piece.kind == PieceKind::kText) {
      const std::size_t start = out.size();
      out += piece.text;
      std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                   kCodeMark, mark);
    } else {
      out +=
          piece.kind == PieceKind::kClearScreen ? kClearScreenCode : kPauseCode;
    }
  }
  return out;
}

// The list as the forms should show it: forms that say the list alike (the
// same list said, the same codes carried) share what they should show,
// made once per input. A list without a Ctrl-A byte shows alike whether a
// Ctrl-A opens codes or not; one without a bright background says alike in
// pipe codes or not.
class WantedCells {
 public:
  explicit WantedCells(const std::string& list)
      : list_(list), hasCtrlA_(list.find('\x01') != std::string::npos) {}

  const std::string& of(HostDialect dialect, char mark, Shown shown) {
    if (!hasCtrlA_) shown.ctrlACodes = false;
    const std::string& list = said(dialect, mark);
    for (const Made& made : made_) {
      if (*made.list == list && made.shown.colours == shown.colours &&
          made.shown.clears == shown.clears &&
          made.shown.pauses == shown.pauses &&
          made.shown.ctrlACodes == shown.ctrlACodes) {
        return made.cells;
      }
    }
    made_.push_back({&list, shown, testing::shownCells(list, shown)});
    return made_.back().cells;
  }

 private:
  struct Made {
    const std::string* list;
    Shown shown;
    std::string cells;
  };
  struct Said {
    bool pipe;
    char mark;
    std::string list;
  };

  const std::string& said(HostDialect dialect, char mark) {
    const bool pipe = dialect == HostDialect::kPipe;
    for (const Said& done : said_) {
      if (done.pipe == pipe && done.mark == mark) return done.list;
    }
    said_.push_back({pipe, mark, sayable(dialect, list_, mark)});
    return said_.back().list;
  }

  const std::string& list_;
  bool hasCtrlA_;
  // Lists, not vectors: what `of` gives stays where it is.
  std::list<Made> made_;
  std::list<Said> said_;
};

// No line of the form reads as holding a list code.
bool holdsNoListCode(std::string_view form) {
  std::size_t position = 0;
  ListPiece piece;
  // CR and LF stand only in line ends, which no code spans.
  while (nextPiece(form, position, piece)) {
    if (piece.kind != PieceKind::kText) return false;
  }
  return true;
}

// The glyphs of the bytes a terminal acts on as the stand-in, which is how
// the list's cells show those bytes: read back as the bytes themselves, a
// CR and an LF glyph that a vanished code brought together would read as a
// line end. No two glyphs found overlap (none begins inside another, as a
// UTF-8 sequence begins with no continuation byte), so one pass finds them
// all.
void showActedOnAsStandIn(std::string& form) {
  std::vector<std::string_view> actedOn;
  for (std::size_t code = 1; code < kCharacterCount; ++code) {
    const std::string& glyph = table().utf8[code];
    if (testing::isActedOn(static_cast<unsigned char>(code)) &&
        glyph.size() >= 2) {
      actedOn.emplace_back(glyph);
    }
  }
  std::string shown;
  shown.reserve(form.size());
  const std::string_view said = form;
  for (std::size_t at = 0; at < said.size();) {
    // A glyph of two bytes or more begins with a byte of 0x80 or more.
    std::size_t length = 0;
    if (static_cast<unsigned char>(said[at]) >= 0x80) {
      for (std::string_view glyph : actedOn) {
        if (testing::holdsAt(said, at, glyph)) length = glyph.size();
      }
    }
    if (length == 0) {
      // The bytes up to the next that may begin a glyph, in one piece.
      std::size_t end = at + 1;
      while (end < said.size() &&
             static_cast<unsigned char>(said[end]) < 0x80) {
        ++end;
      }
      shown.append(said, at, end - at);
      at = end;
      continue;
    }
    shown += kControlStandIn;
    at += length;
  }
  form = std::move(shown);
}

// The form shows the list's cells, but for the first bytes of hosts' codes
// (an "@" as `mark`) that may be stand-ins.
bool showsTheSame(const FormCase& form, std::string_view shown,
                  std::string_view wanted, char mark) {
  std::string standIns(form.standIns);
  std::replace(standIns.begin(), standIns.end(), kCodeMark, mark);
  return testing::sameCellsButStandIns(shown, wanted, standIns);
}

void checkForm(const FormCase& form, const std::vector<std::string>& lines,
               const std::string& list, WantedCells& wantedCells) {
  HostForm host;
  host.dialect = form.dialect;
  std::string out;
  // Every form but UTF-8 text says a line of text in about as many bytes.
  out.reserve(list.size() * (form.dialect == HostDialect::kUtf8Ansi ? 3 : 1));
  for (const std::string& line : lines) {
    renderHostLine(host, table(), line, out);
  }
  require(host.bytesWritten == out.size(), "every byte written is counted");
  require(host.lineCount == lines.size(), "every line is counted");
  // Not even where a code left nothing and the text on both sides joins: a
  // host of "@" codes would act on it.
  require(holdsNoListCode(out), "no form holds a list code");
  for (HostFamily family : testing::kHostFamilies) {
    if (family == form.own) continue;
    const std::size_t at = testing::firstCodeOf(family, out);
    if (at != std::string::npos) {
      std::fprintf(stderr, "\nform %d: the %s family reads a code at %zu\n",
                   static_cast<int>(form.dialect), testing::familyName(family),
                   at);
    }
    require(at == std::string::npos, "no host finds a code of its family");
  }
  // Where a form has codes, a text "@" is read back as a mark the input
  // does not hold: in the list the reader writes it could join the code
  // written after it ("@0F" and "@5C@").
  char mark = kCodeMark;
  if (form.dialect != HostDialect::kPlain) {
    mark = unusedMark(list);
    if (mark == 0) return;
    std::replace(out.begin(), out.end(), kCodeMark, mark);
  }
  if (form.dialect == HostDialect::kUtf8Ansi) showActedOnAsStandIn(out);
  const FormReading reading = readForm(form.dialect, out);
  if (!reading.problem.empty()) {
    std::fprintf(stderr, "\nform %d: %s\n", static_cast<int>(form.dialect),
                 reading.problem.c_str());
  }
  require(reading.problem.empty(), "the form reads cleanly");
  // Cell by cell, line by line: a clear or a pause that moved shows too.
  const std::string shown = testing::shownCells(reading.list, form.shown);
  const std::string& wanted = wantedCells.of(form.dialect, mark, form.shown);
  const bool same = showsTheSame(form, shown, wanted, mark);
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
    list += kLineEnd;
  }
  WantedCells wanted(list);
  for (const FormCase& form : kForms) checkForm(form, lines, list, wanted);
  return 0;
}
