#pragma once

#include <string>

#include "platform/ui/image.h"
#include "platform/ui/view_controller.h"

// What the violation screens share of their look.
namespace zk::violations {

inline constexpr const char* kBackground = "f0efef";

// The navigation controller's bar as the framework's screens that keep it
// colour it: the stored bar colour, white items and a white title in the
// system font of 18; the status bar light. Does nothing outside one.
void styleNavigationBar(ui::ViewController& screen);

// A double-resolution PNG of the framework's "ZKVimbo" bundle.
ui::ImagePtr frameworkImage(const std::string& name);

// Pushes `screen` (animated) on `from`'s navigation controller, or presents
// it (animated) when there is none.
void open(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen);
// Pops (animated), or dismisses (animated) outside a navigation controller.
void leave(ui::ViewController& screen);

// An alert "提示" with the one button "好的".
void showHint(const std::string& message);

}  // namespace zk::violations
