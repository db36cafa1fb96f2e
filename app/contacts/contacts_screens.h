#pragma once

struct ScreenOpeners;

// Installs the people screens of the contacts feature in the opener table:
// the contact card and the new-friends screen.
void installContactsScreens(ScreenOpeners& openers);
