/*
 * Appends one word per touch callback to a public list that tests can compare or clear. The
 * overrides do not call the base class, so nothing View does with touches happens here.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ui/view.h"

// A view that records the touch phases it receives, in order.
class TouchLog : public ui::View {
public:
    using View::View;
    std::vector<std::string> log;
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override { log.push_back("began"); }
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override { log.push_back("moved"); }
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override { log.push_back("ended"); }
    void touchesCancelled(const ui::TouchSet&, const ui::Event&) override { log.push_back("cancelled"); }
};
