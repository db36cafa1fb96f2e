#pragma once

#include <vector>

#include "app/shell/screen_openers.h"

// Titled entries of screens that no other screen opens, so they need no slot
// of their own in the opener table; the console's `open TITLE` finds them
// after the table's own entries. Features add theirs at start-up.
namespace ExtraScreenEntries {

// Adds the entry, replacing one of the same title.
void add(ScreenOpeners::TitledEntry entry);
std::vector<ScreenOpeners::TitledEntry> all();

}  // namespace ExtraScreenEntries
