#include "app/shell/kq_main_center2_view_controller.h"

KQ_MainCenter2ViewController::KQ_MainCenter2ViewController() = default;
KQ_MainCenter2ViewController::~KQ_MainCenter2ViewController() = default;

// The menu's panel and mask come with the page's content; until then the
// page only keeps that the menu is open.
void KQ_MainCenter2ViewController::showSideView() { sideViewShown_ = true; }

// The badge comes with the page's header; nothing to recount before it.
void KQ_MainCenter2ViewController::updateBadgeConut() {}
