#include "app/shell/open_console_command.h"

#include "app/shell/screen_openers.h"
#include "platform/ui/console/console.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/navigation_controller.h"

void registerOpenConsoleCommand(ui::Console& console) {
    console.addCommand(
        "open", "open TITLE [ARGUMENT]", "opens a screen of the application by its title (open alone lists them)",
        [](ui::Console& c, const ui::ConsoleCommandLine& line) {
            auto& openers = ScreenOpeners::shared();
            if (line.rest.empty()) {
                for (auto& entry : openers.titledEntries()) c.print(entry.title + "  (" + entry.screenName + ")");
                for (auto& entry : openers.argumentEntries())
                    c.print(entry.title + " " + entry.argumentName + "  (" + entry.screenName + ")");
                return;
            }
            auto navigation = ui::Driver::visibleNavigationController();
            if (!navigation) return c.error("no navigation controller on screen");
            auto screen = openers.openByTitle(line.restAfter(0));
            if (!screen) return c.error("nothing opens for " + line.restAfter(0));
            screen->setHidesBottomBarWhenPushed(true);
            navigation->pushViewController(screen, true);
        });
}
