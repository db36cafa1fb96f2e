#pragma once

namespace ui {
class Console;
}

// `open TITLE`: pushes the opener table's screen of that title ("爆料",
// "同城购", ...) on the visible navigation controller, as if its entry had
// been tapped; `open` alone lists the titles.
void registerOpenConsoleCommand(ui::Console& console);
