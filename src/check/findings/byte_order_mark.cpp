#include "check/findings/byte_order_mark.h"

#include <string>

#include "check/report/visible_text.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

// Takes the three bytes off line 1, and nothing when they are gone.
std::string markFix(std::string_view file) {
  return "save the file without it: sed -i '1s/^\\xEF\\xBB\\xBF//' " +
         std::string(file);
}

}  // namespace

std::optional<Finding> settingsByteOrderMark(const SettingsReport& report) {
  // A settings file that is not there has a finding type of its own.
  if (!report.found || !report.ends.byteOrderMark) return std::nullopt;
  return Finding{std::string(kSettingsFileName), 1,
                 FindingType::kSettingsByteOrderMark,
                 "the file starts with a UTF-8 byte order mark (the bytes EF "
                 "BB BF), which Kestran reads as three characters of the "
                 "board name: the list's title shows them before it; " +
                     markFix(kSettingsFileName)};
}

std::vector<Finding> answerByteOrderMarks(const RunPlan& plan,
                                          const Cp437Table& table) {
  std::vector<Finding> found;
  for (const NodePlan& node : plan.nodes) {
    if (!node.read || node.isTheList || !node.ends.byteOrderMark) continue;
    const std::string name = shownName(node.openedName, table);
    found.push_back(
        {name, 1, FindingType::kAnswerByteOrderMark,
         "the file starts with a UTF-8 byte order mark (the bytes EF BB BF), "
         "which Kestran reads as the first three characters of line 1: a tag "
         "there does not start the line and is not read; " +
             markFix(name)});
  }
  return found;
}

}  // namespace kestran
