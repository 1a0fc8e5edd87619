// kestran-view as a program: its command line, its exits and what it writes
// to a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "html_check.h"
#include "view_test_support.h"

namespace kestran::testing {
namespace {

using namespace std::string_literals;

// Runs the built program as a child process and compares its exit code, standard output and
// standard error with exact or partial expected text. Each test makes its own temporary directory,
// writes the lists or settings it needs there, and starts the program with that directory as its
// working directory, so relative names in arguments and messages refer to it. Successful runs are
// checked for what reaches standard output in the different forms; failing runs go through a table
// of arguments and messages or a test of their own. One test first runs the board program to
// produce the list it then shows, and another changes the locale of the test process and puts it
// back.
const std::string kRule = repeated("═", 77);

// The worked example's list as a pipe gets it: UTF-8, no codes.
const std::vector<std::string> kExampleShown = {
    kRule,
    "Riverside BBS  List of BBS's",
    kRule,
    "",
    "Flags: B = Baud   E = Echomail   I = Internet   Q = QWK mail   D = doors",
    "",
    "BBS Name                  Phone #       Software            B      E  I  "
    "Q  D",
    "",
    "Lighthouse Point BBS      555-201-3344  Host-A 1.0          14400  Y  N  "
    "Y  N",
    " Info -Files for OS/2 and DOS",
    "       Open 24 hours",
};

TEST(ViewProgramTest, HelpPrintsUsageAndEndsWithZero) {
  TempDir dir;
  for (std::string option : {"--help", "-h"}) {
    ViewRun run = runView({option}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << option;
    EXPECT_TRUE(run.output.starts_with(
        "Usage: kestran-view [FORM] [-o OUTPUT] [FILE]\n"))
        << run.output;
    EXPECT_EQ(run.errors, "");
  }
}

TEST(ViewProgramTest, APipeGetsTheListAsPlainUtf8) {
  TempDir dir;
  ViewRun run = runView({kDisplayCodeList}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(run.output.starts_with(lf(kExampleShown))) << run.output;
  // The newline on both sides makes this match only a rule that fills its line alone with exactly
  // 77 characters.
  EXPECT_NE(run.output.find(std::string("\n").append(repeated("─", 77)) + "\n"),
            std::string::npos);
  // Neither an escape byte nor an at sign may be left: the display codes in the list have to be
  // dropped for a pipe, not turned into terminal colours or passed through.
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.output.find('@'), std::string::npos);
  // The list's closing empty line is kept.
  EXPECT_TRUE(run.output.ends_with("v" KESTRAN_VERSION "\n" + kRule + "\n\n"));
}

TEST(ViewProgramTest, ATextOnlyListChangesOnlyItsCharacterSet) {
  TempDir dir;
  std::string expected = readFile(kTextOnlyList);
  // The expected text is derived from the fixture itself: carriage returns go first, then the
  // rules are translated. All other bytes must come out exactly as they stand in the list.
  expected.erase(std::remove(expected.begin(), expected.end(), '\r'),
                 expected.end());
  std::string rule(77, '\xCD');
  // Each run of 77 bytes of 0xCD becomes the 77 three-byte characters of kRule, 231 bytes in all.
  // The UTF-8 form of that character is E2 95 90 and holds no 0xCD, so a replaced rule is not
  // found again and the loop ends.
  for (std::size_t at; (at = expected.find(rule)) != std::string::npos;) {
    expected.replace(at, rule.size(), kRule);
  }
  ViewRun run = runView({kTextOnlyList}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, expected);
}

TEST(ViewProgramTest, ShowsKestranLstOfTheCurrentDirectoryByDefault) {
  TempDir dir;
  writeFile(dir.file("kestran.lst"), readFile(kDisplayCodeList));
  ViewRun run = runView({}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(run.output.starts_with(lf(kExampleShown)));
}

// Lines are read as the board host reads them.
TEST(ViewProgramTest, ReadsDosLineEndsAndStopsAtCtrlZ) {
  TempDir dir;
  // The s suffix keeps the NUL inside the string; without it the text would end after the c. A
  // lone carriage return ends a line just as CR LF does, so "a\rb" gives two lines, the NUL is
  // dropped to give "cd", and nothing from the 0x1A on is shown.
  writeFile(dir.file("dos.lst"), "a\rb\r\nc\0d\r\n\x1a\r\nnever\r\n"s);
  ViewRun run = runView({"dos.lst"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "a\nb\ncd\n");
}

TEST(ViewProgramTest, DoubleDashEndsTheOptions) {
  TempDir dir;
  writeFile(dir.file("--html"), "x\r\n");
  // Without the leading "--", the file's name would be taken as the option that selects the HTML
  // form.
  ViewRun run = runView({"--", "--html"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "x\n");
}

TEST(ViewProgramTest, HtmlOfTheExampleListIsOneWellFormedPage) {
  TempDir dir;
  ViewRun run = runView({"--html", kDisplayCodeList}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  // The checker returns a description of the problem, so an empty string means the page passed,
  // and a failure prints what is wrong.
  EXPECT_EQ(wellFormednessProblem(run.output), "");
  EXPECT_NE(run.output.find("<title>Riverside BBS  List of BBS&#39;s</title>"),
            std::string::npos);
  EXPECT_NE(run.output.find("<span class=\"f11 b0\">" + kRule + "</span>\n"),
            std::string::npos);
  // The angle brackets around Q are text in the list; written unescaped they would open a tag in
  // the page.
  EXPECT_NE(run.output.find("<span class=\"f14 b0\">SysOp&#39;s... Press "
                            "&lt;Q&gt; on the Main Menu"),
            std::string::npos);
  EXPECT_EQ(run.output.find("CLS"), std::string::npos);
}

// ---- Every error path: one line on standard error, nothing on standard
// ---- output, a non-zero exit.

struct ErrorCase {
  std::vector<std::string> arguments;
  int exitCode;
  // Holds only the part that differs between cases; expectComplaint adds the program name in front
  // and the newline behind.
  std::string message;
};

// Compares the whole of standard error, so a second line or a stray warning fails the case as
// surely as a wrong message does.
void expectComplaint(const ViewRun& run, const ErrorCase& c) {
  EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
  EXPECT_EQ(run.errors, "kestran-view: " + c.message + "\n");
  EXPECT_EQ(run.output, "");
}

// A missing list in a folder without settings: the folder is no board yet.
const std::string kNoBoard =
    ": no such file, and no vazuvo.cfg beside it: not a board directory; the "
    "example boards in /usr/share/doc/kestran/examples/ show how to start "
    "one";

TEST(ViewProgramTest, MissingFilesDirectoriesAndWrongCommandLinesFail) {
  TempDir dir;
  mkdir(dir.file("board").c_str(), 0755);
  // This folder holds settings, so a list missing from it gets the short "no such file" without
  // the kNoBoard hint. The upper-case name also checks that the settings file is found whatever
  // its case.
  mkdir(dir.file("settled").c_str(), 0755);
  writeFile(dir.file("settled/VAZUVO.CFG"), "Riverside BBS\r\n");
  writeFile(dir.file("a.lst"), "a\r\n");
  // Exit code 2 stands for a command line that cannot be understood, and those messages point to
  // --help. Exit code 1 stands for a file or folder that cannot be used. The folder "gone" must
  // stay uncreated, as two cases depend on its absence: one reads from it, the other writes into
  // it.
  const ErrorCase cases[] = {
      {{}, 1, "kestran.lst" + kNoBoard},
      {{"missing.lst"}, 1, "missing.lst" + kNoBoard},
      {{"--html", "missing.lst"}, 1, "missing.lst" + kNoBoard},
      {{"settled/kestran.lst"}, 1, "settled/kestran.lst: no such file"},
      {{"gone/kestran.lst"}, 1, "gone/kestran.lst: no such directory"},
      {{"board"}, 1, "board: is a directory"},
      {{""}, 1, ": no file name given"},
      {{"--bogus"},
       2,
       "unknown option \"--bogus\" (kestran-view --help shows the usage)"},
      {{"-x", "a.lst"},
       2,
       "unknown option \"-x\" (kestran-view --help shows the usage)"},
      {{"a.lst", "b.lst"},
       2,
       "one list at a time: \"b.lst\" is one too many (kestran-view --help "
       "shows the usage)"},
      {{"--html", "a.lst", "a.lst"},
       2,
       "one list at a time: \"a.lst\" is one too many (kestran-view --help "
       "shows the usage)"},
      {{"--ans", "--pipe", "a.lst"},
       2,
       "one output form at a time: \"--pipe\" is one too many (kestran-view "
       "--help shows the usage)"},
      {{"--sauce", "a.lst"},
       2,
       "--sauce goes with --ans (kestran-view --help shows the usage)"},
      {{"--utf8-ans", "--sauce", "a.lst"},
       2,
       "--sauce goes with --ans (kestran-view --help shows the usage)"},
      {{"a.lst", "-o"},
       2,
       "\"-o\" needs the name of the file to write (kestran-view --help shows "
       "the usage)"},
      {{"--output=", "a.lst"},
       2,
       "\"--output=\" needs the name of the file to write (kestran-view "
       "--help shows the usage)"},
      {{"-o", "x", "--output", "y", "a.lst"},
       2,
       "one output file at a time: \"y\" is one too many (kestran-view "
       "--help shows the usage)"},
      {{"-o", "board", "a.lst"}, 1, "board: cannot be written: is a directory"},
      {{"-o", "gone/x", "a.lst"},
       1,
       "gone/x: cannot be written: its folder gone does not exist; make it "
       "first: mkdir -p gone"},
  };
  for (const ErrorCase& c : cases)
    expectComplaint(runView(c.arguments, dir.path()), c);
}

TEST(ViewProgramTest, ALineTooLongToReadIsLeftOutAndReported) {
  TempDir dir;
  // The 40000-byte line sits between two short ones to show that reading picks up again at the
  // right place after it, and that the line still counts in the numbering.
  writeFile(dir.file("long.lst"),
            crlf({"first", std::string(40000, 'x'), "last"}));
  ViewRun run = runView({"long.lst"}, dir.path());
  // The run fails although the rest of the list is shown, so a caller can tell that the output is
  // incomplete.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors,
            "kestran-view: long.lst: line 2 is too long to show; left out\n");
  EXPECT_EQ(run.output, "first\nlast\n");
}

// A board name that fills the title line beside its colour code gives the
// longest line a run writes.
TEST(ViewProgramTest, EveryFormShowsTheLongestLineARunWrites) {
  TempDir dir;
  // The colour code takes 4 bytes and the title text 15, so the name gets 32767 - 4 - 15 = 32748
  // bytes and the finished title line is exactly 32767 bytes long.
  const std::string name(32767 - "@0E@"s.size() - "  List of BBS's"s.size(),
                         'N');
  writeFile(dir.file("vazuvo.cfg"), crlf(settingsLines({{1, name}})));
  ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
  const std::vector<std::string> written =
      splitLines(readFile(dir.file("kestran.lst")));
  // Stops the test before written[1] is read from a list that is too short.
  ASSERT_GE(written.size(), 2u);
  // Confirms that the board program wrote the title uncut; otherwise the forms below would be
  // tried on a shorter line than intended.
  ASSERT_EQ(written[1], "@0E@" + name + "  List of BBS's");
  // The empty entry is a run without any form option, which gives the plain text for a pipe.
  for (const std::vector<std::string>& form :
       std::vector<std::vector<std::string>>{{},
                                             {"--html"},
                                             {"--ans", "--sauce"},
                                             {"--utf8-ans"},
                                             {"--pipe"},
                                             {"--ctrl-a"},
                                             {"--plain"}}) {
    std::vector<std::string> arguments = form;
    arguments.push_back("kestran.lst");
    const ViewRun run = runView(arguments, dir.path());
    const std::string shown = form.empty() ? "(pipe)" : form.front();
    EXPECT_EQ(run.exitCode, 0) << shown;
    EXPECT_EQ(run.errors, "") << shown;
    // Up to the apostrophe, which the page writes as a reference.
    EXPECT_NE(run.output.find(name + "  List of BBS"), std::string::npos)
        << shown;
  }
}

TEST(ViewProgramTest, AFullOutputIsReported) {
  TempDir dir;
  for (std::string mode : {"", "--html", "--ans", "--pipe"}) {
    std::vector<std::string> arguments{kDisplayCodeList};
    // An empty mode must add no argument at all, since an empty string would itself count as a
    // file name and be refused.
    if (!mode.empty()) arguments.insert(arguments.begin(), mode);
    // On Linux every write to /dev/full fails with "no space left on device", so the error arises
    // without filling a disk. The program has to notice it even if the data is only flushed at the
    // end.
    ViewRun run = runView(arguments, dir.path(), "/dev/full");
    EXPECT_EQ(run.exitCode, 1) << mode;
    EXPECT_EQ(run.errors,
              "kestran-view: cannot write to standard output: No space left "
              "on device\n");
  }
}

TEST(ViewProgramTest, AnUnreadableListIsReported) {
  TempDir dir;
  writeFile(dir.file("locked.lst"), "a\r\n");
  chmod(dir.file("locked.lst").c_str(), 0);
  // Lets another user enter the folder, so that the refusal comes from the list's own mode of 0
  // and not from the path to it.
  chmod(dir.path().c_str(), 0755);
  RunOptions options;
  options.arguments = {"locked.lst"};
  // Root can read a file whatever its mode, so with root's rights the list would open and no error
  // would appear. This option is also why the test calls runProgram itself: runView has no
  // parameter for it.
  options.unprivileged = true;
  options.captureStderr = true;
  const RunResult run = runProgram(kKestranView, dir.path(), options);
  EXPECT_EQ(run.errors, "kestran-view: locked.lst: permission denied\n");
  EXPECT_EQ(run.exitCode, 1);
}

// A file name or an option may hold an escape sequence (here one that
// retitles the terminal window): standard error shows it escaped.
TEST(ViewProgramTest, ControlBytesInAComplaintAreShownEscaped) {
  TempDir dir;
  // With settings beside the missing list the complaint ends in plain "no such file", which keeps
  // the expected text short.
  writeFile(dir.file("vazuvo.cfg"), "Riverside BBS\r\n");
  struct Case {
    const char* locale;
    std::string argument;
    std::string shown;
  };
  // The literals are split after \x9b because a hex escape takes in every hex digit that follows,
  // and the 2 would become part of it. A backslash in the name is doubled, so it can't be confused
  // with one that starts an escape. In the C locale the three bytes E2 82 AC come out with only
  // the 82 escaped, as it alone lies in 0x80-0x9F.
  const Case cases[] = {
      {"C.UTF-8", "\x1b]0;title\x07.lst", "\\x1b]0;title\\x07.lst"},
      {"C.UTF-8",
       "a\x7f\x9b"
       "2J\\b",
       "a\\x7f\\x9b2J\\\\b"},
      // C1 controls as UTF-8 characters, a cut character; Zürich and €
      // stay as they are.
      {"C.UTF-8",
       "\xc2\x9b"
       "2J \xc3 Z\xc3\xbcrich \xe2\x82\xac",
       "\\xc2\\x9b2J \\xc3 Z\xc3\xbcrich \xe2\x82\xac"},
      // Where text is not UTF-8 every byte 0x80-0x9F is a C1 control.
      {"C",
       "\xc2\x9b"
       "2J Z\xc3\xbcrich \xe2\x82\xac",
       "\xc2\\x9b2J Z\xc3\xbcrich \xe2\\x82\xac"},
  };
  const char* before = std::getenv("LC_ALL");
  // The value is copied before the first setenv, which may invalidate the pointer from getenv.
  // After that, the pointer serves only to tell whether the variable was set.
  const std::string saved = before ? before : "";
  for (const Case& c : cases) {
    // The locale reaches the program through the environment it inherits from the test process, as
    // runView has no parameter for it.
    setenv("LC_ALL", c.locale, 1);
    ViewRun run = runView({c.argument}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "kestran-view: " + c.shown + ": no such file\n");
    EXPECT_EQ(run.errors.find('\x1b'), std::string::npos);
  }
  // An unknown option is reported by a different message than a missing file, so its escaping is
  // checked separately. This run still uses the locale of the last case.
  ViewRun option = runView({"--\x1b[2J"}, dir.path());
  EXPECT_EQ(option.errors,
            "kestran-view: unknown option \"--\\x1b[2J\" (kestran-view "
            "--help shows the usage)\n");
  // Later tests in this process share the environment. A variable that was unset is removed again
  // rather than set to an empty string.
  if (before) {
    setenv("LC_ALL", saved.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace kestran::testing
