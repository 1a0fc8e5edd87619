/*
 * Builds the one finding that stands for a settings file that is not there.
 */
#include "check/findings/missing_settings.h"

#include <string>

#include "settings/settings_table.h"
#include "tools/examples_pointer.h"

namespace kestran {

Finding missingSettingsFinding() {
  return {std::string(kSettingsFileName), 0, FindingType::kSettingsMissing,
          "not found here: Kestran would run on every setting's default, "
          "with no answer file named, and list no board; copy the settings "
          "of one of the examples in " +
              std::string(kExamplesFolder) +
              " here and write this board's own"};
}

}  // namespace kestran
