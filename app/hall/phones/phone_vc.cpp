/*
 * Shows two phone lists as child pages that take turns in one area under a tab bar. viewDidLoad
 * builds the bar and the area, then creates both pages and puts the hotline page in; a tab tap
 * arrives in titleButtonDidClick, which passes currentVC_ and the chosen page to the transition.
 */
#include "app/hall/phones/phone_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_pages.h"
#include "app/hall/phones/phone_pages.h"
#include "platform/ui/screen.h"

PhoneVC::PhoneVC() = default;
PhoneVC::~PhoneVC() = default;

void PhoneVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initBaseView();
    // Runs after initBaseView because it reads the frame of pageArea_, which is null until then.
    initPagerView();
}

void PhoneVC::initBaseView() {
    setTitle(std::string("常用电话"));
    auto me = sharedAs<PhoneVC>();
    std::weak_ptr<PhoneVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect bounds = ui::Screen::main().bounds();
    tabBar_ = SegmentedView::initWithFrame(ui::Rect(0, 0, bounds.width(), kPageTop), {"热线电话", "部门电话"});
    tabBar_->setDelegate(std::static_pointer_cast<SegmentedViewDelegate>(me));
    view()->addSubview(tabBar_);
    pageArea_ = std::make_shared<ui::View>(ui::Rect(0, kPageTop, bounds.width(), bounds.height() - kPageTop));
    view()->addSubview(pageArea_);
}

void PhoneVC::initPagerView() {
    hotline_ = std::make_shared<HotlineNumTVC>();
    hotline_->setHeight(pageArea_->frame().minY());
    HallPages::adopt(*this, hotline_);
    department_ = std::make_shared<DepartmentNumCVC>();
    department_->setHeight(pageArea_->frame().minY());
    HallPages::adopt(*this, department_);
    HallPages::show(pageArea_, hotline_);
    currentVC_ = hotline_;
}

// The index follows the order of the titles given to the tab bar, 0 hotline and 1 department;
// another value changes nothing.
void PhoneVC::titleButtonDidClick(int index) {
    if (index == 1)
        HallPages::transition(*this, pageArea_, currentVC_, department_);
    else if (index == 0)
        HallPages::transition(*this, pageArea_, currentVC_, hotline_);
}
