#pragma once

#include <memory>

namespace ui {

class Console;
class WebView;

// The page on screen for the console's `web` commands: the first web view
// shown whose page is in the browser, else the first shown at all.
std::shared_ptr<WebView> visibleWebView();

// `web tap SELECTOR|TEXT`, `web type SELECTOR TEXT`, `web eval SCRIPT`:
// acting on the page in the web view on screen.
void registerWebCommands(Console& console);

}  // namespace ui
