#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace ui {

// The default bubble of a selected annotation: a white rounded box with an
// arrow at the middle of its bottom, the title (bold) and subtitle, and the
// annotation view's accessory views at its sides.
class CalloutView : public View {
public:
    static constexpr Float kArrowHeight = 8;

    CalloutView(std::string title, std::string subtitle, std::shared_ptr<View> left, std::shared_ptr<View> right);

    const std::string& title() const { return title_; }
    const std::string& subtitle() const { return subtitle_; }

    void draw(Canvas& canvas, const Rect& rect) override;

private:
    std::string title_;
    std::string subtitle_;
    Rect titleRect_;
    Rect subtitleRect_;
};

}  // namespace ui
