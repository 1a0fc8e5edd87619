// Placeholder until the real implementation lands.
#include "text/number_conversion.h"
namespace kestran {
Text numberText(std::int16_t) { return {}; }
ErrorCode textToNumber(std::string_view, double&) { return ErrorCode::kNone; }
ErrorCode toInt16(double, std::int16_t&) { return ErrorCode::kNone; }
ErrorCode wholeNumberOf(std::string_view, std::int16_t&) { return ErrorCode::kNone; }
}  // namespace kestran
