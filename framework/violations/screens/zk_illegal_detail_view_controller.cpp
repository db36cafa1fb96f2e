/*
 * Shows one car's violation list as a column of cards in a scroll view, or one picture with a line
 * of text when there is nothing to list. viewDidLoad works out the scaled sizes that the other
 * methods lay out with. Each viewWillAppear then makes the scroll view if needed and rebuilds its
 * content from the list set by then, so a list handed over between two appearances replaces the
 * old cards.
 */
#include "framework/violations/screens/zk_illegal_detail_view_controller.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/violations/screens/screen_style.h"
#include "framework/violations/screens/violation_card.h"
#include "platform/ui/navigation_controller.h"

void ZKIllegalDetailViewController::viewDidLoad() {
    view()->setBackgroundColor(zk::colourFromHex(zk::violations::kBackground));
    sW_ = ZKSharedLocalObject::getScaleForViewWidth();
    sH_ = ZKSharedLocalObject::getScaleForViewHeight();
    margin_ = 16 * sW_;
    pictureSize_ = 100 * sW_;
    gap_ = 20 * sH_;
}

void ZKIllegalDetailViewController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->setToolbarHidden(true, animated);
        if (illegalAttrListObj_) setTitle(illegalAttrListObj_->plate);
    }
    zk::violations::styleNavigationBar(*this);
    // The scroll view has to exist first, because updateIllegalListView dereferences it without a
    // check.
    createIllegalListView();
    updateIllegalListView();
}

void ZKIllegalDetailViewController::createIllegalListView() {
    if (scrollView_) return;
    const ui::Rect bounds = view()->bounds();
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, bounds.width(), bounds.height() - gap_));
    view()->addSubview(scrollView_);
}

// Takes every old card or empty-state view out before choosing what to show, since the scroll view
// is kept between appearances.
void ZKIllegalDetailViewController::updateIllegalListView() {
    while (!scrollView_->subviews().empty()) scrollView_->subviews().back()->removeFromSuperview();
    const auto& list = illegalAttrListObj_;
    // An empty plate marks a failed query, and such a list may hold no violations either. Testing
    // it first keeps a failure from falling into the next line's "no violations" text, which also
    // covers a null list.
    if (list && list->plate.empty()) return createDefaultView(kFailedText);
    if (!list || list->illegallist.empty()) return createDefaultView(kNoViolationsText);
    const double width = view()->bounds().width();
    double height = 0;
    for (const auto& once : list->illegallist) {
        zk::violations::ViolationCardTexts texts{once.date,
                                                 once.time,
                                                 "罚" + std::to_string(once.money) + "元",
                                                 "扣" + std::to_string(once.grade) + "分",
                                                 once.address,
                                                 once.illegalinfo};
        // Each card starts one gap below the running height, which then moves on to that card's
        // bottom edge. With a gap of 20 and two cards 200 high, the cards start at 20 and 240 and
        // the content height ends at 440.
        auto card = zk::violations::makeViolationCard(texts, margin_, height + gap_, width - 2 * margin_, sW_, sH_);
        height += card->frame().height() + gap_;
        scrollView_->addSubview(card);
    }
    scrollView_->setContentSize(ui::Size(width, height));
}

void ZKIllegalDetailViewController::createDefaultView(const char* text) {
    auto state = zk::violations::makeEmptyState(zk::violations::frameworkImage("ZKIllegalQuery_notCar"), text,
                                                view()->bounds().width(), 110 * sH_, pictureSize_, sH_);
    scrollView_->addSubview(state.picture);
    scrollView_->addSubview(state.label);
}
