#pragma once

#include <memory>

namespace ui {
class View;
class ViewController;
}  // namespace ui

// The tab pages of the hall's container screens (online affairs, the
// department page, the phone directory): each page a child screen whose
// view fills the page area below the tab bar; a tab change is a child
// transition of duration 0 without animation, and the target becomes the
// current page only when the transition reports that it finished.
namespace HallPages {

// Adds the page as a child of the container (its view not shown yet).
void adopt(ui::ViewController& container, const std::shared_ptr<ui::ViewController>& page);
// Puts an adopted page's view into the page area, filling it.
void show(const std::shared_ptr<ui::View>& pageArea, const std::shared_ptr<ui::ViewController>& page);
// From the current page to the target; `current` follows on completion.
void transition(ui::ViewController& container, const std::shared_ptr<ui::View>& pageArea,
                std::shared_ptr<ui::ViewController>& current, const std::shared_ptr<ui::ViewController>& target);
// Takes every child page off the container.
void release(ui::ViewController& container);

}  // namespace HallPages
