#pragma once

namespace ui {

// A screen that decides itself what the navigation bar's own back item
// does while it is on top: asked before the navigation controller pops it
// for that item (not for pops made in code). Answering false keeps the
// controller from popping; the screen may have moved the stack itself.
class NavigationBackQuery {
public:
    virtual ~NavigationBackQuery() = default;
    virtual bool navigationShouldPopOnBackItem() = 0;
};

}  // namespace ui
