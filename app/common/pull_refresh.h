#pragma once

#include <memory>

#include "platform/ui/refresh_control.h"

// A pull-to-refresh control at `position` of the list: pulling it calls
// `action` on the screen while the screen lives (the screen owns the
// target, the control holds it weakly).
template <class Screen>
std::shared_ptr<ui::RefreshControl> addPullRefresh(ui::View& list, ui::RefreshControlPosition position,
                                                   const std::shared_ptr<Screen>& screen, void (Screen::*action)()) {
    auto control = std::make_shared<ui::RefreshControl>(position);
    std::weak_ptr<Screen> weak = screen;
    control->addTarget(screen, [weak, action](ui::Control&) {
        if (auto owner = weak.lock()) (owner.get()->*action)();
    }, ui::ControlEvents::ValueChanged);
    list.addSubview(control);
    return control;
}
