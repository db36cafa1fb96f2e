/*
 * Loads the news classes once and turns each into a tab title and a list page that share one
 * index. viewDidLoad sends the request and builds the two empty scroll views; the reply then fills
 * classes_, from which first the titles and then the lists are made. Afterwards the two views are
 * tied by a fixed ratio: a page is one screen wide and a title a third of that, so a page offset x
 * matches x / 3 in the title strip. Taps scroll both views, and scrolling the pages recolours the
 * titles.
 */
#include "app/hall/news/zheng_wu_summary_vc.h"

#include <cmath>

#include "app/common/navigation_item_ex.h"
#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "app/hall/news/news_tvc.h"
#include "app/hall/news/qh_common_util.h"
#include "platform/analytics/analytics_service.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"

ZhengWuSummaryVC::ZhengWuSummaryVC() = default;

ZhengWuSummaryVC::~ZhengWuSummaryVC() {
    // The scroll views are shared objects and may outlive the screen, so they are detached from it
    // here. Both are null if the view never loaded.
    if (titleScrollView_) titleScrollView_->setDelegate({});
    if (tableScrollView_) tableScrollView_->setDelegate({});
}

void ZhengWuSummaryVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initData();
    initBaseView();
}

void ZhengWuSummaryVC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Opened and closed under the same page name as the end in viewWillDisappear, so the two calls
    // pair up.
    platform::AnalyticsService::shared().beginLogPageView(std::string(kTitle));
}

void ZhengWuSummaryVC::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    platform::AnalyticsService::shared().endLogPageView(std::string(kTitle));
}

void ZhengWuSummaryVC::initData() {
    auto me = sharedAs<ZhengWuSummaryVC>();
    HallExchange::Options options;
    options.view = view();
    // The reply handler holds the screen strongly, so the screen lives until the handler is
    // released. That handler fills the scroll views made by initBaseView, so it counts on running
    // after them.
    HallExchange::send(HallOperations::kNewsClasses, {}, kClassAction, options,
                       [me](const HallOutcome& outcome) { me->loaded(outcome); });
    std::weak_ptr<ZhengWuSummaryVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] { if (auto screen = weak.lock()) screen->back(); });
}

void ZhengWuSummaryVC::initBaseView() {
    setTitle(std::string(kTitle));
    view()->setBackgroundColor(ui::Color::white());
    const ui::Rect screen = ui::Screen::main().bounds();
    // One delegate serves both scroll views, which is why the scroll callbacks compare the sender
    // before acting.
    auto me = std::static_pointer_cast<ui::ScrollViewDelegate>(sharedAs<ZhengWuSummaryVC>());
    titleScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, screen.width(), kTitleHeight));
    titleScrollView_->setShowsHorizontalScrollIndicator(false);
    titleScrollView_->setShowsVerticalScrollIndicator(false);
    titleScrollView_->setDelegate(me);
    titleScrollView_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    view()->addSubview(titleScrollView_);
    tableScrollView_ =
        std::make_shared<ui::ScrollView>(ui::Rect(0, kPagesTop, screen.width(), screen.height() - kPagesTop));
    tableScrollView_->setPagingEnabled(true);
    tableScrollView_->setShowsHorizontalScrollIndicator(false);
    tableScrollView_->setShowsVerticalScrollIndicator(false);
    tableScrollView_->setDelegate(me);
    view()->addSubview(tableScrollView_);
}

void ZhengWuSummaryVC::loaded(const HallOutcome& outcome) {
    // Built once, from the one reply.
    if (!outcome.succeeded() || !lists_.empty()) return;
    for (auto& newsClass : NewsRecords::classes(outcome.reply.data())) classes_.push_back(std::move(newsClass));
    addItemsToTitleScrollView();
    addItemsToTableScrollView();
}

// Lays the titles out three to a screen width. With W = 375 each is 125 wide, and five classes
// give a content width of 625, so the strip scrolls from the fourth class on.
void ZhengWuSummaryVC::addItemsToTitleScrollView() {
    const ui::Float W = ui::Screen::main().bounds().width();
    std::weak_ptr<ZhengWuSummaryVC> weak = sharedAs<ZhengWuSummaryVC>();
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(ui::Rect(static_cast<ui::Float>(i) * W / 3, 0, W / 3, kTitleHeight));
        button->setTitle(classes_[i].typeName, ui::ControlState::Normal);
        button->titleLabel()->setFont(ui::Font::systemFont(kTitleFontSize));
        button->setTag(static_cast<int>(i));
        // The tag is copied into the handler, which works because a title keeps its index for
        // life.
        const int tag = static_cast<int>(i);
        button->addTarget(sharedAs<ZhengWuSummaryVC>(), [weak, tag] {
            if (auto screen = weak.lock()) screen->titleButtonAction(tag);
        }, ui::ControlEvents::TouchUpInside);
        // Page 0 is the one in view at first, so its title starts fully teal and the others grey.
        changeColorForButton(*button, i == 0 ? 1 : 0);
        titleScrollView_->addSubview(button);
        titleButtons_.push_back(button);
        // The lines at one third and two thirds of the width go into the screen's own view, not
        // the strip, so they stay in place while the titles scroll under them. With a single class
        // there is none, with two classes one.
        if (i == 1 || i == 2) {
            auto separator = std::make_shared<ui::View>(ui::Rect(static_cast<ui::Float>(i) * W / 3, 10, 1, 29));
            separator->setBackgroundColor(ui::Color::rgb(71, 201, 188));
            view()->addSubview(separator);
            separators_.push_back(std::move(separator));
        }
    }
    titleScrollView_->setContentSize(ui::Size(static_cast<ui::Float>(classes_.size()) * W / 3, kTitleHeight));
}

