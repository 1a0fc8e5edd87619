#pragma once

#include <string>

#include "check/judgement/list_diff.h"
#include "check/lists/list_reader.h"
#include "tools/cp437.h"

namespace kestran {

// What tonight's run would make of the list there now, for a person: the
// boards lost, changed (field by field) and new, and the other lines that
// change, each with before and after. `tonight` is none when the run
// writes no list (the flag names stop it). A list there now that Kestran
// did not make, or that cannot be read, is a note and nothing is compared.
// "WHAT: before TEXT, after TEXT" for a person, a rule as its length and
// character, "none" where a side lacks it.
std::string changeText(const TextChange& change, const Cp437Table& table);

// The boards found the same are let go from both lists.
std::string diffSection(ReadList& now, ReadList* tonight,
                        const Cp437Table& table);

}  // namespace kestran
