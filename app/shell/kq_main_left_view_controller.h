#pragma once

#include "app/common/kq_base_view_controller.h"

// Page 0 of the logged-in frame: the signed-in user's personal hub,
// titled "我的生活". The frame creates it on first use and keeps it for its
// life.
class KQ_MainLeftViewController : public KQ_BaseViewController {
public:
    static constexpr const char* kTitle = "我的生活";

    KQ_MainLeftViewController();
    ~KQ_MainLeftViewController() override;

    void viewDidLoad() override;
};
