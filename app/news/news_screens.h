#pragma once

struct ScreenOpeners;

// Installs the reader news screens in the opener table: the feed (by mode)
// and the unread comments.
void installNewsScreens(ScreenOpeners& openers);
