#include "tools/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/cp437_table.h"

namespace kestran::testing {
namespace {

// What a PC screen shows for each byte, 16 to a row from 0x00 (shown blank)
// to 0xFF (a no-break space).
constexpr std::string_view kPcScreen[] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",        "►◄↕‼¶§▬↨↑↓→←∟↔▲▼", " !\"#$%&'()*+,-./",
    "0123456789:;<=>?",        "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_",
    "`abcdefghijklmno",        "pqrstuvwxyz{|}~⌂", "ÇüéâäàåçêëèïîìÄÅ",
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",        "áíóúñÑªº¿⌐¬½¼¡«»", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",        "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "αßΓπΣσµτΦΘΩδ∞φε∩",
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\xC2\xA0",
};

// The characters of a UTF-8 text, one string each.
std::vector<std::string> characters(std::string_view utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                                       : 4;
    out.emplace_back(utf8.substr(i, length));
    i += length;
  }
  return out;
}

TEST(Cp437Test, EveryByteShowsAsOnAPcScreen) {
  std::size_t code = 0;
  for (std::string_view row : kPcScreen) {
    std::vector<std::string> shown = characters(row);
    ASSERT_EQ(shown.size(), 16u) << row;
    for (const std::string& character : shown) {
      EXPECT_EQ(cp437Table().utf8[code], character) << "byte " << code;
      ++code;
    }
  }
  EXPECT_EQ(code, kCharacterCount);
}

// The table is what keeps a list from sending the terminal or the page a
// control code: ESC in a board name must not reach the terminal.
TEST(Cp437Test, NoByteBecomesAControlCodeAndNoTwoLookAlike) {
  std::set<std::string> seen;
  for (std::size_t code = 0; code < kCharacterCount; ++code) {
    const std::string& utf8 = cp437Table().utf8[code];
    ASSERT_FALSE(utf8.empty()) << code;
    auto first = static_cast<unsigned char>(utf8[0]);
    EXPECT_FALSE(first < 0x20 || first == 0x7F) << "byte " << code;
    // C1 controls are U+0080..U+009F: C2 80..C2 9F.
    EXPECT_FALSE(first == 0xC2 && static_cast<unsigned char>(utf8[1]) < 0xA0)
        << "byte " << code;
    seen.insert(utf8);
  }
  // 0x00 and 0x20 both show blank; every other byte is a character of its
  // own.
  EXPECT_EQ(seen.size(), kCharacterCount - 1);
}

}  // namespace
}  // namespace kestran::testing
