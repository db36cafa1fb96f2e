#include "app/shell/kq_main_right_view_controller.h"

KQ_MainRightViewController::KQ_MainRightViewController() = default;
KQ_MainRightViewController::~KQ_MainRightViewController() = default;
