/*
 * Fetches the violations of the current car and shows them as a column of cards. Each appearance
 * reads the car from ZKOldIllegalInfoObject and starts a numbered request on a background thread;
 * loaded then runs on the main loop, drops an outdated answer and redraws the bar and the list
 * from illegalCarAttrObj_. A failed request is replaced by an empty record, so failure and success
 * share the same drawing path. The sizes set in viewDidLoad must be there before the first answer
 * is drawn.
 */
#include "framework/violations/older/zk_old_illegal_detail_view_controller.h"

#include <thread>

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/violations/screens/screen_style.h"
#include "framework/violations/screens/violation_card.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"

void ZKOldIllegalDetailViewController::viewDidLoad() {
    view()->setBackgroundColor(zk::colourFromHex(zk::violations::kBackground));
    sW_ = ZKOldSharedInterface::getScaleForViewWidth();
    sH_ = ZKOldSharedInterface::getScaleForViewHeight();
    // Widths follow the horizontal scale and gaps the vertical one: with both at 1.25 the margin
    // is 20, the picture 125 and the gap 25.
    margin_ = 16 * sW_;
    pictureSize_ = 100 * sW_;
    gap_ = 20 * sH_;
}

void ZKOldIllegalDetailViewController::viewWillAppear(bool) {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->setToolbarHidden(true, false);
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    userCarObj_ = ZKOldIllegalInfoObject::getCarObj();
    const std::string plate = userCarObj_.fullPlate();
    // Numbers this request. If the screen appears again while request 4 runs, request 5 becomes
    // the current one and the late answer to 4 is ignored.
    const std::uint64_t generation = ++generation_;
    loading_ = true;
    std::weak_ptr<ZKOldIllegalDetailViewController> weak = sharedAs<ZKOldIllegalDetailViewController>();
    // The thread gets copies of the car's texts, because the next appearance may replace
    // userCarObj_ while the request is still running.
    std::thread([weak, generation, plate, engine = userCarObj_.engine, cjh = userCarObj_.cjh] {
        auto result = ZKOldIllegalServerObject::getIllegalInfo(plate, "02", engine, cjh);
        platform::RunLoop::main().post([weak, generation, plate, result = std::move(result)]() mutable {
            if (auto me = weak.lock()) me->loaded(generation, plate, std::move(result));
        });
    }).detach();
}

void ZKOldIllegalDetailViewController::loaded(std::uint64_t generation, const std::string& plate,
                                              platform::Value result) {
    // Returns before loading_ is touched, so an outdated answer does not end the wait for the
    // current one.
    if (generation != generation_) return;
    loading_ = false;
    // Remembered before the result is replaced, since afterwards a failure looks just like a car
    // without violations and only this flag picks the right text.
    const bool failed = !result.isObject();
    if (failed)
        result = platform::Value::object({{"plate", plate},
                                          {"citycode", ""},
                                          {"illegallist", platform::Value::array()},
                                          {"totalmoney", "0"},
                                          {"totalgrade", "0"}});
    ZKInfSharedObject::dictionaryToEntity(result, &illegalCarAttrObj_);
    createNaviBar();
    if (!scrollView_) {
        const ui::Rect bounds = view()->bounds();
        scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64));
    }
    view()->addSubview(scrollView_);
    updateIllegalListView(failed);
}

void ZKOldIllegalDetailViewController::createNaviBar() {
    // title_ also marks the bar as built: the first answer creates it and later ones change only
    // the text, so bars do not pile up.
    if (!title_) {
        view()->addSubview(ZKOldSharedInterface::createNaviBarStatus());
        title_ = ZKOldSharedInterface::createNaviBarTitle("", ui::Rect(0, 20, view()->bounds().width(), 44));
        view()->addSubview(title_);
        auto back = ZKOldSharedInterface::createNaviBarBackBtn();
        back->addTarget(sharedAs<ZKOldIllegalDetailViewController>(), [this] { backBtnAction(); },
                        ui::ControlEvents::TouchUpInside);
        view()->addSubview(back);
    }
    title_->setText(illegalCarAttrObj_.plate);
}

void ZKOldIllegalDetailViewController::backBtnAction() { zk::violations::leave(*this); }

// Rebuilds the list from nothing. The old views are taken from the back until none is left,
// because each removal shortens the list being read.
void ZKOldIllegalDetailViewController::updateIllegalListView(bool failed) {
    while (!scrollView_->subviews().empty()) scrollView_->subviews().back()->removeFromSuperview();
    const double width = view()->bounds().width();
    const auto& list = illegalCarAttrObj_.illegallist.items();
    if (list.empty()) {
        auto state = zk::violations::makeEmptyState(ZKOldSharedInterface::getBundleImage("IllegalQuery_notCar"),
                                                    failed ? kFailedText : kNoViolationsText, width, 64 + 110 * sH_,
                                                    pictureSize_, sH_);
        scrollView_->addSubview(state.picture);
        scrollView_->addSubview(state.label);
        return;
    }
    double height = 0;
    for (const auto& entry : list) {
        // A fresh record for each entry, so a field missing from one does not show the text of the
        // entry before it.
        illegalAttrObj_ = ZKOldIllegalAttrObject();
        ZKInfSharedObject::dictionaryToEntity(entry, &illegalAttrObj_);
        const auto& v = illegalAttrObj_;
        // height is the bottom edge of the last card so far. With a gap of 20 and cards 100 and
        // 120 high, the first sits at 20 and ends at 120, the second sits at 140 and ends at 260.
        auto card = zk::violations::makeViolationCard(
            {v.date, v.time, "罚" + v.money + "元", "扣" + v.grade + "分", v.address, v.illegalinfo}, margin_,
            height + gap_, width - 2 * margin_, sW_, sH_);
        height += card->frame().height() + gap_;
        scrollView_->addSubview(card);
    }
    // The content ends at the last card's bottom edge, 260 in that example, with no gap below it.
    scrollView_->setContentSize(ui::Size(width, height));
}
