/*
 * Adds the `open` command to the console, which turns a typed title into a screen and pushes it on
 * the visible navigation controller. The handler tries the bare listing first, then the words
 * "chat", "card" and "路线选择", and hands whatever is left to the shared opener table's title search.
 * Failures are reported through the console's error call. The route planner alone finishes later,
 * in the callback of a map search.
 */
#include "app/shell/open_console_command.h"

#include "app/chat/chat_screens.h"
#include "app/shell/screen_openers.h"
#include "framework/zkvimbo.h"
#include "platform/ui/console/console.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/navigation_controller.h"

void registerOpenConsoleCommand(ui::Console& console) {
    console.addCommand(
        "open", "open TITLE [ARGUMENT] | open chat CHATTER [group] | open card ACCOUNT | open 路线选择 PLACE",
        "opens a screen of the application by its title (open alone lists them), the chat with an account or group, "
        "a person's card, or the traffic module's route planner from the device's position to the first place the "
        "map search finds",
        [](ui::Console& c, const ui::ConsoleCommandLine& line) {
            auto& openers = ScreenOpeners::shared();
            // An empty line is answered here, so the branches below can read args[0].
            if (line.rest.empty()) {
                for (auto& entry : openers.titledEntries()) c.print(entry.title + "  (" + entry.screenName + ")");
                for (auto& entry : openers.argumentEntries())
                    c.print(entry.title + " " + entry.argumentName + "  (" + entry.screenName + ")");
                return;
            }
            // Entries that take arguments of their own.
            if (line.args[0] == "chat") {
                // True only for exactly three words ending in "group". "open chat bob" passes as a
                // person's chat, while "open chat bob team" has three words without the flag and
                // gets the usage line.
                const bool group = line.args.size() == 3 && line.args[2] == "group";
                if (line.args.size() < 2 || line.args.size() > 3 || (line.args.size() == 3 && !group))
                    return c.error("usage: open chat CHATTER [group]");
                // The chat branch runs before the navigation controller is looked up, because
                // openChat gets the console and does the opening itself. Success is printed only
                // when it returns true.
                if (ChatScreens::openChat(c, line.args[1], group)) c.print("opened chat " + line.args[1]);
                return;
            }
            auto navigation = ui::Driver::visibleNavigationController();
            if (!navigation) return c.error("no navigation controller on screen");
            // A person's card, as a contact list opens it.
            if (line.args[0] == "card") {
                if (line.args.size() != 2) return c.error("usage: open card ACCOUNT");
                auto card = ScreenOpeners::make(openers.contactCard, "KQ_ChatInfoViewController", line.args[1], false);
                if (!card) return c.error("nothing opens for card " + line.args[1]);
                card->setHidesBottomBarWhenPushed(true);
                navigation->pushViewController(card, true);
                return;
            }
            // The route planner, as the parking finder opens it: from here to a place.
            if (line.args[0] == "路线选择") {
                // Only a minimum is checked: the place is everything after the first word, so it
                // may contain spaces.
                if (line.args.size() < 2) return c.error("usage: open 路线选择 PLACE");
                // Read before the search begins and captured by value, so the route starts where
                // the device was when the command was typed.
                const platform::Value start = zk::routePlanStartHere();
                if (!start.isObject()) return c.error("no position: give one with location LAT LON");
                c.print("looking for " + line.restAfter(1));
                // The search may answer after the screen has gone. The weak pointer keeps a
                // pending search from holding the navigation controller alive, and the callback
                // locks it again before pushing.
                std::weak_ptr<ui::NavigationController> weak = navigation;
                zk::findRoutePlanEnd(line.restAfter(1), [&c, weak, start](const platform::Value& end,
                                                                          const std::string& error) {
                    if (!error.empty()) return c.error(error);
                    auto shown = weak.lock();
                    if (!shown) return c.error("no navigation controller on screen");
                    auto planner = std::make_shared<ZKOldNaviRoutPlanViewController>();
                    planner->setStartPoint(start);
                    planner->setEndPoint(end);
                    shown->pushViewController(planner, true);
                    c.print("opened 路线选择 to " + end["build"].stringValue());
                });
                return;
            }
            // The whole text goes in, argument included, because openByTitle does its own split of
            // a title from its argument.
            auto screen = openers.openByTitle(line.restAfter(0));
            if (!screen) return c.error("nothing opens for " + line.restAfter(0));
            screen->setHidesBottomBarWhenPushed(true);
            navigation->pushViewController(screen, true);
        });
}
