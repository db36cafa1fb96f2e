/*
 * Runs the console's page commands through a single handler, which looks up the web view afresh on
 * each call and then picks the action from the first argument. Script evaluation works on
 * whichever web view is found, while tapping and typing also need a page shown by the browser
 * engine. Results are printed, and each refusal ends the command with an error line.
 */
#include "platform/ui/console/web_commands.h"

#include <string>

#include "platform/ui/console/console.h"
#include "platform/ui/driver/view_finder.h"
#include "platform/ui/web_view.h"

namespace ui {

std::shared_ptr<WebView> visibleWebView() {
    std::shared_ptr<WebView> first;
    for (const auto& web : ViewFinder().allByClass<WebView>()) {
        // A view with no width or no height counts as not shown, just like a hidden one.
        if (web->isHidden() || web->bounds().width() <= 0 || web->bounds().height() <= 0) continue;
        // An engine page wins at once, even over an earlier match. With a text page A followed by
        // an engine page B, A is only remembered and B is returned.
        if (web->showsEnginePage()) return web;
        if (!first) first = web;
    }
    return first;
}

namespace {

constexpr const char* kUsage = "usage: web tap SELECTOR|TEXT | web type SELECTOR TEXT | web eval SCRIPT";

void webCommand(Console& console, const ConsoleCommandLine& line) {
    if (line.args.empty()) return console.error(kUsage);
    const std::string& verb = line.args[0];
    auto web = visibleWebView();
    if (!web) return console.error("no web view is on screen");
    // Handled before the engine check below, so a script is still passed to a web view that shows
    // its page as text.
    if (verb == "eval") {
        const std::string script = line.restAfter(1);
        if (script.empty()) return console.error("usage: web eval SCRIPT");
        console.print("= " + web->stringByEvaluatingJavaScriptFromString(script));
        return;
    }
    if (!web->showsEnginePage()) return console.error("the page on screen is shown as text: no browser engine");
    // Read only when a page call returns an empty result; it then holds the reason to report.
    std::string why;
    if (verb == "tap") {
        const std::string target = line.restAfter(1);
        if (target.empty()) return console.error("usage: web tap SELECTOR|TEXT");
        auto done = web->tapPageElement(target, &why);
        if (!done) return console.error(why);
        return console.print(*done);
    }
    if (verb == "type") {
        // The verb counts as an argument: "type", a selector and one word of text make exactly 3.
        if (line.args.size() < 3) return console.error("usage: web type SELECTOR TEXT");
        // The typed text is never repeated: it may be a password.
        auto done = web->typeIntoPageElement(line.args[1], line.restAfter(2), &why);
        if (!done) return console.error(why);
        return console.print(*done);
    }
    // An unknown verb gets this far only with an engine page on screen; otherwise one of the
    // earlier errors is reported instead.
    console.error(kUsage);
}

}  // namespace

void registerWebCommands(Console& console) {
    console.addCommand("web", "web tap SELECTOR|TEXT | web type SELECTOR TEXT | web eval SCRIPT",
                       "on the page on screen: tap an element (a CSS selector, or the words of a link, button or "
                       "field), replace a field's text, or run a script and print its result",
                       webCommand);
}

}  // namespace ui
