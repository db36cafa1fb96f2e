#pragma once

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"

// An image tile: an inner square picture from the tile's width, a caption
// along the bottom, and the record it stands for. Screens set the picture,
// the caption text, pikId and the screen that shows the tile.
class UIImageViewCustom : public ui::ImageView {
public:
    static constexpr ui::Float kCaptionHeight = 20;

    explicit UIImageViewCustom(const ui::Rect& frame = ui::Rect::zero());

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
    // The screen that shows the tile. Held weakly: the screen owns the tile
    // through its view, so a strong link would keep both alive for ever.
    std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const std::shared_ptr<ui::ViewController>& controller) { viewController_ = controller; }
    const std::string& pikId() const { return pikId_; }
    void setPikId(std::string id) { pikId_ = std::move(id); }

private:
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLable_;
    std::weak_ptr<ui::ViewController> viewController_;
    std::string pikId_;
};
