#include "runtime/text_file.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "runtime/file_fixture.h"
#include "support/fault_support.h"
#include "support/test_support.h"

namespace kestran {
namespace {

using namespace std::string_literals;
using testing::becomeNobody;
using testing::crlf;
using testing::fileExists;
using testing::kNobody;
using testing::readFile;
using testing::SmallDisk;
using testing::writeFile;

class TextFileTest : public testing::FileTest {
 protected:
  // Reads a file of `bytes` to its end, in blocks of `block` bytes: each
  // line in brackets, then "<end>" once the end test says so; a read there
  // must fail and keep the line.
  std::string transcript(const std::string& bytes,
                         std::size_t block = kBufferSize) {
    writeFile(at("in.txt"), bytes);
    return transcriptOf(at("in.txt"), bytes.size() + 1, block);
  }

  // The same for the file at `path`, reading at most `mostLines` lines.
  std::string transcriptOf(const std::string& path, std::size_t mostLines,
                           std::size_t block = kBufferSize) {
    TextFile file;
    EXPECT_EQ(openForReading(file, path, block), ErrorCode::kNone);
    std::string out;
    for (std::size_t step = 0; step <= mostLines; ++step) {
      bool ended = false;
      EXPECT_EQ(atEnd(file, ended), ErrorCode::kNone);
      Text line = "keep";
      if (ended) {
        EXPECT_EQ(readLine(file, line), ErrorCode::kInputPastEnd);
        EXPECT_EQ(line, "keep");
        return out + "<end>";
      }
      EXPECT_EQ(readLine(file, line), ErrorCode::kNone);
      out += "[" + line + "]";
    }
    return out + "<never ends>";
  }

