#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

// The card both violation lists draw for one violation: date and time on
// the left, fine and points right-aligned, then the address and the offence
// sized to their texts. Width and scales are the screen's own.
namespace zk::violations {

struct ViolationCardTexts {
    std::string date;
    std::string time;
    std::string fine;    // "罚N元"
    std::string points;  // "扣N分"
    std::string address;
    std::string offence;
};

// A white card at (x, y), `width` wide, as tall as its texts need.
std::shared_ptr<ui::View> makeViolationCard(const ViolationCardTexts& texts, double x, double y, double width,
                                            double scaleWidth, double scaleHeight);

// The empty state both lists show: the picture, square of `pictureSize`,
// centred at `top`, and under it the text.
struct EmptyState {
    std::shared_ptr<ui::View> picture;
    std::shared_ptr<ui::View> label;
};
EmptyState makeEmptyState(ui::ImagePtr picture, const std::string& text, double viewWidth, double top,
                          double pictureSize, double scaleHeight);

}  // namespace zk::violations
