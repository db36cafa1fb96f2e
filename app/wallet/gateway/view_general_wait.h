#pragma once

#include <memory>
#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/view_controller.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// The gateway's waiting overlay: a screen whose view covers the whole
// screen, clear but for a black box (160 × 100, centred, corner 10, 0.8
// opaque) with a large white spinner and the caption below it.
class View_GeneralWait : public ui::ViewController {
public:
    static constexpr ui::Float kBoxWidth = 160;
    static constexpr ui::Float kBoxHeight = 100;

    explicit View_GeneralWait(std::string caption);

    const std::string& Caption() const { return caption_; }
    const std::shared_ptr<ui::View>& box() const { return box_; }
    // Kept for their names; nothing reads them.
    ui::Rect PortraitFrame;
    ui::Rect LandscapeFrame;

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void centreBox();

    std::string caption_;
    std::shared_ptr<ui::View> box_;
};
