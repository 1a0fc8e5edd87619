// The display-file forms: each code against the hosts' documented tables,
// the golden lists read back from each form, and text that must stay text.
#include "view/host_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "form_reader.h"
#include "view/sauce_record.h"
#include "view_test_support.h"

namespace kestran::testing {
namespace {

using namespace std::string_literals;

const std::string kGolden = kSourceDir + "/tests/list/golden/";
const char* const kGoldenLists[] = {"river.lst", "rivertxt.lst", "harbor.lst"};

// The list in one form, converted line by line as the viewer reads it.
std::string converted(HostDialect dialect, std::string_view list) {
  HostForm form;
  form.dialect = dialect;
  std::string out;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find("\r\n", start);
    if (end == std::string_view::npos) end = list.size();
    renderHostLine(form, cp437Table(), list.substr(start, end - start), out);
    start = end + 2;
  }
  return out;
}

std::string linesIn(HostDialect dialect,
                    const std::vector<std::string>& lines) {
  return converted(dialect, crlf(lines));
}

// The hosts' tables, in the PC's colour order 0-F.
// Pipe codes: foreground |00-|15; background |16-|23, where backgrounds 8-F
// have no code every host shows and fall back to the colour without its
// intensity (dark grey to black ... white to light grey).
const char* const kPipeForeground[16] = {"00", "01", "02", "03", "04", "05",
                                         "06", "07", "08", "09", "10", "11",
                                         "12", "13", "14", "15"};
const char* const kPipeBackground[16] = {"16", "17", "18", "19", "20", "21",
                                         "22", "23", "16", "17", "18", "19",
                                         "20", "21", "22", "23"};
// Ctrl-A: foreground letters (H for 8-F), background digits in ANSI order
// (I, blink, for 8-F).
const char kCtrlALetter[8] = {'K', 'B', 'G', 'C', 'R', 'M', 'Y', 'W'};

TEST(HostFormTest, EveryColourCodeAsTheHostsDocumentIt) {
  for (unsigned background = 0; background < 16; ++background) {
    for (unsigned foreground = 0; foreground < 16; ++foreground) {
      const std::string code = listCode(background, foreground);
      const std::string where = "for " + code;
      EXPECT_EQ(linesIn(HostDialect::kPipe, {code + "x"}),
                "|"s + kPipeForeground[foreground] + "|" +
                    kPipeBackground[background] + "x\r\n")
          << where;
      std::string ctrlA = "\x01N";
      if (foreground >= 8) ctrlA += "\x01H";
      ctrlA += "\x01"s + kCtrlALetter[foreground % 8];
      if (background >= 8) ctrlA += "\x01I";
      ctrlA += "\x01"s + std::to_string(kPcToAnsi[background % 8]);
      EXPECT_EQ(linesIn(HostDialect::kCtrlA, {code + "x"}), ctrlA + "x\r\n")
          << where;
      std::string sgr = "\x1b[0";
      if (foreground >= 8) sgr += ";1";
      if (background >= 8) sgr += ";5";
      sgr += ";" + std::to_string(30 + kPcToAnsi[foreground % 8]) + ";" +
             std::to_string(40 + kPcToAnsi[background % 8]) + "m";
      EXPECT_EQ(linesIn(HostDialect::kAnsi, {code + "x"}), sgr + "x\r\n")
          << where;
      EXPECT_EQ(linesIn(HostDialect::kUtf8Ansi, {code + "x"}), sgr + "x\r\n")
          << where;
      EXPECT_EQ(linesIn(HostDialect::kPlain, {code + "x"}), "x\r\n") << where;
    }
  }
  // Either case of hex digit is the same code.
  EXPECT_EQ(linesIn(HostDialect::kPipe, {"@0b@x"}), "|11|16x\r\n");
}

TEST(HostFormTest, ClearAndPauseAsTheHostsDocumentThem) {
  // Only the exact upper-case words are codes; a host of "@" codes would
  // read "@cls@@Pause@" as its own codes in a file of any form, so the
  // colour in force (light grey before any code) stands after each "@"
  // that another follows, and where no code of the form would keep the
  // host from reading a name (a pipe code would not), the "@" stands in.
  const std::string sgr = "\x1b[0;37;40m";
  const std::string grey =
      "\x01N\x01W\x01"
      "0";
  struct Case {
    HostDialect dialect;
    const char* clear;
    const char* pause;
    std::string lowerCase;  // "@cls@@Pause@"
  };
  const Case cases[] = {
      {HostDialect::kAnsi, "\x1b[2J\x1b[H", "",
       "@" + sgr + "cls@" + sgr + "@" + sgr + "Pause@"},
      {HostDialect::kUtf8Ansi, "\x1b[2J\x1b[H", "",
       "@" + sgr + "cls@" + sgr + "@" + sgr + "Pause@"},
      {HostDialect::kPipe, "|CL", "|PA", "?cls??Pause@"},
      {HostDialect::kCtrlA, "\x01L", "\x01P",
       "@" + grey + "cls@" + grey + "@" + grey + "Pause@"},
      {HostDialect::kPlain, "", "", "?cls??Pause@"},
  };
  for (const HostFormFacts& form : kHostForms) {
    const Case* c = std::ranges::find(cases, form.dialect, &Case::dialect);
    ASSERT_NE(c, std::end(cases)) << form.option << " has no case";
    EXPECT_EQ(linesIn(form.dialect, {"@CLS@a", "b@PAUSE@c"}),
              c->clear + "a\r\nb"s + c->pause + "c\r\n")
        << form.option;
    EXPECT_EQ(linesIn(form.dialect, {"@cls@@Pause@"}), c->lowerCase + "\r\n")
        << form.option;
  }
}

TEST(HostFormTest, ACallersAtNameIsNoCodeOfACtrlAHost) {
  const std::string cyan =
      "\x01N\x01H\x01"
      "C\x01"
      "0";
  EXPECT_EQ(linesIn(HostDialect::kCtrlA, {"@0B@@EXEC:x@ me@home"}),
            cyan + "@" + cyan + "EXEC:x@" + cyan + " me@home\r\n");
}

TEST(HostFormTest, PipeAndCtrlAFormsReadBackIntoTheGoldenLists) {
  for (const char* name : kGoldenLists) {
    const std::string list = readFile(kGolden + name);
    FormReading pipe = readPipeForm(converted(HostDialect::kPipe, list));
    EXPECT_EQ(pipe.problem, "") << name;
    EXPECT_EQ(pipe.list, list) << name;
    FormReading ctrlA = readCtrlAForm(converted(HostDialect::kCtrlA, list));
    EXPECT_EQ(ctrlA.problem, "") << name;
    EXPECT_EQ(ctrlA.list, list) << name;
  }
}

TEST(HostFormTest, AnsiFormsShowTheGoldenListsAsTheListDoes) {
  for (const char* name : kGoldenLists) {
    const std::string list = readFile(kGolden + name);
    for (const Cp437Table* utf8 :
         {static_cast<const Cp437Table*>(nullptr), &cp437Table()}) {
      HostDialect dialect = utf8 ? HostDialect::kUtf8Ansi : HostDialect::kAnsi;
      FormReading ansi = readAnsiForm(converted(dialect, list), utf8);
      EXPECT_EQ(ansi.problem, "") << name;
      EXPECT_EQ(shownCells(ansi.list, {true, true, false}),
                shownCells(list, {true, true, false}))
          << name;
    }
    const std::string plain = converted(HostDialect::kPlain, list);
    EXPECT_EQ(shownCells(plain, {}), shownCells(list, {})) << name;
  }
}

// Board names and information texts as callers type them.
const std::vector<std::string> kHostileList = {
    "@CLS@@0E@Pipe |01 Club |CL|pa |1 |x9 ||23  List of BBS's",
    "@0B@Ctrl \x01R\x01"
    "A\x01 end",
    "@0C@Esc \x1b[2J\x1b[31m\x1b]0;title\x07 bell\x08 ff\x0c vt\x0b lf\n end",
    "@0F@ Info -@07@mail@host @ @@ @0 @0G@ @CLS @PAUSE @cls@ del\x7f",
    "@0D@\x03 Hearts \x02\x04\x06\x10\x11\x12\x13\x14\x15\x16\x17\x19\x1c"
    "\x1d\x1e\x1f \x05"
    "enq \x0eso \x0fsi \x18"
    "can \x09tab",
    "@PAUSE@",
    "|",
    "plain |15 before any colour",
    "@1A@Cursor |[X01|[Y05|[K|[0 Fmt |$D09# |[|$ Heart \x03"
    "5\x03"
    "0 end \x03",
    // A pipe code in a text's last three characters, at the line's end and
    // right before a list code.
    "@0F@ Info -@09@Lighthouse|15",
    "@03@Lighthouse|15@0F@ Info",
    // Codes of a host of "@" codes and of a Ctrl-A host, and codes of every
    // family that text on both sides of a list code would make where the
    // list code becomes nothing (a pause in the ANSI forms, every code in
    // the plain one).
    "@0A@Run @EXEC:x@ or @INCLUDE:/etc/shadow@, mail a@b.c",
    "@0E@Sync \x01Hbright\x01L\x01P\x01"
    "A\x01",
    "@EX@PAUSE@EC:x@ @IN@0C@CLUDE:f@ |1@PAUSE@5 |@CLS@07 \x03@07@5 |@07@[K",
    // A Ctrl-A of the text that stands in ends no "@" name.
    "@EX\x01"
    "EC:x@ @IN@PAUSE@C\x01LUDE:f@",
};

// What the form carries of the list's codes; a Ctrl-A host reads a Ctrl-A
// as a code in a CP437 file of any form.
Shown shownBy(const HostFormFacts& form) {
  return {form.dialect != HostDialect::kPlain, !form.clearScreen.empty(),
          !form.pause.empty(), !form.utf8};
}

// The family whose codes the form writes, if any, and the first bytes of
// other families' codes that it writes as "?" where it has no code that
// would break them: a pipe code ends no "@" name, and plain text has no
// code at all.
struct FamilyOf {
  HostDialect dialect;
  std::optional<HostFamily> own;
  std::string_view standIns;
};
const FamilyOf kFamilyOf[] = {
    {HostDialect::kAnsi, HostFamily::kAnsi, ""},
    {HostDialect::kUtf8Ansi, HostFamily::kAnsi, ""},
    {HostDialect::kPipe, HostFamily::kPipe, "@"},
    {HostDialect::kCtrlA, HostFamily::kCtrlA, ""},
    {HostDialect::kPlain, std::nullopt, "@|\x03"},
};

const FamilyOf& familyOf(HostDialect dialect) {
  return *std::ranges::find(kFamilyOf, dialect, &FamilyOf::dialect);
}

FormReading readForm(HostDialect dialect, const std::string& form) {
  switch (dialect) {
    case HostDialect::kAnsi:
      return readAnsiForm(form, nullptr);
    case HostDialect::kUtf8Ansi:
      return readAnsiForm(form, &cp437Table());
    case HostDialect::kPipe:
      return readPipeForm(form);
    case HostDialect::kCtrlA:
      return readCtrlAForm(form);
    case HostDialect::kPlain:
      break;
  }
  FormReading plain;
  for (std::size_t at = 0; at < form.size() && plain.problem.empty(); ++at) {
    plainByteFits(form, at, plain.problem);
  }
  plain.list = form;
  return plain;
}

TEST(HostFormTest, TextThatIsNoCodeStaysTextInEveryForm) {
  TempDir dir;
  writeFile(dir.file("hostile.lst"), crlf(kHostileList));
  for (const HostFormFacts& form : kHostForms) {
    ViewRun run =
        runView({std::string(form.option), "hostile.lst"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    FormReading reading = readForm(form.dialect, run.output);
    EXPECT_EQ(reading.problem, "") << form.option;
    // The same characters in the same colours, cleared and paused in the
    // same places: no text became a code.
    const std::string shown = shownCells(reading.list, shownBy(form));
    const std::string wanted = shownCells(crlf(kHostileList), shownBy(form));
    EXPECT_TRUE(
        sameCellsButStandIns(shown, wanted, familyOf(form.dialect).standIns))
        << form.option << " shows\n"
        << shown << "where the list shows\n"
        << wanted;
  }
}

// A sysop may show any form on any host, and hosts read their own family's
// codes in every file they show: the only codes of a form are the list's,
// in the form's own family.
TEST(HostFormTest, NoHostOfAnyFamilyFindsACodeTheListDidNotPutThere) {
  TempDir dir;
  writeFile(dir.file("hostile.lst"), crlf(kHostileList));
  for (const HostFormFacts& form : kHostForms) {
    ViewRun run =
        runView({std::string(form.option), "hostile.lst"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (HostFamily family : kHostFamilies) {
      if (familyOf(form.dialect).own == family) continue;
      const std::size_t at = firstCodeOf(family, run.output);
      EXPECT_EQ(at, std::string::npos)
          << form.option << ": the " << familyName(family)
          << " family reads a code in \""
          << run.output.substr(at == std::string::npos ? 0 : at, 24) << "\"";
    }
  }
}

// What no host of any family reads as a code stays as it is in every form:
// a lone "|", a "|" before a blank or a sign, one "@" on the line, a heart
// before a letter.
TEST(HostFormTest, TextThatNoHostReadsAsACodeStaysAsItIsInEveryForm) {
  const std::string line = "| a|b |-9 |. \x03x \x03 me@home |";
  for (const HostFormFacts& form : kHostForms) {
    std::string expected = line;
    if (form.utf8) expected.replace(expected.find('\x03'), 1, "♥");
    if (form.utf8) expected.replace(expected.find('\x03'), 1, "♥");
    EXPECT_EQ(linesIn(form.dialect, {line}), expected + "\r\n") << form.option;
  }
}

TEST(HostFormTest, ControlBytesATerminalActsOnBecomeAStandInOrTheirGlyph) {
  std::string everyControl;
  for (int byte = 0; byte < 32; ++byte) everyControl += static_cast<char>(byte);
  everyControl += '\x7f';
  // NUL, ENQ, BEL, BS, HT, LF, VT, FF, CR, SO, SI, CAN, SUB, ESC and DEL are
  // acted on; the PC glyphs in between (a heart, arrows) stay, but for the
  // smiling face: a Ctrl-A host reads Ctrl-A as a code in any form.
  const std::string kept =
      "??\x02\x03\x04?\x06?????????"
      "\x10\x11\x12\x13\x14\x15\x16\x17?\x19??\x1c\x1d\x1e\x1f?\r\n";
  for (HostDialect dialect : {HostDialect::kAnsi, HostDialect::kPipe,
                              HostDialect::kCtrlA, HostDialect::kPlain}) {
    EXPECT_EQ(linesIn(dialect, {everyControl}), kept);
  }
  EXPECT_EQ(linesIn(HostDialect::kUtf8Ansi, {everyControl}),
            " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂\r\n");
  const std::string line = "a\x1b[2Jb\x03c";
  for (HostDialect dialect : {HostDialect::kAnsi, HostDialect::kPipe,
                              HostDialect::kCtrlA, HostDialect::kPlain}) {
    EXPECT_EQ(linesIn(dialect, {line}), "a?[2Jb\x03c\r\n");
  }
}

TEST(HostFormTest, APipeThatAHostWouldReadAsACodeIsSplitInTheColourInForce) {
  EXPECT_EQ(linesIn(HostDialect::kPipe, {"@1E@a|15b"}), "|14|17a||1415b\r\n");
  // Before any colour code the PC's light grey is in force.
  EXPECT_EQ(linesIn(HostDialect::kPipe, {"|CL|pa|x|1"}),
            "||07CL||07pa|x|1\r\n");
  // Cursor and format codes, and a heart that a WWIV host reads as a colour
  // with the digit after it.
  EXPECT_EQ(linesIn(HostDialect::kPipe, {"|[X01|$D09#|[\x03"
                                         "5\x03|"}),
            "||07[X01||07$D09#||07[\x03|075\x03|\r\n");
}

TEST(HostFormTest, TextJoinedWhereACodeLeftNothingNeverOpensACode) {
  // "@0" + code + "F@" would read "@0F@" once the code between is gone.
  EXPECT_EQ(linesIn(HostDialect::kPlain, {"x@0@07@F@y", "@0@CLS@7@"}),
            "x?0F@y\r\n?07@\r\n");
  // Where the form has codes, the colour in force breaks it.
  EXPECT_EQ(linesIn(HostDialect::kAnsi, {"@C@PAUSE@LS@", "a@PAUSE@@"}),
            "@\x1b[0;37;40mCLS@\r\na@\r\n");
  // A pipe code is no byte that ends an "@" name: the "@" stands in.
  EXPECT_EQ(linesIn(HostDialect::kPipe, {"@0@07@F@"}), "?0|07|16F@\r\n");
}

TEST(HostFormTest, AnAtBeforeACodeThatBecomesNothingOpensNoCode) {
  for (const HostFormFacts& form : kHostForms) {
    for (const char* before : {"@", "A@"}) {
      for (const char* code : {"@0F@", "@CLS@", "@PAUSE@"}) {
        for (const char* after : {"CLS@ x", "PAUSE@", "0F@"}) {
          const std::string line = before + std::string(code) + after;
          FormReading reading =
              readForm(form.dialect, linesIn(form.dialect, {line}));
          EXPECT_EQ(reading.problem, "") << form.option << " " << line;
          EXPECT_EQ(codesIn(reading.list, {true, true, true}),
                    codesIn(line, shownBy(form)))
              << form.option << " " << line;
        }
      }
    }
  }
}

// "@PAUS" + code + "E" + code + "@" reads "@PAUSE@" once both codes are
// gone: the "@" of the longest code stands as far before the last join as
// one can.
TEST(HostFormTest, ACodeJoinedAcrossTwoCodesThatBecomeNothingIsBroken) {
  struct Case {
    HostDialect dialect;
    std::string colours;  // "x@PAUS@0F@E@0F@@ y"
    std::string pauses;   // "x@PAUS@PAUSE@E@PAUSE@@ y"
  };
  const std::string sgr = "\x1b[0;1;37;40m";
  const std::string ctrlA =
      "\x01N\x01H\x01W\x01"
      "0";
  const Case cases[] = {
      {HostDialect::kAnsi, "x@PAUS" + sgr + "E" + sgr + "@ y",
       "x@" + sgr + "PAUSE@ y"},
      {HostDialect::kUtf8Ansi, "x@PAUS" + sgr + "E" + sgr + "@ y",
       "x@" + sgr + "PAUSE@ y"},
      {HostDialect::kPipe, "x?PAUS|15|16E|15|16@ y", "x?PAUS|PAE|PA@ y"},
      {HostDialect::kCtrlA, "x@PAUS" + ctrlA + "E" + ctrlA + "@ y",
       "x@PAUS\x01PE\x01P@ y"},
      {HostDialect::kPlain, "x?PAUSE@ y", "x?PAUSE@ y"},
  };
  for (const HostFormFacts& form : kHostForms) {
    const Case* c = std::ranges::find(cases, form.dialect, &Case::dialect);
    ASSERT_NE(c, std::end(cases)) << form.option << " has no case";
    EXPECT_EQ(linesIn(form.dialect,
                      {"x@PAUS@0F@E@0F@@ y", "x@PAUS@PAUSE@E@PAUSE@@ y"}),
              c->colours + "\r\n" + c->pauses + "\r\n")
        << form.option;
  }
}

TEST(HostFormTest, TheBoardNameComesFromTheTitleLine) {
  HostForm form;
  std::string out;
  renderHostLine(form, cp437Table(), "@0E@Bad\x1b \x03Name  List of BBS's",
                 out);
  renderHostLine(form, cp437Table(), "Other  List of BBS's", out);
  ASSERT_TRUE(form.boardName);
  EXPECT_EQ(*form.boardName, "Bad? \x03Name");
  EXPECT_EQ(form.lineCount, 2u);
  EXPECT_EQ(form.bytesWritten, out.size());
}

// The README's nightly job: a link left where the display file goes is
// replaced, never written through.
TEST(HostFormTest, TheNightlyJobReplacesTheDisplayFileWhole) {
  TempDir dir;
  writeFile(dir.file("kestran.lst"), readFile(kGolden + "harbor.lst"));
  writeFile(dir.file("victim"), "keep");
  ASSERT_EQ(
      symlink(dir.file("victim").c_str(), dir.file("bbslist.ans").c_str()), 0);
  const std::vector<std::string> job = {"--ans", "-o", dir.file("bbslist.ans")};
  ASSERT_EQ(runView(job, dir.path()).exitCode, 0);
  EXPECT_EQ(readFile(dir.file("victim")), "keep");
  EXPECT_EQ(readFile(dir.file("bbslist.ans")),
            converted(HostDialect::kAnsi, readFile(kGolden + "harbor.lst")));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("bbslist.ans")));
  // A failed night says so, and leaves the file as it was and no stray file
  // behind.
  std::filesystem::remove(dir.file("kestran.lst"));
  const ViewRun failed = runView(job, dir.path());
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(readFile(dir.file("bbslist.ans")),
            converted(HostDialect::kAnsi, readFile(kGolden + "harbor.lst")));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    files += entry.path().filename().string() != "victim" ? 1 : 0;
  }
  EXPECT_EQ(files, 1);
}

TEST(SauceRecordTest, TheAnsiFileEndsInARecordOfTheBoardDatedWithTheList) {
  TempDir dir;
  const std::string list = readFile(kGolden + "harbor.lst");
  writeFile(dir.file("kestran.lst"), list);
  // 2 July 1994, noon: the same local date everywhere.
  std::string touch = "touch -d '1994-07-02 12:00' " + dir.file("kestran.lst");
  ASSERT_EQ(std::system(touch.c_str()), 0);
  ViewRun run = runView({"--ans", "--sauce"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string data = converted(HostDialect::kAnsi, list);
  ASSERT_EQ(run.output.size(), data.size() + 1 + kSauceRecordSize);
  EXPECT_EQ(run.output.substr(0, data.size()), data);
  std::string_view sauce = std::string_view(run.output).substr(data.size() + 1);
  EXPECT_EQ(run.output[data.size()], '\x1a');
  EXPECT_EQ(sauce.substr(7, 35), "Harbor Nights BBS" + std::string(18, ' '));
  EXPECT_EQ(sauce.substr(82, 8), "19940702");
  std::uint32_t size = 0;
  for (int i = 3; i >= 0; --i) {
    size = size << 8 | static_cast<unsigned char>(sauce[90 + i]);
  }
  EXPECT_EQ(size, data.size());
  EXPECT_EQ(sauce.substr(98, 2), "\x18\x00"s);  // 24 lines
}

TEST(SauceRecordTest, FieldsStandWhereArtViewersReadThem) {
  std::string out = "data";
  SauceRecord record;
  const std::string longTitle(40, 'T');
  record.title = longTitle;
  record.date = 0;
  record.dataSize = 0x01020304;
  record.lineCount = 70000;  // more than the field holds
  appendSauce(record, out);
  ASSERT_EQ(out.size(), 4 + 1 + kSauceRecordSize);
  std::string_view sauce = std::string_view(out).substr(5);
  EXPECT_EQ(out[4], '\x1a');
  EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
  EXPECT_EQ(sauce.substr(7, 35), std::string(35, 'T'));
  EXPECT_EQ(sauce.substr(42, 40), std::string(40, ' '));
  EXPECT_EQ(sauce.substr(82, 8).find_first_not_of("0123456789"),
            std::string_view::npos);
  EXPECT_EQ(sauce.substr(90, 4), "\x04\x03\x02\x01");
  EXPECT_EQ(sauce.substr(94, 2), "\x01\x01");   // character, ANSI
  EXPECT_EQ(sauce.substr(96, 2), "\x50\x00"s);  // 80 columns
  EXPECT_EQ(sauce.substr(98, 2), "\xff\xff");   // lines, at most
  EXPECT_EQ(sauce.substr(100, 5), std::string(5, '\0'));
  EXPECT_EQ(sauce[105], '\x01');  // iCE colours
  EXPECT_EQ(sauce.substr(106), "IBM VGA" + std::string(15, '\0'));
}

}  // namespace
}  // namespace kestran::testing
