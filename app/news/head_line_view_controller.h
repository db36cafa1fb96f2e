#pragma once

#include <memory>

#include "platform/ui/view_controller.h"

class KQ_HeadLinesViewController;
class KQ_HotNewsViewController;

// "headline": the headline list and the embedded hot-news feed as child
// screens, switched by a tab index (1001 the headline list, 1000 the feed;
// the feed shows first). An index naming the child already shown, or any
// other index, does nothing. Main thread.
class HeadLineViewController : public ui::ViewController {
public:
    static constexpr int kHeadlineIndex = 1001;
    static constexpr int kHotNewsIndex = 1000;
    static constexpr double kTransitionDuration = 0.5;

    HeadLineViewController();
    ~HeadLineViewController() override;

    // Made on first use.
    const std::shared_ptr<KQ_HeadLinesViewController>& headlineVC();
    const std::shared_ptr<KQ_HotNewsViewController>& hotNewsVC();
    // The child whose page shows (or is being switched to).
    std::shared_ptr<ui::ViewController> shownChild() const { return shown_.lock(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void didSelectIndex(int index);
    void tableViewScrollEnabled(bool enabled);

private:
    void switchTo(const std::shared_ptr<ui::ViewController>& from, const std::shared_ptr<ui::ViewController>& to);

    std::shared_ptr<KQ_HeadLinesViewController> headlineVC_;
    std::shared_ptr<KQ_HotNewsViewController> hotNewsVC_;
    std::weak_ptr<ui::ViewController> shown_;
};
