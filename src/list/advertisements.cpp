// Placeholder until the real implementation lands.
#include "list/advertisements.h"
namespace kestran {
void writeAdvertisements(ListFile&, const ListSettings&, TextFile&, TextConsole&) {}
}  // namespace kestran
