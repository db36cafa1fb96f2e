#pragma once

#include "app/common/kq_base_view_controller.h"

// The right-hand menu page: a third page slot of the logged-in frame, which
// the frame's slide view never shows.
class KQ_MainRightViewController : public KQ_BaseViewController {
public:
    KQ_MainRightViewController();
    ~KQ_MainRightViewController() override;
};
