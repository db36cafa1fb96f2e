#pragma once

namespace ui {
class Console;
}

// `phone-call`: an incoming cellular call on the phone, as the telephony
// service would report it to every call watcher.
void registerCallConsoleCommands(ui::Console& console);
