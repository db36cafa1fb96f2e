#pragma once

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// A module button: a 60-point picture and a caption on white. Draws nothing
// of its own beyond its subviews.
class MainViewItem2 : public ui::Button {
public:
    explicit MainViewItem2(const ui::Rect& frame = ui::Rect::zero());

    const std::shared_ptr<ui::ImageView>& logView() const { return logView_; }
    const std::shared_ptr<ui::Label>& title() const { return title_; }

    void draw(ui::Canvas&, const ui::Rect&) override {}

private:
    std::shared_ptr<ui::ImageView> logView_;
    std::shared_ptr<ui::Label> title_;
};
