#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/findings/finding_table.h"
#include "check/plan/settings_report.h"
#include "check/report/visible_text.h"
#include "settings/list_settings.h"
#include "tools/cp437.h"

namespace kestran {

// Missing files are named one by one up to this many, then counted.
inline constexpr std::size_t kNamedMissing = 3;

// The findings gathered so far, with what they are about.
struct FindingList {
  const SettingsReport& report;
  const Cp437Table& table;
  std::vector<Finding> list;

  // A finding on line `line` of the settings file (0: the file).
  void add(FindingType type, int line, std::string message) {
    list.push_back(
        {std::string(kSettingsFileName), line, type, std::move(message)});
  }
  // A finding on `file` as a whole.
  void addFor(FindingType type, const Text& file, std::string message) {
    list.push_back({shownName(file, table), 0, type, std::move(message)});
  }
  const SettingsLine& line(int number) const {
    return report.lines[static_cast<std::size_t>(number - 1)];
  }
  bool wasRead(int number) const {
    return line(number).state == SettingsLineState::kRead;
  }
  std::string quoted(std::string_view text) const {
    return quotedForTerminal(text, table);
  }
};

}  // namespace kestran
