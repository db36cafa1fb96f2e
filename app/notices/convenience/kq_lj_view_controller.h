/*
 * Declares a screen whose image view is created when the view loads, so imageView() is null before
 * then.
 */
#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class ImageView;
}

// "我的邻居": one picture of the neighbourhood, nothing else.
class KQ_LJViewController : public KQ_BaseViewController {
public:
    static constexpr const char* kPicture = "neighber.png";

    void viewDidLoad() override;
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

private:
    std::shared_ptr<ui::ImageView> imageView_;
};
