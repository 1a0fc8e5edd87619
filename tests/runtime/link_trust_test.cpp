#include "runtime/link_trust.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "runtime/file_fixture.h"
#include "runtime/file_names.h"
#include "runtime/text_file.h"
#include "support/test_support.h"

namespace kestran {
namespace {

using testing::kNobody;
using testing::writeFile;

class LinkTrustTest : public testing::FileTest {};

TEST_F(LinkTrustTest, ReadingFollowsOnlyTheRunningUsersLinksInAnyPart) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give links to others";
  writeFile(at("target"), "T\r\n");
  std::filesystem::create_directory(at("theirs"));  // another user's
  ASSERT_EQ(chown(at("theirs").c_str(), kNobody, kNobody), 0);
  std::filesystem::create_directory(at("folder"));
  writeFile(at("folder/inside"), "I\r\n");
  struct Case {
    const char* name;  // a link to `target`, opened as `opened`
    uid_t owner;
    ErrorCode code;
    const char* opened;
    const char* target;
    bool exactName;       // false: found only by a name in another case
    const char* refused;  // the link the opening names as refused, or ""
  };
  const Case cases[] = {
      // The user running the program.
      {"mine", 0, ErrorCode::kNone, "mine", "target", true, ""},
      {"foreign", kNobody, ErrorCode::kPermissionDenied, "foreign", "target",
       true, "foreign"},
      // The owner of the directory it stands in is trusted no more.
      {"theirs/own", kNobody, ErrorCode::kPermissionDenied, "theirs/own",
       "target", true, "theirs/own"},
      {"MIXED.CASE", kNobody, ErrorCode::kPermissionDenied, "mixed.case",
       "target", false, "MIXED.CASE"},
      // A trusted link to an untrusted one is refused at the second.
      {"via", 0, ErrorCode::kPermissionDenied, "via", "foreign", true,
       "foreign"},
      // Links as folders on the way, also found by a name in another case.
      {"myfolder", 0, ErrorCode::kNone, "myfolder/inside", "folder", true, ""},
      {"myfolder2", 0, ErrorCode::kNone, "myfolder2/INSIDE", "folder", false,
       ""},
      {"theirfolder", kNobody, ErrorCode::kPermissionDenied,
       "theirfolder/inside", "folder", true, "theirfolder"},
      {"theirfolder2", kNobody, ErrorCode::kPermissionDenied,
       "theirfolder2/INSIDE", "folder", true, "theirfolder2"},
      {"deep", 0, ErrorCode::kPermissionDenied, "deep/inside",
       "myfolder/../theirfolder", true, "folder/../theirfolder"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(symlink(at(c.target).c_str(), at(c.name).c_str()), 0);
    ASSERT_EQ(lchown(at(c.name).c_str(), c.owner, c.owner), 0);
  }
  TextFile file;  // one handle: each opening says what it met itself
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    EXPECT_EQ(openForReading(file, at(c.opened)), c.code);
    EXPECT_EQ(isOpen(file), c.code == ErrorCode::kNone);
    ASSERT_EQ(closeFile(file), ErrorCode::kNone);
    EXPECT_EQ(file.refusedLink ? file.refusedLink->path : "",
              *c.refused == '\0' ? "" : at(c.refused));
    if (file.refusedLink) {
      EXPECT_EQ(file.refusedLink->owner, kNobody);
    }
    if (!c.exactName) continue;
    // The walk alone, as where the kernel cannot refuse links in one call.
    const int walked =
        openWalkingTrustedLinks(AT_FDCWD, ".", at(c.opened), O_RDONLY);
    EXPECT_EQ(walked >= 0, c.code == ErrorCode::kNone);
    if (walked >= 0) {
      close(walked);
    } else {
      EXPECT_EQ(errno, EACCES);
    }
  }
  // The lookup of a name in another case opens its folder by the same rule.
  forgetDirectoryListings();
  std::string mine = at("myfolder/INSIDE");
  const int own = openCaseVariant(mine, O_RDONLY);
  EXPECT_GE(own, 0);
  if (own >= 0) close(own);
  std::string theirs = at("theirfolder/INSIDE");
  EXPECT_EQ(openCaseVariant(theirs, O_RDONLY), -1);
  EXPECT_EQ(errno, EACCES);
}

}  // namespace
}  // namespace kestran
