#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestran {

inline constexpr char kPipeMark = '|';
// The heart (byte 3) that opens a WWIV host's colour code.
inline constexpr char kWwivColourMark = '\x03';

// The pipe codes for a PC text attribute: the foreground |00-|15, then the
// background |16-|23. Pipe codes have no bright background that every host
// shows, so backgrounds 8-15 lose their intensity bit (dark grey becomes
// black, white light grey, and so on).
std::string pipeColour(std::uint8_t attribute);

// The foreground code alone: it sets the colour that is already in force,
// so it can stand between a "|" of the text and what follows it without
// changing what the caller sees.
std::string pipeForeground(std::uint8_t attribute);

// Whether a pipe-code host could read `shown` from `at` on as a code: a "|"
// followed by two letters or digits (the colour codes, |CL, |PA and the
// hosts' other two-character codes), by "[" (cursor codes: |[X05, |[Y10,
// |[K, |[0) or by "$" (format codes: |$D09#, |$L20).
bool opensPipeCode(std::string_view shown, std::size_t at);

// Whether `between`, written right after the "|", keeps it from opening a
// code: it starts with anything but a letter, a digit, "[" or "$".
bool breaksPipeCode(std::string_view between);

// Whether a WWIV host could read `shown` from `at` on as a colour code: a
// heart (byte 3) followed by a digit.
bool opensWwivCode(std::string_view shown, std::size_t at);

// Whether `between`, written right after the heart, keeps it from opening a
// code: it starts with anything but a digit.
bool breaksWwivCode(std::string_view between);

}  // namespace kestran
