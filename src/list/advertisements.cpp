/*
 * Copies numbered advertisement files into the list, with a pause code between them and at both
 * ends. The start step writes the first pause and gives the count; then each file is opened,
 * copied one line per call and closed. One TextFile serves them all, so each must be closed before
 * the next is opened.
 */
#include "list/advertisements.h"

#include <cstdint>

#include "core/failure_policy.h"
#include "core/line_reading.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"

namespace kestran {
namespace {

constexpr std::string_view kAdFilePrefix = "ad#";
constexpr std::string_view kAdFileExtension = ".bbs";
constexpr std::string_view kAddingAds = "Adding BBS Advertisements";
constexpr std::string_view kNoAds = "No Ads found";

}  // namespace

Text adFileName(std::int16_t number) {
  Text name;
  applyFailurePolicy(joinTexts(
      {kAdFilePrefix, trimLeading(numberText(number)), kAdFileExtension},
      name));
  return name;
}

std::int16_t adCountOf(const ListSettings& settings) {
  std::int16_t adCount = 0;
  applyFailurePolicy(wholeNumberOf(settings.adCountText, adCount));
  return adCount;
}

std::int16_t startAdvertisements(ListFile& list, const ListSettings& settings,
                                 TextConsole& console) {
  // Written before the count is known, so a list with no advertisements still gets this one pause;
  // two files give three.
  writeListLine(list, ListLineKind::kAdPause, kPauseCode);
  const std::int16_t adCount = adCountOf(settings);
  writeScreenLine(console, "");
  writeScreenLine(console, kAddingAds);
  if (adCount == 0) writeScreenLine(console, kNoAds);
  return adCount;
}

void openAdvertisement(TextFile& adFile, std::int16_t number) {
  // A failed open is passed over unless memory ran out; the first copyAdLine call then finds the
  // file ended and copies nothing.
  applyFailurePolicy(openForReading(adFile, adFileName(number)));
}

bool copyAdLine(ListFile& list, TextFile& adFile) {
  Text line;
  const LineRead read = readNextLine(adFile, line);
  // A line that cannot be read (too long) is skipped, not copied.
  if (read == LineRead::kRead) {
    writeListLine(list, ListLineKind::kAdvertisement, line);
  }
  // An unreadable line also gives true, so the caller goes on to the lines after it.
  return read != LineRead::kEnded;
}

void endAdvertisement(ListFile& list, TextFile& adFile) {
  writeListLine(list, ListLineKind::kAdPause, kPauseCode);
  applyFailurePolicy(closeFile(adFile));
}

void writeAdvertisements(ListFile& list, const ListSettings& settings,
                         TextFile& adFile, TextConsole& console) {
  const std::int16_t adCount = startAdvertisements(list, settings, console);
  // Counted in int: a 16-bit counter could not pass 32767 to end the loop.
  for (int number = 1; number <= adCount; ++number) {
    // The cast loses nothing, since number is at most adCount here.
    openAdvertisement(adFile, static_cast<std::int16_t>(number));
    while (copyAdLine(list, adFile)) {
    }
    endAdvertisement(list, adFile);
  }
}

}  // namespace kestran
