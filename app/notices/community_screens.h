#pragma once

struct ScreenOpeners;

// Installs the residential community's screens in the opener table: the
// communities screen, the community notices, the convenience phones and the
// neighbours page.
void installCommunityScreens(ScreenOpeners& openers);
