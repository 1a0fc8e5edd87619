#include "check/line_ends.h"

#include "runtime/line_scan.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

using line_scan::kCr;
using line_scan::kCtrlZ;
using line_scan::kLf;

constexpr std::size_t kScanBlock = 65536;
// Far beyond any settings or answer file; a huge file is not scanned to its
// end.
constexpr std::int64_t kScanLimit = std::int64_t{16} << 20;

}  // namespace

void countLineEnds(int descriptor, LineEnds& ends) {
  unsigned char block[kScanBlock];
  std::int64_t offset = 0;
  bool endingCr = false;  // a CR that ends a line; an LF after it joins it
  bool lfInLine = false;  // the byte before is an LF that stays in the line
  while (offset < kScanLimit) {
    const ssize_t got = os::readFileAt(descriptor, block, sizeof block, offset);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const unsigned char byte = block[i];
      if (ends.ctrlZAt >= 0) {
        ++ends.bytesAfterCtrlZ;
        continue;
      }
      if (byte == kCtrlZ) {
        ends.ctrlZAt = offset + i;
        continue;
      }
      ++ends.bytes;
      if (endingCr) {
        endingCr = false;
        if (byte == kLf) {
          ++ends.crLf;
          continue;
        }
        ++ends.loneCr;
      }
      if (byte == kCr) {
        // LF CR (and so LF CR LF) stays inside the line.
        if (lfInLine) {
          ++ends.crAfterLf;
        } else {
          endingCr = true;
        }
        lfInLine = false;
      } else if (byte == kLf) {
        ++ends.lfAlone;
        lfInLine = true;
      } else {
        lfInLine = false;  // NUL too: it is dropped, but stands between
      }
    }
    offset += got;
  }
  if (endingCr) ++ends.loneCr;
  ends.counted = true;
}

std::string lineEndKinds(const LineEnds& ends) {
  std::string kinds;
  auto add = [&kinds](std::int64_t count, std::string_view kind) {
    if (count == 0) return;
    if (!kinds.empty()) kinds += ", ";
    kinds += std::to_string(count) + " " + std::string(kind);
  };
  add(ends.crLf, "CR LF");
  add(ends.loneCr, "lone CR");
  add(ends.lfAlone, "LF only (not a line end)");
  add(ends.crAfterLf, "CR after an LF (not a line end)");
  return kinds.empty() ? "none" : kinds;
}

bool endsInLfAlone(const LineEnds& ends) {
  return ends.lfAlone > 0 && ends.crLf == 0 && ends.loneCr == 0;
}

std::string crLfFix(std::string_view file) {
  const std::string name(file);
  return "unix2dos " + name +
         " (Debian package dos2unix), or with nothing "
         "to install: sed -i 's/$/\\r/' " +
         name;
}

}  // namespace kestran
