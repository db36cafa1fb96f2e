#pragma once

struct ScreenOpeners;

// Installs the notice detail's screens in the opener table: the message
// centre, the announcements page and the notice detail.
void installNoticeDetailScreens(ScreenOpeners& openers);
