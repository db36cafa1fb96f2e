#include "app/shell/kq_main_left_view_controller.h"

KQ_MainLeftViewController::KQ_MainLeftViewController() = default;
KQ_MainLeftViewController::~KQ_MainLeftViewController() = default;

void KQ_MainLeftViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(std::string(kTitle));
}
