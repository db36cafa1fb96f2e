/*
 * Adds a device-console command that opens a web page on the visible navigation stack. Its checks
 * run from the argument to the screen, and each failure prints an error and returns before
 * anything is created.
 */
#include "app/common/web_console_commands.h"

#include <memory>

#include "app/common/web_modles_vc.h"
#include "platform/ui/console/console.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/url_request.h"

void registerWebConsoleCommands(ui::Console& console) {
    console.addCommand(
        "open-web", "open-web URL [TITLE]", "show the http(s) page in the web-module container",
        [](ui::Console& console, const ui::ConsoleCommandLine& line) {
            if (line.args.empty()) {
                console.error("open-web needs an address");
                return;
            }
            const std::string& url = line.args.front();
            // An address typed without its scheme is turned away here as well, since nothing is
            // prefixed to it.
            const std::string scheme = ui::urlScheme(url);
            if (scheme != "http" && scheme != "https") {
                console.error("open-web takes http and https addresses only");
                return;
            }
            auto navigation = ui::Driver::visibleNavigationController();
            if (!navigation) {
                console.error("no navigation controller on screen to push the page on");
                return;
            }
            auto module = std::make_shared<WebModlesVC>();
            // Address and title must be set before the push, because viewDidLoad reads both and
            // starts the load at once.
            module->setUrl(url);
            module->setFirstTitle(line.args.size() > 1 ? line.restAfter(1) : std::string());
            navigation->pushViewController(module, true);
        });
}
