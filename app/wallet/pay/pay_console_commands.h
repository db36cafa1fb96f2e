#pragma once

namespace ui {
class Console;
}

// `charge TXAMT [DISCAMT]`: the sandbox's cashier at 维萨便利店 charges the
// pay code on screen.
void registerPayConsoleCommands(ui::Console& console);
