#pragma once

#include <initializer_list>
#include <string_view>

#include "kestran_rt_export.h"
#include "runtime/error_code.h"
#include "runtime/text.h"

namespace kestran {

// Every operation leaves `out` untouched when it fails. Memory running out
// is no error code here: std::bad_alloc leaves the operation.

// out = the parts one after the other. Fails with kIllegalFunctionCall when
// the result would exceed kMaxTextLength bytes.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode
joinTexts(std::initializer_list<std::string_view> parts, Text& out);

// out = the first n bytes of s (all of s when n reaches its length).
// Fails with kIllegalFunctionCall when n is below 0.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode leftPart(std::string_view s, int n,
                                                   Text& out);

// out = at most n bytes of s from position start (counted from 1); empty when
// start lies beyond the end. Fails with kIllegalFunctionCall when start < 1
// or n < 0.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode midPart(std::string_view s, int start,
                                                  int n, Text& out);

// out = n copies of the byte given by the low eight bits of code.
// Fails with kIllegalFunctionCall when n is below 0 (or beyond
// kMaxTextLength).
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode repeatChar(int n, int code,
                                                     Text& out);

// s with a..z raised to A..Z; every other byte, 128..255 included, unchanged.
KESTRAN_RT_EXPORT Text upperCase(std::string_view s);

// c with A..Z lowered to a..z; every other byte unchanged.
constexpr char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of the hexadecimal digit c (either case), or -1.
constexpr int hexDigitValue(char c) {
  constexpr int kFirstLetterDigit = 10;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + kFirstLetterDigit;
  if (c >= 'a' && c <= 'f') return c - 'a' + kFirstLetterDigit;
  return -1;
}

// s without the blanks (32 only, never tabs) at its start / at its end.
KESTRAN_RT_EXPORT Text trimLeading(std::string_view s);
KESTRAN_RT_EXPORT Text trimTrailing(std::string_view s);

}  // namespace kestran
