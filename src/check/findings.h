#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/run_plan.h"
#include "check/settings_report.h"
#include "tools/cp437.h"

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
  kAnswerFileLineEnds,
  kAnswersMisread,  // answer lines that count otherwise than written
  kLineTooLong,     // a line of an input is too long to read
  kCtrlZ,           // a Ctrl-Z with bytes after it
  kNulBytes,        // NUL bytes, which are dropped
  // The judgement of tonight's list against the list there now.
  kLostBoards,
  kChangedBoards,
  kListLines,
  kListNotCompared,
};

// One thing the operator should know: where, how bad, and a message that
// says what Kestran will do and how to get what was probably meant.
struct Finding {
  std::string file;  // as shown: a settings or answer file name
  int line = 0;      // 0: the file as a whole
  Severity severity = Severity::kWarning;
  std::string message;  // UTF-8, texts from the files already escaped
  FindingKind kind = FindingKind::kOther;
};

// Digits, perhaps signed, with nothing else: a number written plainly,
// which also fits 16 bits.
bool isPlainNumber(std::string_view line);

// The findings on the settings file: its line ends and each line.
std::vector<Finding> settingsFindings(const SettingsReport& report,
                                      const Cp437Table& table);

// The findings on what a run would do: the hard links others could make,
// the list file, the stop, the answer and advertisement files and the
// list's figures.
std::vector<Finding> planFindings(const SettingsReport& report,
                                  const RunPlan& plan, const Cp437Table& table);

}  // namespace kestran
