#pragma once

#include <memory>

#include "platform/ui/button.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// An entry of a hall head row: a 45-point icon centred near the top and its
// title along the bottom, on white.
class MainViewItem : public ui::Button {
public:
    explicit MainViewItem(const ui::Rect& frame);

    const std::shared_ptr<ui::ImageView>& logView() const { return logView_; }
    const std::shared_ptr<ui::Label>& title() const { return title_; }

private:
    std::shared_ptr<ui::ImageView> logView_;
    std::shared_ptr<ui::Label> title_;
};
