#include "runtime/line_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace kestran::line_scan {
namespace {

using namespace std::string_literals;

// Where the scan stops in `bytes`, counted from its start.
std::size_t stopIn(const std::string& bytes, std::size_t from = 0) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  return static_cast<std::size_t>(
      findCrNulOrCtrlZ(begin + from, begin + bytes.size()) - begin);
}

TEST(LineScanTest, OnlyCrNulAndCtrlZStopTheScan) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool stops = byte == 13 || byte == 0 || byte == 26;
    EXPECT_EQ(isCrNulOrCtrlZ(static_cast<unsigned char>(byte)), stops) << byte;
  }
}

TEST(LineScanTest, FindsTheFirstStopAtEveryPlaceAndAlignment) {
  // Plain bytes next to the stops' values (12, 14, 25, 27), below them, and
  // high bytes, which a word-wide test could take for a stop.
  const std::string plain = "\x0c\x0e\x19\x1b\x01\x09\x0a\x7f\x80\xff xyz";
  for (const char stop : {'\r', '\0', '\x1a'}) {
    for (std::size_t from = 0; from < 8; ++from) {
      for (std::size_t length = 0; length <= 2 * plain.size(); ++length) {
        std::string run;
        while (run.size() < length) run += plain;
        run.resize(length);
        // A second stop after the first, and a word of plain bytes after it.
        const std::string bytes =
            std::string(from, 'p') + run + stop + "\r" + plain;
        EXPECT_EQ(stopIn(bytes, from), from + length)
            << int(stop) << " after " << length << " from " << from;
      }
    }
  }
}

TEST(LineScanTest, GivesTheEndWhenNothingStops) {
  const std::string plain = "\x0a\x0c\x1b\x80 plain bytes, more than a word";
  for (std::size_t from = 0; from <= plain.size(); ++from) {
    EXPECT_EQ(stopIn(plain, from), plain.size()) << from;
  }
  EXPECT_EQ(stopIn(""), 0u);
}

}  // namespace
}  // namespace kestran::line_scan