  // The bytes of a file that held `before` (nullptr: missing) after `lines`
  // were appended to it.
  std::string appended(const char* before, std::size_t beforeSize,
                       AppendStart start,
                       const std::vector<std::string>& lines) {
    std::string path = at("out.txt");
    // The size is passed along because the bytes may hold a NUL, where a plain C string would end.
    if (before != nullptr) writeFile(path, std::string(before, beforeSize));
    TextFile file;
    EXPECT_EQ(openForAppending(file, path, start), ErrorCode::kNone);
    for (const std::string& line : lines) {
      // EXPECT, since the ASSERT macros return without a value and cannot be used in a function
      // that gives a string.
      EXPECT_EQ(writeLine(file, line), ErrorCode::kNone);
    }
    EXPECT_EQ(closeFile(file), ErrorCode::kNone);
    // Short lines wait in the buffer until the file is closed, so the bytes can be compared only
    // now.
    return readFile(path);
  }
};

// ---- Reading lines -------------------------------------------------------

TEST_F(TextFileTest, LineEndsNulsAndEndMarks) {
  struct Case {
    std::string bytes;
    std::string lines;
  };
  // A CR ends a line and takes one LF after it along; an LF elsewhere is text. So "A\r\r\n" is "A"
  // and an empty line: the first CR ends "A", the second ends nothing but itself and the LF.
  // Ctrl-Z ends the file wherever it stands. NULs are dropped but still begin a line, which is why
  // two of them give one empty line and an empty file gives none.
  const Case cases[] = {
      {"A\r\nB\r\n", "[A][B]<end>"},
      {"A\r\nB", "[A][B]<end>"},
      {"A\r\n\x1a", "[A]<end>"},
      {"A\r\n\r\n", "[A][]<end>"},
      {"A\rB\r", "[A][B]<end>"},
      {"A\r\r\n", "[A][]<end>"},
      {"A\r", "[A]<end>"},
      {"A\nB\n", "[A\nB\n]<end>"},
      {"A\n\rB\r\n", "[A\n\rB]<end>"},
      {"A\n\r\rB", "[A\n\r][B]<end>"},  // only the CR right after LF stays
      {"A\n\0\rB"s, "[A\n][B]<end>"},   // a NUL between them ends the line
      {"A\0B\r\n"s, "[AB]<end>"},
      {"\0\0"s, "[]<end>"},
      {"A\x1a"
       "B\r\n",
       "[A]<end>"},
      {"A\r\x1a\r\n", "[A]<end>"},
      {"", "<end>"},
      {"\x1a"
       "A\r\n",
       "<end>"},
      {"\r\n", "[]<end>"},
      {"\x80\xc4\xcd\xff\r\n", "[\x80\xc4\xcd\xff]<end>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(transcript(c.bytes), c.lines)
        << ::testing::PrintToString(c.bytes);
  }
}

// Old editors pad with NUL, and a sparse file reads as NUL in its holes:
// a run of them is dropped whole, however long, as each byte would be.
TEST_F(TextFileTest, NulRunsAndHolesAreDroppedWhole) {
  const std::string nuls(5000, '\0');
  EXPECT_EQ(transcript("A" + nuls + "B\r\n"), "[AB]<end>");
  // The byte before the CR is a NUL, not the line's LF: the CR ends it.
  EXPECT_EQ(transcript("A\n" + nuls + "\rB"), "[A\n][B]<end>");
  // The NULs have begun a line, so the Ctrl-Z ends an empty line first and then the file; a Ctrl-Z
  // as the very first byte gives no line at all.
  EXPECT_EQ(transcript(nuls + "\x1a" + "B"), "[]<end>");

  // Holes of a megabyte between the bytes and after them.
  constexpr off_t kHole = 1 << 20;
  // The holes fall at the places that matter: inside a line ("A", "B"), and between an LF and a
  // CR, where the NULs make the CR a line end. The Ctrl-Z comes before the last hole.
  const std::string parts[] = {"A", "B\r\nC\n", "\rD\x1a"};
  std::string dense;
  const std::string sparse = at("sparse.txt");
  int descriptor = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0);
  off_t offset = 0;
  for (const std::string& part : parts) {
    offset += kHole;
    dense += std::string(kHole, '\0') + part;
    // Writing beyond the end leaves the skipped part as a hole that reads as NUL.
    ASSERT_EQ(pwrite(descriptor, part.data(), part.size(), offset),
              static_cast<ssize_t>(part.size()));
    offset += static_cast<off_t>(part.size());
  }
  // Lengthens the file past its last byte, which makes the final hole.
  ASSERT_EQ(ftruncate(descriptor, offset + kHole), 0);
  close(descriptor);
  dense += std::string(kHole, '\0');
  // The sparse file must read like the same bytes written out. The fixed text on the next line
  // catches the case that both are wrong in the same way.
  EXPECT_EQ(transcriptOf(sparse, 10), transcript(dense));
  EXPECT_EQ(transcriptOf(sparse, 10), "[AB][C\n][D]<end>");
  // Holes up to the end: one empty line, as NULs after the last line give.
  ASSERT_EQ(truncate(sparse.c_str(), 0), 0);
  // The first truncation dropped all data, so growing the file again gives eight megabytes without
  // one written byte.
  ASSERT_EQ(truncate(sparse.c_str(), 8 * kHole), 0);
  EXPECT_EQ(transcriptOf(sparse, 10), "[]<end>");
}

// kestran's own blocks, and the larger ones a tool reading a list asks for.
constexpr std::size_t kReadingBlocks[] = {kBufferSize, 16384};

TEST_F(TextFileTest, LinesCrossTheBufferBoundary) {
  for (const std::size_t block : kReadingBlocks) {
    SCOPED_TRACE(block);
    const std::string fill(block - 1, 'a');  // all but the block's last byte
    const std::string full(block, 'a');
    const std::string fill2(block - 2, 'a');
    // A CR as the block's last byte and its LF as the next one's first still
    // make one line end.
    EXPECT_EQ(transcript(fill + "\r\nB", block), "[" + fill + "][B]<end>");
    // A Ctrl-Z as the next block's first byte, after a line end and inside
    // a line.
    EXPECT_EQ(transcript(fill2 + "\r\n\x1a" + "junk\r\n", block),
              "[" + fill2 + "]<end>");
    EXPECT_EQ(transcript(full + "\x1a" + "b\r\n", block),
              "[" + full + "]<end>");
    // Each rule byte as the last of one block or the first of the next.
    struct Case {
      std::string bytes;
      std::string lines;
    };
    const Case cases[] = {
        {fill + "\rB", "[" + fill + "][B]<end>"},
        {fill + "\n\rB\r\n", "[" + fill + "\n\rB]<end>"},
        {fill + "\n\r\rB", "[" + fill + "\n\r][B]<end>"},
        {fill2 + "\n\0\rB"s, "[" + fill2 + "\n][B]<end>"},
        {fill + "\0b\r\n"s, "[" + fill + "b]<end>"},
        {full + "\0b\r\n"s, "[" + full + "b]<end>"},
        {fill + "\x1a" + "b\r\n", "[" + fill + "]<end>"},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(transcript(c.bytes, block), c.lines)
          << ::testing::PrintToString(c.bytes);
    }
    const std::string shorter(block / 2 + 44, 'x'), longer(2 * block - 24, 'y');
    EXPECT_EQ(transcript(crlf({shorter, longer}), block),
              "[" + shorter + "][" + longer + "]<end>");
  }
}

TEST_F(TextFileTest, RuleBytesAreFoundAtEveryPlaceInARun) {
  // Runs are scanned a word at a time: a rule byte after plain runs of each
  // length up to two words, among control bytes next to the rule bytes'
  // values and high bytes.
  const std::string plain = "a\tb\x7f\x80\xff\x1b\x19 \x0c\x0e\x01\xc4zz!";
  for (std::size_t n = 1; n <= plain.size(); ++n) {
    const std::string run = plain.substr(0, n);
    // The second run starts right behind the CR, so the scan also begins at a different place in a
    // word for each length.
    EXPECT_EQ(transcript(run + "\r" + run), "[" + run + "][" + run + "]<end>");
    EXPECT_EQ(transcript(run + "\0"s + run + "\r\n"),
              "[" + run + run + "]<end>");
    EXPECT_EQ(transcript(run + "\x1a" + run), "[" + run + "]<end>");
  }
}

TEST_F(TextFileTest, LongestLineAndTheOneByteTooLong) {
  // The longest line that can be read is one byte shorter than kMaxTextLength; `longest + "x"` has
  // exactly kMaxTextLength bytes and is refused.
  const std::string longest(kMaxTextLength - 1, 'x');
  writeFile(at("in.txt"), crlf({longest, longest + "x", "next"}) + longest +
                              std::string(10, '\0') + "\r\n");
  TextFile file;
  ASSERT_EQ(openForReading(file, at("in.txt")), ErrorCode::kNone);
  Text line;
  ASSERT_EQ(readLine(file, line), ErrorCode::kNone);
  EXPECT_EQ(line, longest);
  line = "keep";
  EXPECT_EQ(readLine(file, line), ErrorCode::kIllegalFunctionCall);
  EXPECT_EQ(line, "keep");
  ASSERT_EQ(readLine(file, line), ErrorCode::kNone);
  EXPECT_EQ(line, "next");  // the too-long line is skipped whole
  ASSERT_EQ(readLine(file, line), ErrorCode::kNone);
  EXPECT_EQ(line, longest);  // NUL bytes do not count
}

// A large block can hold a line longer than the longest asked for, ended in
// the block; it fails all the same. The handle wrote the file first, with
// the smaller buffer that appending takes.
TEST_F(TextFileTest, ALargeBlockKeepsTheLongestLineAskedFor) {
  const std::string longest(kBufferSize, 'x');
  TextFile file;
  ASSERT_EQ(openForAppending(file, at("in.txt")), ErrorCode::kNone);
  for (const std::string& text : {longest, longest + "x", "next"s}) {
    ASSERT_EQ(writeLine(file, text), ErrorCode::kNone);
  }
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  ASSERT_EQ(openForReading(file, at("in.txt"), 16384), ErrorCode::kNone);
  Text line;
  ASSERT_EQ(readLineUpTo(file, line, kBufferSize), ErrorCode::kNone);
  EXPECT_EQ(line, longest);
  EXPECT_EQ(readLineUpTo(file, line, kBufferSize),
            ErrorCode::kIllegalFunctionCall);
  EXPECT_EQ(line, longest);
  ASSERT_EQ(readLineUpTo(file, line, kBufferSize), ErrorCode::kNone);
  EXPECT_EQ(line, "next");
}

TEST_F(TextFileTest, TooLongLineWithInnerLineFeedsIsSkippedToItsCr) {
  // LF and LF CR belong to the line, also while it is being skipped.
  writeFile(at("in.txt"), std::string(40000, 'x') + "\n\r" +
                              std::string(100, 'y') + "\r\nB\r\n");
  TextFile file;
  ASSERT_EQ(openForReading(file, at("in.txt")), ErrorCode::kNone);
  Text line;
  // The limit is passed among the x bytes, with the LF CR still ahead. Were that CR taken for a
  // line end while skipping, the y bytes would come back as the next line.
  EXPECT_EQ(readLine(file, line), ErrorCode::kIllegalFunctionCall);
  ASSERT_EQ(readLine(file, line), ErrorCode::kNone);
  EXPECT_EQ(line, "B");
}

TEST_F(TextFileTest, EndTestConsumesNothingAndTheEndStays) {
  writeFile(at("in.txt"),
            "AB\r\n\x1a"
            "C\r\n");
  TextFile file;
  ASSERT_EQ(openForReading(file, at("in.txt")), ErrorCode::kNone);
  // Starts as true, so the test must really write false.
  bool ended = true;
  ASSERT_EQ(atEnd(file, ended), ErrorCode::kNone);
  ASSERT_EQ(atEnd(file, ended), ErrorCode::kNone);
  EXPECT_FALSE(ended);
  Text line;
  ASSERT_EQ(readLine(file, line), ErrorCode::kNone);
  EXPECT_EQ(line, "AB");
  // The end mark is not used up by meeting it: later calls stop there too, and the "C" behind it
  // does not come out.
  for (int again = 0; again < 3; ++again) {
    ASSERT_EQ(atEnd(file, ended), ErrorCode::kNone);
    EXPECT_TRUE(ended);
    EXPECT_EQ(readLine(file, line), ErrorCode::kInputPastEnd);
  }
}

// ---- Appending and writing -----------------------------------------------

TEST_F(TextFileTest, AppendingNeverGoesThroughALinkNorCutsAnotherFile) {
  // Opening at the end mark cuts a file from its Ctrl-Z on, so a victim opened by mistake would
  // lose " tail" and show it even if nothing is written.
  const std::string victimBytes = "V\r\n\x1a tail";
  writeFile(at("victim"), victimBytes);
  writeFile(at("plain"), victimBytes);
  ASSERT_EQ(symlink(at("victim").c_str(), at("soft").c_str()), 0);
  ASSERT_EQ(symlink(at("nowhere").c_str(), at("dangling").c_str()), 0);
  ASSERT_EQ(link(at("victim").c_str(), at("hard").c_str()), 0);
  struct Case {
    const char* name;
    AppendTarget target;
    ErrorCode code;
  };
  // With kNewFile each name that exists is refused in the same way, whether it is a link or a
  // plain file. With kExistingOrNew a symbolic link counts as a refused permission, a file with a
  // second name as an access error.
  const Case cases[] = {
      {"soft", AppendTarget::kExistingOrNew, ErrorCode::kPermissionDenied},
      {"soft", AppendTarget::kNewFile, ErrorCode::kPathFileAccessError},
      {"dangling", AppendTarget::kExistingOrNew, ErrorCode::kPermissionDenied},
      {"dangling", AppendTarget::kNewFile, ErrorCode::kPathFileAccessError},
      {"hard", AppendTarget::kExistingOrNew, ErrorCode::kPathFileAccessError},
      {"hard", AppendTarget::kNewFile, ErrorCode::kPathFileAccessError},
      {"plain", AppendTarget::kNewFile, ErrorCode::kPathFileAccessError},
  };
  for (const Case& c : cases) {
    TextFile file;
    EXPECT_EQ(
        openForAppending(file, at(c.name), AppendStart::kAtEndMark, c.target),
        c.code)
        << c.name;
    EXPECT_FALSE(isOpen(file));
  }
  EXPECT_EQ(readFile(at("victim")), victimBytes);
  EXPECT_EQ(readFile(at("plain")), victimBytes);
  // Creating a file through the dangling link would have made this one.
  EXPECT_FALSE(fileExists(at("nowhere")));
  TextFile file;
  // A free name is accepted, so the refusals above come from what stood there and not from
  // kNewFile itself.
  ASSERT_EQ(openForAppending(file, at("new"), AppendStart::kAtEndMark,
                             AppendTarget::kNewFile),
            ErrorCode::kNone);
  ASSERT_EQ(writeLine(file, "X"), ErrorCode::kNone);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  EXPECT_EQ(readFile(at("new")), "X\r\n");
}

// Between two reopens the name is given to something else, and then the
// file comes back under it.
TEST_F(TextFileTest, AReopenWritesOnlyToTheFileItsOpeningMade) {
  const std::string victimBytes = "V\r\n\x1a tail";
  writeFile(at("victim"), victimBytes);
  struct Case {
    const char* what;
    // Puts something else under the name after the real file was moved aside.
    std::function<void()> takeName;
    ErrorCode code;
  };
  // Declared before the cases, whose lambdas hold a reference to it.
  const std::string name = at("out.lst");
  const Case cases[] = {
      {"a symbolic link",
       [&] { ASSERT_EQ(symlink(at("victim").c_str(), name.c_str()), 0); },
       ErrorCode::kPermissionDenied},
      {"a hard link",
       [&] { ASSERT_EQ(link(at("victim").c_str(), name.c_str()), 0); },
       ErrorCode::kPathFileAccessError},
      {"another file", [&] { writeFile(name, "other"); },
       ErrorCode::kPathFileAccessError},
      {"nothing", [] {}, ErrorCode::kPathFileAccessError},
  };
  // One handle goes through all cases, since the file to look for is remembered in it.
  TextFile file;
  ASSERT_EQ(openForAppending(file, name, AppendStart::kAtEndMark,
                             AppendTarget::kNewFile),
            ErrorCode::kNone);
  ASSERT_EQ(writeLine(file, "first"), ErrorCode::kNone);
  std::vector<std::string> written = {"first"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(closeFile(file), ErrorCode::kNone);
    // A renamed file stays the same file, so it must be accepted again once it is moved back.
    std::filesystem::rename(name, at("aside"));
    c.takeName();
    // In the case "nothing" the name is missing before and must be missing afterwards: the refused
    // reopening may not create a file.
    const std::string before = readFile(name);
    EXPECT_EQ(openForAppending(file, name, AppendStart::kAfterLastByte,
                               AppendTarget::kNewFile),
              c.code);
    EXPECT_FALSE(isOpen(file));
    EXPECT_EQ(readFile(name), before);
    // Twice: a failed reopen leaves the recorded file the one to look for.
    EXPECT_EQ(openForAppending(file, name, AppendStart::kAfterLastByte,
                               AppendTarget::kNewFile),
              c.code);
    // Does nothing and throws nothing when the name is missing, as in the last case.
    std::filesystem::remove(name);
    std::filesystem::rename(at("aside"), name);
    ASSERT_EQ(openForAppending(file, name, AppendStart::kAfterLastByte,
                               AppendTarget::kNewFile),
              ErrorCode::kNone);
    // Each accepted reopening leaves its case's name in the file, so the final comparison shows
    // that none was lost or went elsewhere.
    ASSERT_EQ(writeLine(file, c.what), ErrorCode::kNone);
    written.push_back(c.what);
  }
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  EXPECT_EQ(readFile(name), crlf(written));
  EXPECT_EQ(readFile(at("victim")), victimBytes);
}

// A file mounted over the name from another file system, where it has the
// very inode number of the file the opening made: the first file of a fresh
// tmpfs has the same number on each.
TEST_F(TextFileTest, AReopenTellsTheFileFromOneOfAnotherFileSystem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  std::filesystem::create_directory(at("ours"));
  std::filesystem::create_directory(at("theirs"));
  const SmallDisk ours(at("ours"), 1 << 20);
  const SmallDisk theirs(at("theirs"), 1 << 20);
  if (!ours.mounted()) GTEST_SKIP() << ours.refusal();
  ASSERT_TRUE(theirs.mounted()) << theirs.refusal();
  const std::string victimBytes = "V\r\n\x1a tail";
  const std::string victim = at("theirs/victim");
  // The first file on its file system, like out.lst on the other one, which is what gives both the
  // same inode number.
  writeFile(victim, victimBytes);
  const std::string name = at("ours/out.lst");
  TextFile file;
  ASSERT_EQ(openForAppending(file, name, AppendStart::kAtEndMark,
                             AppendTarget::kNewFile),
            ErrorCode::kNone);
  ASSERT_EQ(writeLine(file, "first"), ErrorCode::kNone);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  struct stat made {
  }, other{};
  ASSERT_EQ(stat(name.c_str(), &made), 0);
  ASSERT_EQ(stat(victim.c_str(), &other), 0);
  // Without equal numbers the reopening could be refused for the inode alone, and the test would
  // say nothing about the file system.
  ASSERT_EQ(made.st_ino, other.st_ino) << "no shared inode number to test";

  std::filesystem::rename(name, at("ours/aside"));
  // A bind mount of a file needs an existing file to cover.
  writeFile(name, "");
  // Unmounted however the test ends, before the mounts under it.
  struct BoundOver {
    std::string path;
    ~BoundOver() {
      // MNT_DETACH takes the mount off the tree even if a descriptor still holds it open.
      if (!path.empty()) umount2(path.c_str(), MNT_DETACH);
    }
  } bound;
  ASSERT_EQ(mount(victim.c_str(), name.c_str(), nullptr, MS_BIND, nullptr), 0)
      << std::strerror(errno);
  bound.path = name;
  // The name now leads to a file with the expected inode number on another device, so the device
  // has to be compared as well.
  EXPECT_EQ(openForAppending(file, name, AppendStart::kAfterLastByte,
                             AppendTarget::kNewFile),
            ErrorCode::kPathFileAccessError);
  EXPECT_FALSE(isOpen(file));
  (void)writeLine(file, "second");
  (void)closeFile(file);
  // The line and the closing above would have changed the victim if the handle had been opened on
  // it.
  EXPECT_EQ(readFile(victim), victimBytes);
  EXPECT_EQ(readFile(at("ours/aside")), "first\r\n");
}

TEST_F(TextFileTest, AppendingStartsAtTheEndMark) {
  // Lengths around the window of 128 bytes: a mark and 127 bytes fill it, so the mark is found and
  // everything from it on is cut. With 128 bytes after it the mark is the 129th from the end and
  // stays as text.
  const std::string b127(127, 'b'), b128(128, 'b'), b199(199, 'b');
  struct Case {
    std::string before;
    AppendStart start;
    std::string after;
  };
  const Case cases[] = {
      {"A\r\n\x1a", AppendStart::kAtEndMark, "A\r\nX\r\n"},
      {"A\r\n", AppendStart::kAtEndMark, "A\r\nX\r\n"},
      {"", AppendStart::kAtEndMark, "X\r\n"},
      // Stale bytes after the mark are cut, never left behind the new text.
      {"A\r\n\x1a"
       "old\r\n\x1a",
       AppendStart::kAtEndMark, "A\r\nX\r\n"},
      // The window is the last 128 bytes.
      {"\x1a" + b127, AppendStart::kAtEndMark, "X\r\n"},
      {"a\x1a" + b127, AppendStart::kAtEndMark, "aX\r\n"},
      {"a\x1a" + b128, AppendStart::kAtEndMark, "a\x1a" + b128 + "X\r\n"},
      {"A\x1a" + b199, AppendStart::kAtEndMark, "A\x1a" + b199 + "X\r\n"},
      // A reopen writes after the last byte, whatever it is.
      {"A\x1a\r\n", AppendStart::kAfterLastByte, "A\x1a\r\nX\r\n"},
      {"A\r\n\x1a", AppendStart::kAfterLastByte, "A\r\n\x1aX\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(appended(c.before.data(), c.before.size(), c.start, {"X"}),
              c.after)
        << ::testing::PrintToString(c.before);
  }
  // A missing file is created whichever start is asked for.
  for (AppendStart start :
       {AppendStart::kAtEndMark, AppendStart::kAfterLastByte}) {
    // Clears away the file of the round before, because a null `before` leaves the disk as it is.
    std::filesystem::remove(at("out.txt"));
    EXPECT_EQ(appended(nullptr, 0, start, {"X"}), "X\r\n");
  }
}

TEST_F(TextFileTest, WrittenLinesGetCrLfAndNoEndMark) {
  std::string allBytes;
  // CR, LF, NUL and Ctrl-Z go out like other bytes. The writer does not guard against them, so
  // such a line would not read back as one line.
  for (int code = 0; code < 256; ++code) allBytes.push_back(char(code));
  const std::string long500(500, 'w'), long1500(1500, 'v');
  std::vector<std::string> lines = {"", long500, allBytes, long1500, "z"};
  EXPECT_EQ(appended(nullptr, 0, AppendStart::kAtEndMark, lines), crlf(lines));
}

TEST_F(TextFileTest, BytesGoOutInBlocksOfTheBufferSize) {
  TextFile file;
  ASSERT_EQ(openForAppending(file, at("out.txt")), ErrorCode::kNone);
  // With its CR LF the line takes kBufferSize - 1 bytes, one too few for a block, so the file is
  // still empty.
  ASSERT_EQ(writeLine(file, std::string(kBufferSize - 3, 'a')),
            ErrorCode::kNone);
  EXPECT_EQ(readFile(at("out.txt")), "");
  // The "b" completes the block, which is written; "c" and the line end wait for the closing.
  ASSERT_EQ(writeLine(file, "bc"), ErrorCode::kNone);
  EXPECT_EQ(readFile(at("out.txt")).size(), kBufferSize);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  EXPECT_EQ(readFile(at("out.txt")),
            crlf({std::string(kBufferSize - 3, 'a'), "bc"}));
}

TEST_F(TextFileTest, LinePartsAreWrittenAsOneLineOfAtMostTheLongestText) {
  // Two halves and one byte are accepted, two halves and two bytes are refused: the sum of the
  // parts counts, not the size of a single one.
  const std::string half(kMaxTextLength / 2, 'h');
  TextFile file;
  ASSERT_EQ(openForAppending(file, at("out.txt")), ErrorCode::kNone);
  // Empty parts add nothing, not even a default string_view that points nowhere.
  ASSERT_EQ(writeLineParts(file, {"a", "", std::string_view(), "bc"}),
            ErrorCode::kNone);
  EXPECT_EQ(writeLineParts(file, {half, half, "xy"}),
            ErrorCode::kIllegalFunctionCall);
  ASSERT_EQ(writeLineParts(file, {half, half, "x"}), ErrorCode::kNone);
  // A line of no parts is still a line and writes its CR LF.
  ASSERT_EQ(writeLineParts(file, {}), ErrorCode::kNone);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  // The refused line left nothing behind, neither text nor a line end.
  EXPECT_EQ(readFile(at("out.txt")), crlf({"abc", half + half + "x", ""}));
  EXPECT_EQ(writeLineParts(file, {"x"}), ErrorCode::kBadFileNameOrNumber);
}

TEST_F(TextFileTest, LinePartsThatFillTheBufferGoOutAtOnce) {
  // A line whose line end is the block's last byte writes the block; the
  // next line, a byte short of filling one, waits.
  for (std::size_t waiting : {std::size_t{0}, std::size_t{100}}) {
    std::filesystem::remove(at("out.txt"));
    TextFile file;
    ASSERT_EQ(openForAppending(file, at("out.txt")), ErrorCode::kNone);
    if (waiting > 0) {
      // The text and its CR LF make `waiting` bytes in the buffer.
      ASSERT_EQ(writeLine(file, std::string(waiting - 2, 'w')),
                ErrorCode::kNone);
    }
    // With 100 bytes waiting, the text has kBufferSize - 102 bytes and its line end brings the
    // total to exactly kBufferSize.
    const std::string filling(kBufferSize - waiting - 2, 'f');
    // Split so that the parts are joined across the call; the temporary strings live until it
    // returns.
    ASSERT_EQ(writeLineParts(file, {filling.substr(0, 1), filling.substr(1)}),
              ErrorCode::kNone);
    EXPECT_EQ(readFile(at("out.txt")).size(), kBufferSize);
    // This line takes kBufferSize - 1 bytes, so the file keeps its size until the closing adds
    // them.
    ASSERT_EQ(writeLineParts(file, {std::string(kBufferSize - 3, 'n')}),
              ErrorCode::kNone);
    EXPECT_EQ(readFile(at("out.txt")).size(), kBufferSize);
    ASSERT_EQ(closeFile(file), ErrorCode::kNone);
    EXPECT_EQ(readFile(at("out.txt")).size(), 2 * kBufferSize - 1);
  }
}

TEST_F(TextFileTest, ReopeningPutsEverythingWrittenIntoTheFile) {
  TextFile file;
  ASSERT_EQ(openForAppending(file, at("out.txt")), ErrorCode::kNone);
  // The Ctrl-Z inside this line would be taken for the end mark, and cut, if a reopening used
  // kAtEndMark.
  ASSERT_EQ(writeLine(file, "head\x1a"), ErrorCode::kNone);
  for (const char* entry : {"one", "two", "three"}) {
    ASSERT_EQ(closeFile(file), ErrorCode::kNone);
    ASSERT_EQ(
        openForAppending(file, at("out.txt"), AppendStart::kAfterLastByte),
        ErrorCode::kNone);
    ASSERT_EQ(writeLine(file, entry), ErrorCode::kNone);
  }
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  EXPECT_EQ(readFile(at("out.txt")), crlf({"head\x1a", "one", "two", "three"}));
}

TEST_F(TextFileTest, DestroyingAnOpenHandleWritesWhatWaits) {
  {
    TextFile file;
    ASSERT_EQ(openForAppending(file, at("out.txt")), ErrorCode::kNone);
    // There is no closeFile here: leaving the block destroys the handle, and that alone must bring
    // the line to the file.
    ASSERT_EQ(writeLine(file, "X"), ErrorCode::kNone);
  }
  EXPECT_EQ(readFile(at("out.txt")), "X\r\n");
}

// ---- Error paths ---------------------------------------------------------

TEST_F(TextFileTest, OpeningFailuresLeaveTheHandleClosed) {
  std::filesystem::create_directory(at("sub"));
  writeFile(at("plain"), "x\r\n");
  // An opening that waited for the other end of the FIFO would hang the test.
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0666), 0);
  ASSERT_EQ(symlink("loop", at("loop").c_str()), 0);
  struct Case {
    std::string name;
    ErrorCode reading;
    ErrorCode appending;
  };
  // A name with a NUL must be refused as a whole, since the system would see just the part before
  // it and open "a". The name of 300 bytes is longer than common file systems allow.
  const Case cases[] = {
      {"", ErrorCode::kBadFileNameOrNumber, ErrorCode::kBadFileNameOrNumber},
      {at("*.txt"), ErrorCode::kBadFileName, ErrorCode::kBadFileName},
      {at("a?"), ErrorCode::kBadFileName, ErrorCode::kBadFileName},
      {at("a\0b"s), ErrorCode::kBadFileName, ErrorCode::kBadFileName},
      {at(std::string(300, 'n')), ErrorCode::kBadFileName,
       ErrorCode::kBadFileName},
      // Reading follows the run's own link round the circle; appending
      // refuses a link at once.
      {at("loop"), ErrorCode::kBadFileName, ErrorCode::kPermissionDenied},
      {at("missing"), ErrorCode::kFileNotFound, ErrorCode::kNone},
      {at("nodir/missing"), ErrorCode::kPathNotFound, ErrorCode::kPathNotFound},
      {at("plain/x"), ErrorCode::kPathNotFound, ErrorCode::kPathNotFound},
      {at("sub"), ErrorCode::kPathFileAccessError,
       ErrorCode::kPathFileAccessError},
      {at("fifo"), ErrorCode::kPathFileAccessError,
       ErrorCode::kPathFileAccessError},
      {"/dev/null", ErrorCode::kPathFileAccessError,
       ErrorCode::kPathFileAccessError},
  };
  for (const Case& c : cases) {
    // Reading comes first, because appending to "missing" creates it and a later reading would
    // then succeed.
    TextFile reader;
    EXPECT_EQ(openForReading(reader, c.name), c.reading) << c.name;
    EXPECT_EQ(isOpen(reader), c.reading == ErrorCode::kNone);
    TextFile writer;
    EXPECT_EQ(openForAppending(writer, c.name), c.appending) << c.name;
    EXPECT_EQ(isOpen(writer), c.appending == ErrorCode::kNone);
  }
}

