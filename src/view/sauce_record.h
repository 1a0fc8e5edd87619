#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "runtime/line_scan.h"

namespace kestran {

// What an art viewer learns of a display file from its SAUCE record.
struct SauceRecord {
  std::string_view title;    // CP437 bytes; cut to 35
  std::time_t date = 0;      // written as the local date CCYYMMDD
  std::size_t dataSize = 0;  // the file's bytes before the end-of-file byte
  std::size_t lineCount = 0;
};

inline constexpr std::size_t kSauceRecordSize = 128;
inline constexpr char kEndOfFileByte = static_cast<char>(line_scan::kCtrlZ);

// Appends the end-of-file byte (Ctrl-Z) and the 128-byte record that marks
// the data as an 80-column ANSI character file in iCE colours (a blink bit
// is a bright background), drawn in the IBM VGA font. Numbers too large for
// their field are written as the field's largest value.
void appendSauce(const SauceRecord& record, std::string& out);

}  // namespace kestran
