#include "runtime/text_ops.h"

#include <cstddef>
#include <utility>

namespace kestran {

namespace {

constexpr char kBlank = ' ';
constexpr unsigned kByteMask = 0xFF;

}  // namespace

ErrorCode joinTexts(std::initializer_list<std::string_view> parts, Text& out) {
  std::size_t total = 0;
  for (const std::string_view part : parts) {
    total += part.size();
  }
  if (total > kMaxTextLength) {
    return ErrorCode::kIllegalFunctionCall;
  }
  // Built apart from `out`, since a part may be a view of it.
  Text joined;
  joined.reserve(total);
  for (const std::string_view part : parts) {
    joined.append(part);
  }
  out = std::move(joined);
  return ErrorCode::kNone;
}

ErrorCode leftPart(std::string_view s, int n, Text& out) {
  if (n < 0) {
    return ErrorCode::kIllegalFunctionCall;
  }
  // assign copes with `s` being a view of `out`.
  out.assign(s.substr(0, static_cast<std::size_t>(n)));
  return ErrorCode::kNone;
}

ErrorCode midPart(std::string_view s, int start, int n, Text& out) {
  if (start < 1 || n < 0) {
    return ErrorCode::kIllegalFunctionCall;
  }
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= s.size()) {
    out.clear();
  } else {
    out.assign(s.substr(first, static_cast<std::size_t>(n)));
  }
  return ErrorCode::kNone;
}

ErrorCode repeatChar(int n, int code, Text& out) {
  if (n < 0 || static_cast<std::size_t>(n) > kMaxTextLength) {
    return ErrorCode::kIllegalFunctionCall;
  }
  // Any code is taken modulo 256, so -51 and 461 both mean 205.
  const auto byte = static_cast<char>(static_cast<unsigned>(code) & kByteMask);
  out.assign(static_cast<std::size_t>(n), byte);
  return ErrorCode::kNone;
}

Text upperCase(std::string_view s) {
  Text upper(s);
  // Only ASCII letters: the PC character set's accented letters stay.
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}

Text trimLeading(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlank);
  return first == std::string_view::npos ? Text() : Text(s.substr(first));
}

Text trimTrailing(std::string_view s) {
  const std::size_t last = s.find_last_not_of(kBlank);
  return last == std::string_view::npos ? Text() : Text(s.substr(0, last + 1));
}

}  // namespace kestran
