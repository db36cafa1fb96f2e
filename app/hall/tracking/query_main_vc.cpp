/*
 * Hosts three pages under one tab bar and keeps the right bar button in step with the page shown.
 * viewDidLoad creates the pages up front and adopts them; a tab tap arrives in
 * titleButtonDidClick, which sets the button and swaps pages through transitionTo. type_ decides
 * what a press of the button does, and type1_ remembers the editing mode across tab switches.
 */
#include "app/hall/tracking/query_main_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/applications/my_apply_vc.h"
#include "app/hall/documents/image_db_vc.h"
#include "app/hall/hall_pages.h"
#include "app/hall/tracking/barcode_scanner_vc.h"
#include "app/hall/tracking/event_query_vc.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"

QueryMainVC::QueryMainVC() = default;
QueryMainVC::~QueryMainVC() = default;

void QueryMainVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    setTitle(std::string(kTitle));
    auto me = sharedAs<QueryMainVC>();
    std::weak_ptr<QueryMainVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
    setTitledRightButton(kEditTitle);
    // These have to agree with the edit title just set and with myApplyVC_, the page shown first.
    type_ = 1;
    type1_ = 1;

    const ui::Rect screen = ui::Screen::main().bounds();
    tabBar_ = SegmentedView::initWithFrame(ui::Rect(0, 0, screen.width(), SegmentedView::kHeight),
                                           {"我的办事", "综合查询", "办事资料"});
    tabBar_->setDelegate(std::static_pointer_cast<SegmentedViewDelegate>(me));
    view()->addSubview(tabBar_);
    pageArea_ = std::make_shared<ui::View>(ui::Rect(0, kPageTop, screen.width(), screen.height() - kPageTop));
    view()->addSubview(pageArea_);

    eventQueryVC_ = std::make_shared<EventQueryVC>();
    // setHeight is given the page area's top edge, which is kPageTop, and not the area's height.
    eventQueryVC_->setHeight(pageArea_->frame().minY());
    HallPages::adopt(*this, eventQueryVC_);
    myApplyVC_ = std::make_shared<MyApplyVC>();
    myApplyVC_->setHeight(pageArea_->frame().minY());
    HallPages::adopt(*this, myApplyVC_);
    imageDBVC_ = std::make_shared<ImageDBVC>();
    imageDBVC_->setHeight(pageArea_->frame().minY());
    imageDBVC_->setSuperVC(me);
    HallPages::adopt(*this, imageDBVC_);
    HallPages::show(pageArea_, myApplyVC_);
    // The next transition starts from currentVC_, so it has to name the page just shown.
    currentVC_ = myApplyVC_;
}

void QueryMainVC::didReceiveMemoryWarning() {
    KQ_BaseViewController::didReceiveMemoryWarning();
    // The pages stay child screens: the tab switches need them there.
}

void QueryMainVC::setTitledRightButton(const char* title) {
    std::weak_ptr<QueryMainVC> weak = sharedAs<QueryMainVC>();
    UINavigationItemEx::setRightButtonOn(*this, sharedAs<QueryMainVC>(), [weak] {
        if (auto screen = weak.lock()) screen->rightBarButtonItemPressed();
    }, std::string(title));
}

void QueryMainVC::titleButtonDidClick(int index) {
    // The tab bar gets its delegate before the pages are made; a selection reported that early is
    // ignored.
    if (!myApplyVC_ || !eventQueryVC_ || !imageDBVC_) return;
    std::weak_ptr<QueryMainVC> weak = sharedAs<QueryMainVC>();
    switch (index) {
        case 0:
            navigationItem()->setRightBarButtonItem(nullptr);
            // Coming back while deleting shows the done title again, so the next press ends that
            // mode.
            setTitledRightButton(type1_ == 0 ? kDoneTitle : kEditTitle);
            type_ = 1;
            transitionTo(myApplyVC_);
            break;
        case 1:
            UINavigationItemEx::setRightButtonOn(*this, sharedAs<QueryMainVC>(), [weak] {
                if (auto screen = weak.lock()) screen->rightBarButtonItemPressed();
            }, ui::Image::named(kQrImage));
            // From here on a press opens the scanner and leaves the editing mode alone.
            type_ = 0;
            transitionTo(eventQueryVC_);
            break;
        case 2:
            // type_ keeps its value here: the bar has no button to press, and the other two tabs
            // set type_ again together with a new one.
            navigationItem()->setRightBarButtonItem(nullptr);
            transitionTo(imageDBVC_);
            break;
        default:
            break;
    }
}

void QueryMainVC::transitionTo(const std::shared_ptr<ui::ViewController>& page) {
    HallPages::transition(*this, pageArea_, currentVC_, page);
}

void QueryMainVC::rightBarButtonItemPressed() {
    if (type_ == 0) {
        if (auto navigation = navigationController())
            navigation->pushViewController(std::make_shared<BarcodeScannerVC>(), true);
        return;
    }
    if (type_ != 1 || !myApplyVC_) return;
    // The call takes no target mode, so the page and type1_ agree only while both flip on the same
    // press. type1_ goes from 1 with the edit title to 0 with the done title, and back.
    myApplyVC_->editTabelView();
    if (type1_ == 1) {
        setTitledRightButton(kDoneTitle);
        type1_ = 0;
    } else {
        setTitledRightButton(kEditTitle);
        type1_ = 1;
    }
}
