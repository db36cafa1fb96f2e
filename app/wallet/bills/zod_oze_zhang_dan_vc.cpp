/*
 * Builds the segmented bar and a pager area, then shows three order lists in that area one at a
 * time. viewDidLoad makes the bar and the pager before it calls initPagerView, which needs both. A
 * tap on the bar arrives in titleButtonDidClick, which swaps the list and slides the marker.
 * currentVC_ is the list a swap starts from.
 */
#include "app/wallet/bills/zod_oze_zhang_dan_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_pages.h"
#include "app/wallet/bills/zod_oze_pay_receive_vc.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Color kIndicatorColour = ui::Color::rgb(71, 201, 188);

}  // namespace

void ZodOze_ZhangDanVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto self = sharedAs<ZodOze_ZhangDanVC>();
    std::weak_ptr<ZodOze_ZhangDanVC> weak = self;
    setTitle("账单");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    const ui::Float width = ui::Screen::main().bounds().width();
    titleView_ = SegmentedView::initWithFrame(ui::Rect(0, 0, width, SegmentedView::kHeight), {"全部", "收入", "支出"});
    titleView_->setDelegate(self);
    view()->addSubview(titleView_);
    pagerView_ = std::make_shared<ui::View>(
        ui::Rect(0, SegmentedView::kHeight, width, view()->bounds().height() - SegmentedView::kHeight));
    view()->addSubview(pagerView_);
    initPagerView();
}

// Keeps the view's origin and sizes it from the screen less 193 in height: an 800-high screen
// gives 607.
void ZodOze_ZhangDanVC::viewWillLayoutSubviews() {
    const ui::Size screen = ui::Screen::main().bounds().size;
    view()->setFrame(ui::Rect(view()->frame().origin, ui::Size(screen.width, screen.height - 129 - 64)));
}

void ZodOze_ZhangDanVC::initPagerView() {
    // The type is set before the list is adopted or shown, so it is in place when the list first
    // loads.
    auto make = [this](int type) {
        auto list = std::make_shared<ZodOze_PayReceiveVC>();
        list->setType(type);
        HallPages::adopt(*this, list);
        return list;
    };
    receive_ = make(2);
    payMent_ = make(1);
    payReceive_ = make(3);
    HallPages::show(pagerView_, payReceive_);
    const ui::Float width = ui::Screen::main().bounds().width();
    // The marker starts under slot 0, which matches the list shown above.
    blankView_ = std::make_shared<ui::View>(
        ui::Rect(0, SegmentedView::kHeight - 2, width / 3, kIndicatorHeight));
    blankView_->setBackgroundColor(kIndicatorColour);
    titleView_->addSubview(blankView_);
    currentVC_ = payReceive_;
}

// The index is the tab's place in the bar, not a list type. On a 375-wide screen index 2 moves the
// marker to 375 / 3 * 2 = 250; an index outside 0 to 2 changes nothing.
void ZodOze_ZhangDanVC::titleButtonDidClick(int index) {
    std::shared_ptr<ui::ViewController> target;
    switch (index) {
    case 0: target = payReceive_; break;
    case 1: target = receive_; break;
    case 2: target = payMent_; break;
    default: return;
    }
    transitionView(currentVC_, target);
    const ui::Float x = ui::Screen::main().bounds().width() / 3 * index;
    ui::View::animate(0.3, [this, x] {
        ui::Rect frame = blankView_->frame();
        frame.origin.x = x;
        blankView_->setFrame(frame);
    });
}

void ZodOze_ZhangDanVC::transitionView(const std::shared_ptr<ui::ViewController>& from,
                                       const std::shared_ptr<ui::ViewController>& to) {
    // A swap that does not start from the current list is dropped.
    if (from != currentVC_) return;
    HallPages::transition(*this, pagerView_, currentVC_, to);
}