TEST_F(TextFileTest, AReopenIsOnlyUncheckedAfterAnAppendingThatWasChecked) {
  // The name is swapped for a FIFO behind the handle's back each time.
  auto becomeFifo = [&] {
    std::filesystem::remove(at("x"));
    // A failed ASSERT leaves just this lambda; the test goes on.
    ASSERT_EQ(mkfifo(at("x").c_str(), 0666), 0);
  };
  TextFile file;
  writeFile(at("x"), "A\r\n");
  ASSERT_EQ(openForReading(file, at("x")), ErrorCode::kNone);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  becomeFifo();
  // The earlier opening was for reading, so it does not count as a checked appending and the FIFO
  // must be noticed.
  EXPECT_EQ(openForAppending(file, at("x"), AppendStart::kAfterLastByte),
            ErrorCode::kPathFileAccessError);
  // After a failed opening the next one checks again.
  std::filesystem::remove(at("x"));
  ASSERT_EQ(openForAppending(file, at("x")), ErrorCode::kNone);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  becomeFifo();
  EXPECT_EQ(openForAppending(file, at("x")), ErrorCode::kPathFileAccessError);
  // The opening just above failed, so this reopening may not rely on the successful one before it.
  EXPECT_EQ(openForAppending(file, at("x"), AppendStart::kAfterLastByte),
            ErrorCode::kPathFileAccessError);
  EXPECT_FALSE(isOpen(file));
}

