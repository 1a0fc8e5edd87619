#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestran {

// A note says what is fine as it is (a new board), for the record.
enum class Severity { kNote, kWarning, kError };

// What a finding is about, as far as the judgement of tonight's list needs
// it: faultText in list_judgement.cpp says which kinds are faults in the
// inputs, which explain boards that tonight's list loses or changes.
enum class FindingKind {
  kOther,              // nothing that loses or changes a board
  kSettingsFile,       // the settings file as a whole
  kSettingsLine,       // a settings line that does not read cleanly
  kSettingsShift,      // settings read as if lines were lost or added
  kNoSettings,         // the settings file is not there
  kLineEnds,           // a file's line ends are wrong
  kByteOrderMark,      // a file starts with a UTF-8 byte order mark
  kAnswerFileMissing,  // a node's answer file not there or not read
  kNodeFileMissing,    // node 1's file is missing beside other nodes' files
  kNodeFilesBeyond,    // node files there beyond the node count
  kAnswerFileEmpty,    // an answer file that gives no board
  kAnswersMisread,     // answer lines that count otherwise than written
  kLineTooLong,        // a line of an input is too long to read
  kCtrlZ,              // a Ctrl-Z with bytes after it
  kNulBytes,           // NUL bytes, which are dropped
  // The judgement of tonight's list against the list there now.
  kLostBoards,
  kChangedBoards,
  kListLines,
  kListNotCompared,
};

// The file a finding is about.
enum class FindingFile {
  kSettings,       // vazuvo.cfg, by its lines
  kAnswerFile,     // a node's answer file
  kAdvertisement,  // an advertisement file
  kList,           // kestran.lst
  kHardLinks,      // the kernel's hard link protection
};

// Each type of finding the check makes: one row of kFindingTable each, in
// this order.
enum class FindingType {
  kSettingsLinkRefused,
  kSettingsMissing,
  kSettingsByteOrderMark,
  kSettingsOneLine,
  kSettingsLineEnds,
  kSettingsCtrlZ,
  kSettingsLineTooLong,
  kSettingsShortFile,
  kSettingsShift,
  kTextOnlyMark,
  kColourNotHex,
  kAdsInTextOnly,
  kAdsOffMark,
  kAdCountNotNumber,
  kFlagNamesTooLong,
  kNotPlainNumber,
  kAnswerNameShort,
  kRuleEndsReading,
  kRuleNul,
  kRuleCtrlZ,
  kHeadingsMark,
  kHeadingsInTextOnly,
  kFirstPageEmpty,
  kPageOfOne,
  kInfoCountNotCount,
  kInfoCountForm,
  kAnswerFileIsList,
  kAnswerFileLinkRefused,
  kAnswerFileUnnamed,
  kFirstNodeMissing,
  kFirstNodeMissingBesideOthers,
  kAnswerFileCase,
  kNodeFilesMissing,
  kNodeFilesBeyond,
  kAdLinkRefused,
  kAdFilesMissing,
  kNodeFileIsList,
  kNodeFileCase,
  kNodeFileLinkRefused,
  kAnswerByteOrderMark,
  kAnswerOneLine,
  kAnswerLfInLine,
  kAnswerLineTooLong,
  kAnswerCtrlZ,
  kAnswerNulBytes,
  kAnswersGiveNoBoard,
  kAnswerFileClosesNoBoard,
  kAnswerFileEmpty,
  kTagNotCounted,
  kCallerDisplayCode,
  kAdLfAlone,
  kListNotMade,
  kListAppended,
  kBoardsLost,
  kBoardsTakenOut,
  kBoardsChanged,
  kBoardsInfoCount,
  kListLinesChange,
  kListNotCompared,
  kHardLinksUnprotected,
};

struct FindingRow {
  FindingType type = FindingType::kSettingsMissing;
  FindingKind kind = FindingKind::kOther;
  std::string_view id = {};  // stable: the JSON and the docs name it
  Severity severity = Severity::kWarning;
  FindingFile file = FindingFile::kSettings;
};

// One thing the operator should know: where, of which type, and a message
// that says what Kestran will do and how to get what was probably meant.
struct Finding {
  std::string file;  // as shown: a settings or answer file name
  int line = 0;      // 0: the file as a whole
  FindingType type = FindingType::kSettingsMissing;
  std::string message;  // UTF-8, texts from the files already escaped
};

// The rows, in the order of FindingType.
std::span<const FindingRow> findingRows();

const FindingRow& findingRow(FindingType type);

// What a finding's row says of it.
Severity severityOf(const Finding& finding);
FindingKind kindOf(const Finding& finding);
std::string_view idOf(const Finding& finding);

}  // namespace kestran
