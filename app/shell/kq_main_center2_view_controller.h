#pragma once

#include "app/common/kq_base_view_controller.h"

// Page 1 of the logged-in frame and the page it shows first: the home page,
// whose side menu of city services opens over the whole frame. The frame
// creates it on first use and keeps it for its life.
class KQ_MainCenter2ViewController : public KQ_BaseViewController {
public:
    KQ_MainCenter2ViewController();
    ~KQ_MainCenter2ViewController() override;

    // Opens the side menu of city services; the frame calls it for the
    // tool-bar entry "城市服务".
    virtual void showSideView();
    // Whether the side menu was opened.
    bool isSideViewShown() const { return sideViewShown_; }
    // Recounts the unread-message badge.
    virtual void updateBadgeConut();

private:
    bool sideViewShown_ = false;
};
