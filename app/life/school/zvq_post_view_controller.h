#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class ImageView;
}

// A service not offered yet: its poster over the whole screen, without the
// navigation bar; a tap anywhere goes back.
class ZVQ_PostViewController : public KQ_BaseViewController {
public:
    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image) { image_ = std::move(image); }
    const std::shared_ptr<ui::ImageView>& poster() const { return poster_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    ui::ImagePtr image_;
    std::shared_ptr<ui::ImageView> poster_;
};