TEST_F(TextFileTest, ClosedAndWrongModeHandles) {
  // A handle that has not been opened yet must behave like a closed one: calls fail without
  // touching their outputs.
  TextFile file;
  bool ended = false;
  Text line = "keep";
  EXPECT_EQ(atEnd(file, ended), ErrorCode::kBadFileNameOrNumber);
  EXPECT_FALSE(ended);
  EXPECT_EQ(readLine(file, line), ErrorCode::kBadFileNameOrNumber);
  EXPECT_EQ(line, "keep");
  EXPECT_EQ(writeLine(file, "x"), ErrorCode::kBadFileNameOrNumber);
  // Closing a closed handle is no error, however often it is done.
  EXPECT_EQ(closeFile(file), ErrorCode::kNone);
  EXPECT_EQ(closeFile(file), ErrorCode::kNone);

  writeFile(at("in.txt"), "A\r\n");
  ASSERT_EQ(openForReading(file, at("in.txt")), ErrorCode::kNone);
  EXPECT_EQ(writeLine(file, "x"), ErrorCode::kBadFileNameOrNumber);
  // A second opening is refused while the handle is open and must leave it as it was; the read
  // below continues in the first.
  EXPECT_EQ(openForReading(file, at("in.txt")), ErrorCode::kFileAlreadyOpen);
  EXPECT_EQ(openForAppending(file, at("in.txt")), ErrorCode::kFileAlreadyOpen);
  ASSERT_EQ(readLine(file, line), ErrorCode::kNone);  // still the first open
  EXPECT_EQ(line, "A");
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);

  ASSERT_EQ(openForAppending(file, at("in.txt")), ErrorCode::kNone);
  // The handle is open now, but for appending, and reading gives the same code as on a closed one.
  EXPECT_EQ(readLine(file, line), ErrorCode::kBadFileNameOrNumber);
  EXPECT_EQ(atEnd(file, ended), ErrorCode::kBadFileNameOrNumber);
  EXPECT_EQ(openForAppending(file, at("in.txt")), ErrorCode::kFileAlreadyOpen);
  // The refused calls have not changed the file.
  EXPECT_EQ(readFile(at("in.txt")), "A\r\n");
}

