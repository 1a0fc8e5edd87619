#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "gtest/gtest.h"
#include "runtime/file_names.h"
#include "support/test_support.h"

namespace kestran::testing {

// A fresh directory for each test, and each test a run of its own: no
// directory listing is kept from another test, whose directory's number
// this one's may reuse.
class FileTest : public ::testing::Test {
 protected:
  FileTest() { forgetDirectoryListings(); }

  TempDir dir;

  std::string at(std::string_view name) const { return dir.file(name); }
};

}  // namespace kestran::testing
