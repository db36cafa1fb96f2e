#pragma once

struct ScreenOpeners;

// Installs the message home, the tab bar's conversation list and the group
// list in the opener table.
void installConversationScreens(ScreenOpeners& openers);
