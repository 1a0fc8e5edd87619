/*
 * Holds the fixed facts on each type of finding: its kind, id, severity and the file it is about.
 * The rows stand in the order of FindingType, so findingRow uses the enumerator as an index and
 * needs no search. A check at compile time keeps table and enum in step. A Finding carries only
 * its type, and severityOf, kindOf and idOf fetch the rest from here, so a change to a row changes
 * every finding of that type.
 */
#include "check/findings/finding_table.h"

#include <cstddef>
#include <iterator>

namespace kestran {
namespace {

using T = FindingType;
using K = FindingKind;
using S = Severity;
using F = FindingFile;

// Where one type of finding is an error in one case and a warning in
// another, that is two rows.
constexpr FindingRow kFindingTable[] = {
    {T::kSettingsLinkRefused, K::kSettingsFile, "settings-link-refused",
     S::kError, F::kSettings},
    {T::kSettingsMissing, K::kNoSettings, "settings-missing", S::kError,
     F::kSettings},
    {T::kSettingsByteOrderMark, K::kByteOrderMark, "settings-byte-order-mark",
     S::kError, F::kSettings},
    {T::kSettingsOneLine, K::kLineEnds, "settings-one-line", S::kError,
     F::kSettings},
    {T::kSettingsLineEnds, K::kLineEnds, "settings-line-ends", S::kError,
     F::kSettings},
    {T::kSettingsCtrlZ, K::kSettingsFile, "settings-ctrl-z", S::kWarning,
     F::kSettings},
    {T::kSettingsLineTooLong, K::kSettingsLine, "settings-line-too-long",
     S::kWarning, F::kSettings},
    {T::kSettingsShortFile, K::kSettingsFile, "settings-short-file",
     S::kWarning, F::kSettings},
    {T::kSettingsShift, K::kSettingsShift, "settings-shift", S::kError,
     F::kSettings},
    {T::kTextOnlyMark, K::kOther, "text-only-mark", S::kWarning, F::kSettings},
    {T::kColourNotHex, K::kOther, "colour-not-hex", S::kWarning, F::kSettings},
    {T::kAdsInTextOnly, K::kOther, "ads-in-text-only", S::kWarning,
     F::kSettings},
    {T::kAdsOffMark, K::kOther, "ads-off-mark", S::kWarning, F::kSettings},
    {T::kAdCountNotNumber, K::kOther, "ad-count-not-number", S::kWarning,
     F::kSettings},
    {T::kFlagNamesTooLong, K::kSettingsLine, "flag-names-too-long", S::kError,
     F::kSettings},
    {T::kNotPlainNumber, K::kSettingsLine, "not-plain-number", S::kWarning,
     F::kSettings},
    {T::kAnswerNameShort, K::kOther, "answer-name-short", S::kWarning,
     F::kSettings},
    {T::kRuleEndsReading, K::kSettingsLine, "rule-ends-reading", S::kWarning,
     F::kSettings},
    {T::kRuleNul, K::kOther, "rule-nul", S::kWarning, F::kSettings},
    {T::kRuleCtrlZ, K::kOther, "rule-ctrl-z", S::kWarning, F::kSettings},
    {T::kHeadingsMark, K::kOther, "headings-mark", S::kWarning, F::kSettings},
    {T::kHeadingsInTextOnly, K::kOther, "headings-in-text-only", S::kWarning,
     F::kSettings},
    {T::kFirstPageEmpty, K::kOther, "first-page-empty", S::kWarning,
     F::kSettings},
    {T::kPageOfOne, K::kOther, "page-of-one", S::kWarning, F::kSettings},
    {T::kInfoCountNotCount, K::kSettingsLine, "info-count-not-count",
     S::kWarning, F::kSettings},
    {T::kInfoCountForm, K::kSettingsLine, "info-count-form", S::kWarning,
     F::kSettings},
    {T::kAnswerFileIsList, K::kAnswersMisread, "answer-file-is-list", S::kError,
     F::kSettings},
    {T::kAnswerFileLinkRefused, K::kAnswerFileMissing,
     "answer-file-link-refused", S::kError, F::kSettings},
    {T::kAnswerFileUnnamed, K::kAnswerFileMissing, "answer-file-unnamed",
     S::kError, F::kSettings},
    {T::kFirstNodeMissing, K::kAnswerFileMissing, "first-node-missing",
     S::kNote, F::kSettings},
    {T::kFirstNodeMissingBesideOthers, K::kNodeFileMissing,
     "first-node-missing-beside-others", S::kWarning, F::kSettings},
    {T::kAnswerFileCase, K::kOther, "answer-file-case", S::kWarning,
     F::kSettings},
    {T::kNodeFilesMissing, K::kAnswerFileMissing, "node-files-missing",
     S::kWarning, F::kSettings},
    {T::kNodeFilesBeyond, K::kNodeFilesBeyond, "node-files-beyond", S::kWarning,
     F::kSettings},
    {T::kAdLinkRefused, K::kOther, "ad-link-refused", S::kWarning,
     F::kSettings},
    {T::kAdFilesMissing, K::kOther, "ad-files-missing", S::kWarning,
     F::kSettings},
    {T::kNodeFileIsList, K::kAnswersMisread, "node-file-is-list", S::kError,
     F::kAnswerFile},
    {T::kNodeFileCase, K::kOther, "node-file-case", S::kWarning,
     F::kAnswerFile},
    {T::kNodeFileLinkRefused, K::kAnswerFileMissing, "node-file-link-refused",
     S::kWarning, F::kAnswerFile},
    {T::kAnswerByteOrderMark, K::kByteOrderMark, "answer-byte-order-mark",
     S::kError, F::kAnswerFile},
    {T::kAnswerOneLine, K::kLineEnds, "answer-one-line", S::kError,
     F::kAnswerFile},
    {T::kAnswerLfInLine, K::kLineEnds, "answer-lf-in-line", S::kWarning,
     F::kAnswerFile},
    {T::kAnswerLineTooLong, K::kLineTooLong, "answer-line-too-long",
     S::kWarning, F::kAnswerFile},
    {T::kAnswerCtrlZ, K::kCtrlZ, "answer-ctrl-z", S::kWarning, F::kAnswerFile},
    {T::kAnswerNulBytes, K::kNulBytes, "answer-nul-bytes", S::kWarning,
     F::kAnswerFile},
    {T::kAnswersGiveNoBoard, K::kAnswerFileEmpty, "answers-give-no-board",
     S::kError, F::kAnswerFile},
    {T::kAnswerFileClosesNoBoard, K::kAnswerFileEmpty,
     "answer-file-closes-no-board", S::kWarning, F::kAnswerFile},
    {T::kAnswerFileEmpty, K::kAnswerFileEmpty, "answer-file-empty", S::kNote,
     F::kAnswerFile},
    {T::kTagNotCounted, K::kAnswersMisread, "tag-not-counted", S::kWarning,
     F::kAnswerFile},
    {T::kCallerDisplayCode, K::kOther, "caller-display-code", S::kWarning,
     F::kAnswerFile},
    {T::kAdLfAlone, K::kLineEnds, "ad-lf-alone", S::kWarning,
     F::kAdvertisement},
    {T::kListNotMade, K::kOther, "list-not-made", S::kError, F::kList},
    {T::kListAppended, K::kOther, "list-appended", S::kWarning, F::kList},
    {T::kBoardsLost, K::kLostBoards, "boards-lost", S::kError, F::kList},
    {T::kBoardsTakenOut, K::kLostBoards, "boards-taken-out", S::kWarning,
     F::kList},
    {T::kBoardsChanged, K::kChangedBoards, "boards-changed", S::kError,
     F::kList},
    {T::kBoardsInfoCount, K::kChangedBoards, "boards-info-count", S::kWarning,
     F::kList},
    {T::kListLinesChange, K::kListLines, "list-lines-change", S::kWarning,
     F::kList},
    {T::kListNotCompared, K::kListNotCompared, "list-not-compared", S::kNote,
     F::kList},
    {T::kHardLinksUnprotected, K::kOther, "hard-links-unprotected", S::kWarning,
     F::kHardLinks},
};

// Proves what findingRow relies on: the row at index n describes the enumerator with value n.
// kSettingsMissing, for one, has the value 1 and must stand second. If the first two rows were
// swapped, the loop would meet the value 1 at row 0 and give false.
constexpr bool rowsInTypeOrder() {
  for (std::size_t row = 0; row < std::size(kFindingTable); ++row) {
    // Also catches an enumerator put in the middle without a row: the values after it move up by
    // one and no longer match their rows. A row written twice fails in the same way at its second
    // place.
    if (static_cast<std::size_t>(kFindingTable[row].type) != row) return false;
  }
  // The loop sees only rows that are there, so the count is compared as well: the last enumerator
  // has the value 59, and 59 + 1 must equal the 60 rows. The name here has to be the last in the
  // enum. When a type is added after it, name that one instead, or a forgotten row at the end
  // would go unnoticed.
  return static_cast<std::size_t>(T::kHardLinksUnprotected) + 1 ==
         std::size(kFindingTable);
}
// Stops the build when the order or the count is off, so the lookup at run time can go without a
// check.
static_assert(rowsInTypeOrder());

}  // namespace

// The span carries the row count and points at constant data that lasts as long as the program, so
// a caller may keep it.
std::span<const FindingRow> findingRows() { return kFindingTable; }

// The index is not checked, so type must be a named enumerator and not a number cast to one.
// kSettingsMissing gives index 1 and so the row "settings-missing". The reference stays valid for
// the whole run.
const FindingRow& findingRow(FindingType type) {
  return kFindingTable[static_cast<std::size_t>(type)];
}

// Severity hangs on the type alone, so a case to be graded otherwise needs a type and row of its
// own. A file without boards is thus kAnswersGiveNoBoard, an error, or kAnswerFileClosesNoBoard, a
// warning.
Severity severityOf(const Finding& finding) {
  return findingRow(finding.type).severity;
}

// Several types can share a kind: kSettingsOneLine and kAnswerLfInLine both give kLineEnds, so
// code that asks for the kind cannot tell them apart.
FindingKind kindOf(const Finding& finding) {
  return findingRow(finding.type).kind;
}

// The view points at a string literal in the table, so it stays valid after the finding is gone.
std::string_view idOf(const Finding& finding) {
  return findingRow(finding.type).id;
}

}  // namespace kestran
