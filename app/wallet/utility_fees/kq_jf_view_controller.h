#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class ImageView;
}

// "缴费" as one full-screen picture ("pay.png"); no screen opens it (the
// console's `open 缴费图片` does). Main thread only.
class KQ_JFViewController : public KQ_BaseViewController {
public:
    static constexpr const char* kPicture = "pay.png";

    void viewDidLoad() override;
    const std::shared_ptr<ui::ImageView>& pictureView() const { return picture_; }

private:
    std::shared_ptr<ui::ImageView> picture_;
};
