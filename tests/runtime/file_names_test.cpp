/*
 * Checks how file names are looked up on a file system that tells upper from lower case. Reading
 * tries the exact name first and then the directory's case variants, while appending and deleting
 * use the name as given. The listing behind the case lookup is kept for the run, so the order in
 * which a test makes files and opens them matters. Deletion by exact name and by pattern comes
 * last.
 */
#include "runtime/file_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "runtime/file_fixture.h"
#include "runtime/text_file.h"
#include "support/fault_support.h"
#include "support/test_support.h"

namespace kestran {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::SmallDisk;
using testing::writeFile;

class FileNamesTest : public testing::FileTest {};

TEST_F(FileNamesTest, ReadingFindsANameThatDiffersInCase) {
  writeFile(at("VAZUVO.CFG"), "upper\r\n");
  TextFile file;
  ASSERT_EQ(openForReading(file, at("vazuvo.cfg")), ErrorCode::kNone);
  // The record takes the name found in the directory, not the one asked for.
  EXPECT_EQ(file.name, at("VAZUVO.CFG"));  // the name it really opened
  Text line;
  ASSERT_EQ(readLine(file, line), ErrorCode::kNone);
  EXPECT_EQ(line, "upper");
  // Writing and deleting take the name as it is.
  EXPECT_EQ(deleteFiles(at("vazuvo.cfg")), ErrorCode::kFileNotFound);
  EXPECT_TRUE(fileExists(at("VAZUVO.CFG")));
}

TEST_F(FileNamesTest, ReadingPrefersTheExactNameThenTheSmallestOrdinaryOne) {
  // Upper case sorts first, so this directory would win byte by byte if directories were not
  // passed over.
  std::filesystem::create_directory(at("AD#1.BBS"));  // not a file: passed
  writeFile(at("ad#1.BBS"), "lower\r\n");
  writeFile(at("Ad#1.bbs"), "mixed\r\n");
  Text line;
  {
    TextFile file;
    ASSERT_EQ(openForReading(file, at("ad#1.bbs")), ErrorCode::kNone);
    EXPECT_EQ(file.name, at("Ad#1.bbs"));
    ASSERT_EQ(readLine(file, line), ErrorCode::kNone);
    EXPECT_EQ(line, "mixed");  // "Ad#1.bbs" < "ad#1.BBS" byte by byte
  }
  // Made after the lookup above, yet it is opened: the exact name is tried before any case
  // variant.
  writeFile(at("ad#1.bbs"), "exact\r\n");
  TextFile file;
  ASSERT_EQ(openForReading(file, at("ad#1.bbs")), ErrorCode::kNone);
  EXPECT_EQ(file.name, at("ad#1.bbs"));
  ASSERT_EQ(readLine(file, line), ErrorCode::kNone);
  EXPECT_EQ(line, "exact");
}

// Made in either order, and so listed in either order (tmpfs lists the
// newest first), many case variants give the byte-wise smallest.
TEST_F(FileNamesTest, TheSmallestCaseVariantWinsWhateverTheDirectorysOrder) {
  const std::string name = "ad#1.bbs";
  std::set<std::string> cases;
  // Each bit of the mask puts one of the 8 characters in upper case, giving 256 masks. Only five
  // characters are letters, so the set folds these into 32 spellings, 31 once the exact name is
  // erased.
  for (unsigned mask = 0; mask < 1u << name.size(); ++mask) {
    std::string variant = name;
    for (std::size_t at = 0; at < name.size(); ++at) {
      if ((mask >> at & 1u) != 0) {
        variant[at] = static_cast<char>(std::toupper(variant[at]));
      }
    }
    cases.insert(variant);
  }
  cases.erase(name);  // the exact name would be opened as it is
  // The set is sorted byte by byte, so front() is the smallest variant.
  const std::vector<std::string> variants(cases.begin(), cases.end());
  std::filesystem::create_directory(at("disk"));
  const SmallDisk disk(at("disk"), 1 << 20);  // as root: a tmpfs
  for (const bool smallestFirst : {true, false}) {
    SCOPED_TRACE(smallestFirst ? "smallest made first" : "smallest made last");
    // A directory for each order, so neither pass sees the other's files or its kept listing.
    const std::string place = at(smallestFirst ? "disk/up" : "disk/down");
    std::filesystem::create_directory(place);
    std::vector<std::string> made = variants;
    if (!smallestFirst) std::reverse(made.begin(), made.end());
    for (const std::string& variant : made) {
      // Every file holds its own name, so the line read back tells which one was opened.
      writeFile(place + "/" + variant, variant + "\r\n");
    }
    TextFile file;
    ASSERT_EQ(openForReading(file, place + "/" + name), ErrorCode::kNone);
    Text line;
    ASSERT_EQ(readLine(file, line), ErrorCode::kNone);
    EXPECT_EQ(line, variants.front());
  }
}

// A case variant is no match for appending: the old file stays untouched and a new, empty one
// appears beside it.
TEST_F(FileNamesTest, AppendingCreatesTheExactNameBesideACaseVariant) {
  writeFile(at("KESTRAN.LST"), "old\r\n");
  TextFile file;
  ASSERT_EQ(openForAppending(file, at("kestran.lst")), ErrorCode::kNone);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  EXPECT_EQ(readFile(at("KESTRAN.LST")), "old\r\n");
  EXPECT_EQ(readFile(at("kestran.lst")), "");
}

TEST_F(FileNamesTest, ACaseLookupReadsTheDirectoryOncePerRun) {
  TextFile file;
  // This failed lookup is what reads the directory; the listing it leaves does not know files that
  // others add later.
  EXPECT_EQ(openForReading(file, at("notes.txt")), ErrorCode::kFileNotFound);
  // Someone else adds a file afterwards: its exact name is found, another
  // case of it is not, until the next run.
  writeFile(at("NOTES.TXT"), "late\r\n");
  EXPECT_EQ(openForReading(file, at("notes.txt")), ErrorCode::kFileNotFound);
  EXPECT_EQ(openForReading(file, at("NOTES.TXT")), ErrorCode::kNone);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  // A file the run makes itself is known at once.
  ASSERT_EQ(openForAppending(file, at("made.lst")), ErrorCode::kNone);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  EXPECT_EQ(openForReading(file, at("MADE.LST")), ErrorCode::kNone);
  ASSERT_EQ(closeFile(file), ErrorCode::kNone);
  // Dropping the listings stands for the start of a new run: the same request that failed twice
  // now finds NOTES.TXT.
  forgetDirectoryListings();
  EXPECT_EQ(openForReading(file, at("notes.txt")), ErrorCode::kNone);
}

TEST_F(FileNamesTest, DeletingOneName) {
  writeFile(at("kestran.lst"), "old");
  writeFile(at("target"), "stays");
  std::filesystem::create_directory(at("dir.lst"));
  // Deleting a symbolic link removes the link and leaves its target. A directory is reported as
  // not found and stays, as are a path through a missing directory or through a plain file, and
  // the empty name.
  ASSERT_EQ(symlink(at("target").c_str(), at("link").c_str()), 0);
  EXPECT_EQ(deleteFiles(at("kestran.lst")), ErrorCode::kNone);
  EXPECT_FALSE(fileExists(at("kestran.lst")));
  EXPECT_EQ(deleteFiles(at("kestran.lst")), ErrorCode::kFileNotFound);
  EXPECT_EQ(deleteFiles(at("dir.lst")), ErrorCode::kFileNotFound);
  EXPECT_TRUE(fileExists(at("dir.lst")));
  EXPECT_EQ(deleteFiles(at("link")), ErrorCode::kNone);
  EXPECT_FALSE(fileExists(at("link")));
  EXPECT_EQ(readFile(at("target")), "stays");
  EXPECT_EQ(deleteFiles(at("nodir/x")), ErrorCode::kFileNotFound);
  EXPECT_EQ(deleteFiles(at("target/x")), ErrorCode::kFileNotFound);
  EXPECT_EQ(deleteFiles(""), ErrorCode::kFileNotFound);
}

TEST_F(FileNamesTest, DeletingByPattern) {
  for (const char* name : {"a.tmp", "b.tmp", "ab.tmp", "c.txt", ".hidden.tmp",
                           "[a].tmp", "x\\y.tmp"}) {
    writeFile(at(name), "x");
  }
  std::filesystem::create_directory(at("d.tmp"));
  struct Case {
    const char* pattern;
    ErrorCode code;
    std::vector<std::string> gone;
  };
  // The order matters, as each pattern works on what the ones before it left. "[a]*" takes only
  // the name that really begins with "[a]"; as a character set it would take a.tmp and ab.tmp. "?"
  // stands for one character, so ab.tmp is left for "*.tmp", and the second "*.tmp" finds nothing
  // more.
  const Case cases[] = {
      {"[a]*", ErrorCode::kNone, {"[a].tmp"}},  // [ is no pattern character
      {"x\\*", ErrorCode::kNone, {"x\\y.tmp"}},
      {"?.tmp", ErrorCode::kNone, {"a.tmp", "b.tmp"}},
      {"*.tmp", ErrorCode::kNone, {"ab.tmp"}},
      {"*.tmp", ErrorCode::kFileNotFound, {}},
      {"nodir/*", ErrorCode::kFileNotFound, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deleteFiles(at(c.pattern)), c.code) << c.pattern;
    for (const std::string& name : c.gone) {
      EXPECT_FALSE(fileExists(at(name))) << c.pattern << " left " << name;
    }
  }
  // The hidden file and the directory both end in .tmp, but "*" does not match a leading dot and
  // directories are not deleted.
  EXPECT_TRUE(fileExists(at("c.txt")));
  EXPECT_TRUE(fileExists(at(".hidden.tmp")));
  EXPECT_TRUE(fileExists(at("d.tmp")));
}

}  // namespace
}  // namespace kestran
