/*
 * Looks up the rows of kHostForms, by dialect through direct indexing and by option through a
 * search.
 */
#include "view/host_forms.h"

#include <cstddef>

namespace kestran {
namespace {

constexpr bool rowsInDialectOrder() {
  for (std::size_t row = 0; row < std::size(kHostForms); ++row) {
    if (static_cast<std::size_t>(kHostForms[row].dialect) != row) return false;
  }
  return true;
}
// hostForm uses the enum value as an index, so a row out of order must stop the build.
static_assert(rowsInDialectOrder());

}  // namespace

const HostFormFacts& hostForm(HostDialect dialect) {
  return kHostForms[static_cast<std::size_t>(dialect)];
}

const HostFormFacts* hostFormWithOption(std::string_view option) {
  for (const HostFormFacts& form : kHostForms) {
    if (form.option == option) return &form;
  }
  return nullptr;
}

std::string sauceFormOptions() {
  std::string options;
  for (const HostFormFacts& form : kHostForms) {
    // With the present table only "--ans" passes, so no " or " is added.
    if (!form.sauceMayFollow) continue;
    if (!options.empty()) options += " or ";
    options += form.option;
  }
  return options;
}

}  // namespace kestran
