#pragma once

struct ScreenOpeners;

// Installs the messaging frame, the messaging-only login and the call
// screen in the opener table.
void installMessagingFrameScreens(ScreenOpeners& openers);
