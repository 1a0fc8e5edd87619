/*
 * Checks how accountGroups turns passwd and group text into an account's main group and group
 * list. One test feeds it this machine's own files and expects what the id command prints; the
 * other feeds it small made-up files with fixed answers. Both set the account's user before the
 * call, as the lookup goes by uid.
 */
#include "runtime/owner_rights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kestran {
namespace {

using testing::commandOutput;
using testing::readFile;

// Drops order and repeats, so only the second test, which compares vectors, would notice a group
// listed twice.
std::set<gid_t> asSet(const std::vector<gid_t>& groups) {
  return {groups.begin(), groups.end()};
}

std::set<gid_t> numbersIn(const std::string& text) {
  std::set<gid_t> numbers;
  std::istringstream words(text);
  for (gid_t number = 0; words >> number;) numbers.insert(number);
  return numbers;
}

// Every account of this machine gets the groups that id(1) gives it.
TEST(OwnerRightsGroupsTest, EveryAccountHereGetsTheGroupsIdGivesIt) {
  const std::string users = readFile("/etc/passwd");
  const std::string groups = readFile("/etc/group");
  ASSERT_NE(users, "<missing>");
  ASSERT_NE(groups, "<missing>");
  std::istringstream lines(users);
  int compared = 0;
  std::set<std::string> uids;  // the first entry of a uid is its account
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, password, uid;
    // The name is pasted unquoted into the id commands below, hence the narrow character set.
    if (!std::getline(fields, name, ':') ||
        !std::getline(fields, password, ':') ||
        !std::getline(fields, uid, ':') ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") !=
            std::string::npos ||
        !uids.insert(uid).second) {
      continue;
    }
    SCOPED_TRACE(line);
    OwnerAccount account;
    account.user = static_cast<uid_t>(std::stoul(uid));
    accountGroups(users, groups, account);
    EXPECT_EQ(asSet(account.groups), numbersIn(commandOutput("id -G " + name)));
    EXPECT_EQ(account.group,
              *numbersIn(commandOutput("id -g " + name)).begin());
    // The set comparison cannot see order, so the main group's place at the front is checked
    // apart.
    EXPECT_EQ(account.groups.front(), account.group);
    ++compared;
  }
  // Fails if every entry was skipped and nothing was compared.
  EXPECT_GT(compared, 0);
}

TEST(OwnerRightsGroupsTest, MembersAreNamedExactlyAndEachGroupCountsOnce) {
  const std::string users =
      "+::::::\n"
      "sysop:x:1000:1000::/home/sysop:/bin/sh\n"
      "bbs:x:500:500:Board:/srv/bbs:/bin/sh\n"
      "bbs2:x:500:700:Same uid, later:/srv/bbs:/bin/sh";
  // For uid 500, named bbs, 600 must not match through bbsadmin or bb, 500 must not appear twice,
  // and the entry without a numeric id adds nothing.
  const std::string groups =
      "bbs:x:500:bbs\n"
      "nodes:x:600:bbsadmin,sysop,bb\n"
      "door:x:601:sysop,bbs\n"
      "door2:x:602:bbs,sysop\n"
      "late:x:700:bbs2\n"
      "broken:x:none:bbs";
  struct Case {
    uid_t user;
    gid_t group;
    std::vector<gid_t> groups;
  };
  const Case cases[] = {
      {500, 500, {500, 601, 602}},
      {1000, 1000, {1000, 600, 601, 602}},
      // No entry: the overflow group, and no other group.
      {4000, 65534, {}},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.user);
    OwnerAccount account;
    account.user = expected.user;
    accountGroups(users, groups, account);
    EXPECT_EQ(account.group, expected.group);
    EXPECT_EQ(account.groups, expected.groups);
  }
}

}  // namespace
}  // namespace kestran
