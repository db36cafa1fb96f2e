#pragma once

struct ScreenOpeners;

// Installs the group settings, the group blacklist, the member picker and
// the contacts-and-groups chooser in the opener table.
void installGroupScreens(ScreenOpeners& openers);
