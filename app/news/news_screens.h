#pragma once

struct ScreenOpeners;

// Installs the reader news screens in the opener table: the feed (by mode),
// the unread comments, the composer, the type chooser, the headline list,
// its container and the headline detail.
void installNewsScreens(ScreenOpeners& openers);
