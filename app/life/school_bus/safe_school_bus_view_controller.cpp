/*
 * Lays out the school-bus screen: navigation buttons and title first, then the map, then an
 * information panel added on a later turn of the main loop. Until that turn runs,
 * detailSchoolBusView() returns null.
 */
#include "app/life/school_bus/safe_school_bus_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/life/school_bus/detail_school_bus_view.h"
#include "app/life/school_bus/kq_map_view.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/screen.h"

void SafeSchoolBusViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<SafeSchoolBusViewController>();
    std::weak_ptr<SafeSchoolBusViewController> weak = me;
    auto back = [weak] { if (auto screen = weak.lock()) screen->back(); };
    UINavigationItemEx::setBackButtonOn(*this, me, back);
    UINavigationItemEx::setSafeSchoolBusRightButtonOn(*this, me, back, "校车简介");
    setTitle(std::string("平安校车"));
    const ui::Rect screen = ui::Screen::main().bounds();
    // On a screen 667 high the map is 667 - 184 = 483 high, from 60 to 543. The panel covers 0 to
    // 120 and so overlaps the map's top 60.
    mapView_ = KQ_MapView::create(ui::Rect(0, 60, screen.width(), screen.height() - 120 - 64));
    view()->addSubview(mapView_);
    // The panel goes on top once the view has loaded.
    platform::RunLoop::main().post([weak, width = screen.width()] {
        auto page = weak.lock();
        // The screen may be gone by the time the task runs, and a panel already present must not
        // be added twice.
        if (!page || page->detailSchoolBusView_) return;
        page->detailSchoolBusView_ = std::make_shared<DetailSchoolBusView>(ui::Rect(0, 0, width, 120));
        page->view()->addSubview(page->detailSchoolBusView_);
    });
}

void SafeSchoolBusViewController::viewWillAppear(bool) {}
