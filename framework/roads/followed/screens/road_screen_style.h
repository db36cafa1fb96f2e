#pragma once

#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

// What the followed-road screens share: their labels and lines, the older
// title bar, and how a screen opens another and closes itself (pushed when
// there is a navigation controller, presented otherwise).
namespace zk::roads {

inline constexpr const char* kLineColour = "cbcccc";

std::shared_ptr<ui::Label> roadLabel(const ui::Rect& frame, const std::string& text, const char* colour, double size,
                                     ui::TextAlignment alignment = ui::TextAlignment::Left);
std::shared_ptr<ui::View> roadLine(const ui::Rect& frame);
void openScreen(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen);
void closeScreen(ui::ViewController& screen);
// Hides the navigation controller's bars (not animated) and sets the light
// status bar, as every older framework screen does on appearing.
void hideNavigationBars(ui::ViewController& screen);
void showAlert(const std::string& message);

}  // namespace zk::roads
