#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "list/board_entry.h"
#include "runtime/text.h"

namespace kestran {

// An answer line starts with its tag, "[Ref:" and a number of three digits
// and "]": nine characters. Character 10 is the separator, whatever it
// holds, and the answer starts at character 11.
inline constexpr std::string_view kTagOpening = "[Ref:";
inline constexpr std::size_t kTagNumberDigits = 3;
inline constexpr char kTagClosing = ']';
inline constexpr std::size_t kTagLength =
    kTagOpening.size() + kTagNumberDigits + 1;
// The separator's place, counted from 0: character 10.
inline constexpr std::size_t kSeparatorAt = kTagLength;
// The separator as it is meant to be written.
inline constexpr char kSeparator = ' ';
// The answer's place, counted from 0: character 11.
inline constexpr std::size_t kAnswerAt = kSeparatorAt + 1;

// The tags that set a field of the board, in the order of their numbers,
// with no gap: each with the field it sets, the width the answer is cut to,
// and what the checker's messages call it.
struct AnswerField {
  int tag;
  Text BoardEntry::*field;
  std::size_t width;
  std::string_view name;
};
inline constexpr AnswerField kAnswerFields[] = {
    {9, &BoardEntry::name, kNameWidth, "the board name"},
    {10, &BoardEntry::phone, kPhoneWidth, "the telephone number"},
    {11, &BoardEntry::software, kSoftwareWidth, "the software"},
    {12, &BoardEntry::baud, kBaudWidth, "the speed"},
    {13, &BoardEntry::flag1, kFlagWidth, "the answer for flag column 1"},
    {14, &BoardEntry::flag2, kFlagWidth, "the answer for flag column 2"},
    {15, &BoardEntry::flag3, kFlagWidth, "the answer for flag column 3"},
    {16, &BoardEntry::flag4, kFlagWidth, "the answer for flag column 4"},
};
inline constexpr int kFirstFieldTag = kAnswerFields[0].tag;
inline constexpr int kNameTag = kFirstFieldTag;
inline constexpr std::size_t kAnswerFieldCount = std::size(kAnswerFields);

constexpr bool answerFieldsNumberedInOrder() {
  for (std::size_t k = 0; k < kAnswerFieldCount; ++k) {
    if (kAnswerFields[k].tag != kFirstFieldTag + static_cast<int>(k)) {
      return false;
    }
  }
  return kAnswerFields[0].field == &BoardEntry::name;
}
static_assert(answerFieldsNumberedInOrder(),
              "the field tags run on from the name's, one by one");

// The tag that closes a board: its entry line is written.
inline constexpr int kEntryTag = 17;
// The information tags, one for each information line (kMaxInfoLines of
// them from this one): the k-th counts only when infoLineCount is k or more.
inline constexpr int kFirstInfoTag = 24;
// The width an information answer is cut to.
inline constexpr std::size_t kInfoAnswerWidth = 69;

// The tag numbered `tag` as an answer file holds it: "[Ref:017]" for 17.
inline std::string tagText(int tag) {
  std::string digits = std::to_string(tag);
  if (digits.size() < kTagNumberDigits) {
    digits.insert(0, kTagNumberDigits - digits.size(), '0');
  }
  return std::string(kTagOpening) + digits + kTagClosing;
}

// The field that `tag` sets, or nullptr.
constexpr const AnswerField* answerFieldOf(int tag) {
  const int at = tag - kFirstFieldTag;
  return at >= 0 && at < static_cast<int>(kAnswerFieldCount)
             ? &kAnswerFields[at]
             : nullptr;
}

}  // namespace kestran
