#pragma once

class ScreenOpeners;

// Installs the classroom camera's openers: the child's camera page and the
// fixed recorder's camera list.
namespace CameraScreens {
void install(ScreenOpeners& openers);
}