// Points the handle's descriptor at `device` (writes go there from now on).
void redirect(TextFile& file, const std::string& device, int flags) {
  int other = open(device.c_str(), flags);
  ASSERT_GE(other, 0) << device;
  // dup2 puts the new file under the same descriptor number, so the handle goes on with its buffer
  // and notices nothing.
  ASSERT_GE(dup2(other, file.descriptor), 0);
  // The copy made by dup2 stays open on its own.
  close(other);
}

TEST_F(TextFileTest, AFullDiskLosesTheBlockButCloseKeepsWhatWaits) {
  TextFile file;
  ASSERT_EQ(openForAppending(file, at("out.txt")), ErrorCode::kNone);
  // Writes to /dev/full fail as they do on a disk without room.
  redirect(file, "/dev/full", O_WRONLY);
  // The block that fills the buffer cannot go: it and the rest of the line
  // are lost.
  EXPECT_EQ(writeLine(file, std::string(kBufferSize + 100, 'a')),
            ErrorCode::kDiskFull);
  // A short line fits into the buffer, so the full disk does not show until the closing.
  ASSERT_EQ(writeLine(file, "X"), ErrorCode::kNone);
  // A failed closing keeps both the handle and the waiting bytes, so that it can be tried again.
  EXPECT_EQ(closeFile(file), ErrorCode::kDiskFull);
  EXPECT_TRUE(isOpen(file));
  // Room again: closing writes what waited, once.
  redirect(file, at("out.txt"), O_WRONLY | O_APPEND);
  EXPECT_EQ(closeFile(file), ErrorCode::kNone);
  EXPECT_FALSE(isOpen(file));
  // "X" stands there once and nothing of the lost line follows or precedes it.
  EXPECT_EQ(readFile(at("out.txt")), "X\r\n");
}

