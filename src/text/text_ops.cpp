// Placeholder until the real implementation lands.
#include "text/text_ops.h"
namespace kestran {
// Gives kNone without writing to the Text, as do leftPart, midPart and repeatChar below, so the
// caller's Text keeps what it held before the call.
ErrorCode joinTexts(std::initializer_list<std::string_view>, Text&) { return ErrorCode::kNone; }
ErrorCode leftPart(std::string_view, int, Text&) { return ErrorCode::kNone; }
ErrorCode midPart(std::string_view, int, int, Text&) { return ErrorCode::kNone; }
ErrorCode repeatChar(int, int, Text&) { return ErrorCode::kNone; }
Text upperCase(std::string_view s) { return Text(s); }
Text trimLeading(std::string_view s) { return Text(s); }
Text trimTrailing(std::string_view s) { return Text(s); }
}  // namespace kestran
