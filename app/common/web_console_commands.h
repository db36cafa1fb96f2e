#pragma once

namespace ui {
class Console;
}

// Device-console commands of the web modules:
//   open-web URL [TITLE]   pushes a web-module container on the address
void registerWebConsoleCommands(ui::Console& console);