TEST_F(TextFileTest, CloseAllTriesEveryHandleAndGivesTheFirstFailure) {
  TextFile full, fine, closed;
  ASSERT_EQ(openForAppending(full, at("full.txt")), ErrorCode::kNone);
  ASSERT_EQ(openForAppending(fine, at("fine.txt")), ErrorCode::kNone);
  redirect(full, "/dev/full", O_WRONLY);
  ASSERT_EQ(writeLine(full, "lost"), ErrorCode::kNone);
  ASSERT_EQ(writeLine(fine, "Y"), ErrorCode::kNone);
  // The closed handle comes first and the failing one before the good one: the first must not end
  // the work or count as a failure, and the error of the second must not keep the third from being
  // closed.
  EXPECT_EQ(closeAllFiles({&closed, &full, &fine}), ErrorCode::kDiskFull);
  EXPECT_FALSE(isOpen(fine));
  EXPECT_EQ(readFile(at("fine.txt")), "Y\r\n");
}

// What an unprivileged user gets; run in a child that drops root.
enum class Operation { kRead, kAppend, kDelete };

int codeAsNobody(Operation operation, const std::string& name) {
  pid_t child = fork();
  if (child == 0) {
    if (!becomeNobody()) _exit(255);
    TextFile file;
    ErrorCode code = ErrorCode::kNone;
    switch (operation) {
      case Operation::kRead:
        code = openForReading(file, name);
        break;
      case Operation::kAppend:
        code = openForAppending(file, name);
        break;
      case Operation::kDelete:
        code = deleteFiles(name);
        break;
    }
    _exit(static_cast<int>(code));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TextFileTest, RefusedAccessForAnUnprivilegedUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  if (codeAsNobody(Operation::kDelete, at("none")) == 255) {
    GTEST_SKIP() << "cannot drop privileges here";
  }
  chmod(dir.path().c_str(), 0755);
  std::filesystem::create_directory(at("locked"));
  std::filesystem::create_directory(at("open"));
  chmod(at("open").c_str(), 0777);
  struct Case {
    const char* name;
    mode_t mode;
    Operation operation;
    ErrorCode code;
    uid_t owner = 0;
  };
  const Case cases[] = {
      {"open/readable", 0644, Operation::kRead, ErrorCode::kNone},
      {"open/none", 0000, Operation::kRead, ErrorCode::kPermissionDenied},
      {"open/none", 0000, Operation::kAppend, ErrorCode::kPermissionDenied},
      {"open/readonly", 0444, Operation::kAppend, ErrorCode::kPermissionDenied},
      {"open/writeonly", 0222, Operation::kRead, ErrorCode::kPermissionDenied},
      {"open/writeonly", 0222, Operation::kAppend,
       ErrorCode::kPathFileAccessError},
      // Writable by all, but root's: not the unprivileged user's own.
      {"open/writable", 0666, Operation::kAppend,
       ErrorCode::kPathFileAccessError},
      {"open/own", 0644, Operation::kAppend, ErrorCode::kNone, kNobody},
      {"locked/new", 0, Operation::kAppend, ErrorCode::kPathFileAccessError},
      {"locked/kept", 0666, Operation::kDelete,
       ErrorCode::kPathFileAccessError},
      {"locked/*", 0666, Operation::kDelete, ErrorCode::kPathFileAccessError},
  };
  for (const Case& c : cases) {
    if (c.mode != 0 || std::string_view(c.name).ends_with("none")) {
      writeFile(at(c.name), "x\r\n");
      chmod(at(c.name).c_str(), c.mode);
      EXPECT_EQ(chown(at(c.name).c_str(), c.owner, c.owner), 0);
    }
  }
  for (const Case& c : cases) {
    EXPECT_EQ(codeAsNobody(c.operation, at(c.name)), static_cast<int>(c.code))
        << c.name;
  }
  EXPECT_TRUE(fileExists(at("locked/kept")));
}

}  // namespace
}  // namespace kestran
