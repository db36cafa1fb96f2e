#pragma once

struct ScreenOpeners;

// Installs the group settings, the group blacklist, the member picker, the
// contacts-and-groups chooser, the group details, group creation, the QR
// page and the public groups in the opener table.
void installGroupScreens(ScreenOpeners& openers);
