#include "check/lists/entry_fields.h"

#include <array>
#include <cstddef>
#include <utility>

#include "list/board_entry.h"
#include "runtime/text_ops.h"
#include "settings/list_settings.h"

namespace kestran {
namespace {

constexpr std::string_view kGap = "  ";
// Everything but the phone and the flags: the padded fields and the gaps.
constexpr std::size_t kFixedLength = kNameWidth + kGap.size() + kGap.size() +
                                     kSoftwareWidth + kGap.size() + kBaudWidth +
                                     kFlagCount * kGap.size();
// The flags present, as bits (the lower the earlier flag), for each number
// of flags, the earlier flags first among equals.
struct FlagChoices {
  std::array<unsigned, 6> present;
  std::size_t count;
};
constexpr std::array<FlagChoices, kFlagCount + 1> kFlagChoices = {{
    {{0b0000}, 1},
    {{0b0001, 0b0010, 0b0100, 0b1000}, 4},
    {{0b0011, 0b0101, 0b0110, 0b1001, 0b1010, 0b1100}, 6},
    {{0b0111, 0b1011, 0b1101, 0b1110}, 4},
    {{0b1111}, 1},
}};

// The flags after the baud: a gap before each, and one character for each
// flag that `present` has a bit for.
bool takeFlags(std::string_view tail, unsigned present, EntryFields* fields) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < kFlagCount; ++k) {
    if (tail.substr(at, kGap.size()) != kGap) return false;
    at += kGap.size();
    if ((present & (1U << k)) != 0) {
      if (at >= tail.size()) return false;
      if (fields != nullptr) fields->flags[k] = tail.substr(at, 1);
      ++at;
    } else if (fields != nullptr) {
      fields->flags[k].clear();
    }
  }
  return at == tail.size();
}

// The line read with a phone of `phone` characters and `flags` flags;
// `fields` gets them when it is given.
bool takeWithWidths(std::string_view line, std::size_t phone, std::size_t flags,
                    EntryFields* fields) {
  std::size_t at = kNameWidth + kGap.size();
  const std::string_view phoneText = line.substr(at, phone);
  at += phone;
  if (line.substr(at, kGap.size()) != kGap) return false;
  at += kGap.size();
  const std::string_view software = line.substr(at, kSoftwareWidth);
  at += kSoftwareWidth;
  if (line.substr(at, kGap.size()) != kGap) return false;
  at += kGap.size();
  const std::string_view baud = line.substr(at, kBaudWidth);
  at += kBaudWidth;
  const FlagChoices& choices = kFlagChoices[flags];
  for (std::size_t k = 0; k < choices.count; ++k) {
    if (!takeFlags(line.substr(at), choices.present[k], fields)) continue;
    if (fields != nullptr) {
      fields->name = trimTrailing(line.substr(0, kNameWidth));
      fields->phone = phoneText;
      fields->software = trimTrailing(software);
      fields->baud = trimTrailing(baud);
    }
    return true;
  }
  return false;
}

bool readEntryLine(std::string_view line, EntryFields* fields) {
  if (line.size() < kFixedLength ||
      line.size() > kFixedLength + kPhoneWidth + kFlagCount ||
      line.substr(kNameWidth, kGap.size()) != kGap) {
    return false;
  }
  for (std::size_t flags = kFlagCount + 1; flags-- > 0;) {
    if (line.size() < kFixedLength + flags) continue;
    const std::size_t phone = line.size() - kFixedLength - flags;
    if (phone <= kPhoneWidth && takeWithWidths(line, phone, flags, fields)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool isEntryLine(std::string_view line) { return readEntryLine(line, nullptr); }

std::optional<EntryFields> entryFieldsOf(std::string_view line) {
  EntryFields fields;
  if (!readEntryLine(line, &fields)) return std::nullopt;
  return fields;
}

EntryFields entryFieldsOrName(std::string_view line) {
  std::optional<EntryFields> fields = entryFieldsOf(line);
  if (fields) return std::move(*fields);
  EntryFields name;
  name.name = line;
  return name;
}

std::string_view entryNameOf(std::string_view line) {
  if (!isEntryLine(line)) return line;
  std::string_view name = line.substr(0, kNameWidth);
  while (name.ends_with(' ')) name.remove_suffix(1);
  return name;
}

}  // namespace kestran
