#pragma once

struct ScreenOpeners;

// Installs the notices' screens in the opener table: the notices home and
// the composer.
void installNotificationScreens(ScreenOpeners& openers);
