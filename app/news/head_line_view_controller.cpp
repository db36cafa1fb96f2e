/*
 * Holds two news lists as child controllers and swaps their pages by tab index. Loading the view
 * adopts both children but puts only the hot-news page on screen, recording it in shown_. Later
 * switches go through switchTo(), which checks and updates that record, so a tab chosen before the
 * view has loaded changes nothing.
 */
#include "app/news/head_line_view_controller.h"

#include "app/news/kq_head_lines_view_controller.h"
#include "app/news/kq_hot_news_view_controller.h"
#include "platform/log/log.h"
#include "platform/ui/table_view.h"

HeadLineViewController::HeadLineViewController() = default;
HeadLineViewController::~HeadLineViewController() = default;

const std::shared_ptr<KQ_HeadLinesViewController>& HeadLineViewController::headlineVC() {
    if (!headlineVC_) headlineVC_ = std::make_shared<KQ_HeadLinesViewController>();
    return headlineVC_;
}

const std::shared_ptr<KQ_HotNewsViewController>& HeadLineViewController::hotNewsVC() {
    if (!hotNewsVC_) {
        hotNewsVC_ = std::make_shared<KQ_HotNewsViewController>();
        // The type is set before the controller is handed out, so no caller can load its view
        // without it.
        hotNewsVC_->setType(KQ_HotNewsViewController::kEmbedded);
    }
    return hotNewsVC_;
}

void HeadLineViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(std::string("headline"));
    view()->setBackgroundColor(ui::Color::white());
    // Both are made children up front, since a transition runs between children of the same
    // parent.
    addChildViewController(headlineVC());
    addChildViewController(hotNewsVC());
    view()->addSubview(hotNewsVC()->view());
    hotNewsVC()->didMoveToParentViewController(this);
    headlineVC()->didMoveToParentViewController(this);
    shown_ = hotNewsVC();
}

void HeadLineViewController::viewWillAppear(bool animated) { ui::ViewController::viewWillAppear(animated); }

void HeadLineViewController::didSelectIndex(int index) {
    platform::logInfo("headline container: tab " + std::to_string(index));
    if (index == kHeadlineIndex) {
        switchTo(hotNewsVC(), headlineVC());
    } else if (index == kHotNewsIndex) {
        platform::logInfo("show 1");
        switchTo(headlineVC(), hotNewsVC());
    }
}

void HeadLineViewController::switchTo(const std::shared_ptr<ui::ViewController>& from,
                                      const std::shared_ptr<ui::ViewController>& to) {
    // The child already shown stays.
    if (shown_.lock() != from) return;
    // Recorded before the half-second animation starts, so a tap during it is judged against the
    // incoming child.
    shown_ = to;
    transitionFromViewController(from, to, kTransitionDuration, ui::AnimationOptions::None, [] {}, [](bool) {});
}

void HeadLineViewController::tableViewScrollEnabled(bool enabled) {
    // Both tables take the setting, also the one whose page is not shown yet.
    headlineVC()->loadViewIfNeeded();
    hotNewsVC()->loadViewIfNeeded();
    if (auto table = headlineVC()->tableview()) table->setScrollEnabled(enabled);
    if (auto table = hotNewsVC()->tableview()) table->setScrollEnabled(enabled);
}
