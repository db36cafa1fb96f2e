#pragma once

struct ScreenOpeners;

// Installs the account settings' screens in the opener table: the profile,
// the settings list and the personal centre.
void installAccountSettingsScreens(ScreenOpeners& openers);
