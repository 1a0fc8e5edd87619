#pragma once

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The bytes of a file that a line reader must stop at: CR ends a line, NUL
// is dropped and Ctrl-Z ends the file. Every other byte, LF and the other
// control bytes included, simply joins the line, so the reader copies whole
// runs of them at once.
namespace kestran::line_scan {

inline constexpr unsigned char kNul = 0;
inline constexpr unsigned char kLf = 10;
inline constexpr unsigned char kCr = 13;
inline constexpr unsigned char kCtrlZ = 26;  // the DOS end mark

// With kLfToo, an LF stops the scan as well: for a tool that counts the
// line ends of the bytes a reader reads.
template <bool kLfToo = false>
constexpr bool isLineStop(unsigned char byte) {
  return byte <= kCtrlZ && (byte == kCr || byte == kNul || byte == kCtrlZ ||
                            (kLfToo && byte == kLf));
}

constexpr bool isCrNulOrCtrlZ(unsigned char byte) { return isLineStop(byte); }

// The first CR, NUL or Ctrl-Z (with kLfToo, or LF) from `at` on, or `end`
// when there is none. Inline: it runs once or twice for every line read.
template <bool kLfToo = false>
inline const unsigned char* findLineStop(const unsigned char* at,
                                         const unsigned char* end) {
  // A word at a time: subtracting Ctrl-Z + 1 from every byte of a word marks
  // the high bit of the first byte below Ctrl-Z + 1, the only kind of byte
  // that can be one of the three (marks after the first may be false). The
  // first is the lowest byte of the word only on a little-endian machine.
  constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
  constexpr std::uint64_t kEveryByte = 0x0101010101010101;  // 1 in each byte
  constexpr std::uint64_t kHighBits = kEveryByte * 0x80;
  constexpr std::uint64_t kBound = kEveryByte * (kCtrlZ + 1);
  if constexpr (std::endian::native == std::endian::little) {
    while (static_cast<std::size_t>(end - at) >= kWordBytes) {
      std::uint64_t word;
      std::memcpy(&word, at, kWordBytes);
      const std::uint64_t marks = (word - kBound) & ~word & kHighBits;
      if (marks == 0) {
        at += kWordBytes;
        continue;
      }
      at += static_cast<unsigned>(std::countr_zero(marks)) / CHAR_BIT;
      if (isLineStop<kLfToo>(*at)) return at;
      ++at;  // a tab, an LF or another plain control byte
    }
  }
  while (at != end && !isLineStop<kLfToo>(*at)) ++at;
  return at;
}

inline const unsigned char* findCrNulOrCtrlZ(const unsigned char* at,
                                             const unsigned char* end) {
  return findLineStop(at, end);
}

// The first byte from `at` on that is not NUL, or `end`. A word at a time:
// a file may hold gigabytes of NUL padding.
inline const unsigned char* skipNuls(const unsigned char* at,
                                     const unsigned char* end) {
  constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
  while (static_cast<std::size_t>(end - at) >= kWordBytes) {
    std::uint64_t word;
    std::memcpy(&word, at, kWordBytes);
    if (word != 0) break;
    at += kWordBytes;
  }
  while (at != end && *at == kNul) ++at;
  return at;
}

}  // namespace kestran::line_scan