// Makes one list per class at the same index as its title. Type, items and title are set before
// view() is first asked for, so they are in place when the list's view loads, and the table is
// reloaded only after that.
void ZhengWuSummaryVC::addItemsToTableScrollView() {
    const ui::Float W = ui::Screen::main().bounds().width();
    const ui::Float h = tableScrollView_->frame().height() - 64;
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        auto list = std::make_shared<NewsTVC>();
        list->setNewsType(classes_[i].type);
        list->setDataArray(classes_[i].items);
        list->setNewsTitle(NewsRecords::pageName(i, classes_[i]));
        addChildViewController(list);
        list->didMoveToParentViewController(this);
        list->view()->setFrame(ui::Rect(static_cast<ui::Float>(i) * W, 0, W, h));
        tableScrollView_->addSubview(list->view());
        list->tableView()->reloadData();
        lists_.push_back(std::move(list));
    }
    tableScrollView_->setContentSize(ui::Size(static_cast<ui::Float>(classes_.size()) * W, h));
}

void ZhengWuSummaryVC::changeColorForButton(ui::Button& button, double t) {
    button.setTitleColor(QHCommonUtil::titleColor(t), ui::ControlState::Normal);
}

// Brings the tapped page into view and its title into the middle third. With W = 375 and tag 2 the
// pages go to x = 750 and the strip is asked to show 125 to 500, where title 2 spans 250 to 375.
void ZhengWuSummaryVC::titleButtonAction(int tag) {
    const ui::Float W = ui::Screen::main().bounds().width();
    const ui::Rect pages = tableScrollView_->frame();
    tableScrollView_->scrollRectToVisible(ui::Rect(tag * W, pages.minY(), W, pages.height()), true);
    titleScrollView_->scrollRectToVisible(ui::Rect((tag - 1) * W / 3, 0, W, titleScrollView_->frame().height()), true);
}

// Spreads the colour over the two titles on either side of the offset x. With W = 375 and x =
// 93.75, i is 0 and f is 0.25, so title 0 gets t = 0.75 and title 1 gets t = 0.25.
void ZhengWuSummaryVC::changeView(double x) {
    const double W = ui::Screen::main().bounds().width();
    if (!(W > 0)) return;
    const long long i = static_cast<long long>(x / W);  // toward zero: a drag before page 0 is page 0
    // The last page has no right neighbour to blend with, so from its offset on nothing is
    // recoloured; with one class or none this returns at once.
    if (i < 0 || i >= static_cast<long long>(titleButtons_.size()) - 1) return;
    // The share of page i already scrolled away, from 0 up to but not including 1. A drag before
    // page 0 makes it negative, and t for the first title then goes above 1.
    const double f = (x / 3 - static_cast<double>(i) * W / 3) / (W / 3);
    auto& current = *titleButtons_[static_cast<std::size_t>(i)];
    current.titleLabel()->setFont(ui::Font::systemFont(kTitleFontSize));
    changeColorForButton(current, 1 - f);
    // The offset in title strip terms, cut to a whole number, modulo W. With W = 375, x = 6 gives
    // 2 and leaves the next title as it is, while x = 30 gives 10 and recolours it.
    const long long r = static_cast<long long>(x / 3) % static_cast<long long>(W);
    if (r >= 3 || r <= -3) {
        auto& next = *titleButtons_[static_cast<std::size_t>(i + 1)];
        next.titleLabel()->setFont(ui::Font::systemFont(kTitleFontSize));
        changeColorForButton(next, f);
    }
}

void ZhengWuSummaryVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView == tableScrollView_.get()) changeView(scrollView.contentOffset().x);
}

void ZhengWuSummaryVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != tableScrollView_.get()) return;
    const double W = ui::Screen::main().bounds().width();
    const double x = scrollView.contentOffset().x;
    // Centres the title of the page that came to rest, by the same rule as a tap: x = 750 with W =
    // 375 starts the visible part at 125.
    titleScrollView_->scrollRectToVisible(ui::Rect(x / 3 - W / 3, 0, W, titleScrollView_->frame().height()), true);
}
