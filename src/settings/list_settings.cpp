// Placeholder until the real implementation lands.
#include "settings/list_settings.h"
namespace kestran {
bool applySettingsLine(ListSettings&, int, std::string_view) { return true; }
void loadSettings(ListSettings& settings, TextFile&) { settings = ListSettings{}; }
bool flagNamesFit(const ListSettings&) { return true; }
}  // namespace kestran
