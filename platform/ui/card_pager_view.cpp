/*
 * Shows cards side by side in a paging scroll view and keeps current_ in step with its offset.
 * reloadData fills cards_ from the data source, placeCards gives each card one page, and
 * offsetChanged turns an offset back into an index and tells the delegate when it differs.
 */
#include "platform/ui/card_pager_view.h"

#include <cmath>

#include "platform/runtime/run_loop.h"

namespace ui {

class CardPagerView::Observer : public ScrollViewObserver {
public:
    explicit Observer(CardPagerView* pager) : pager_(pager) {}
    void scrollViewDidScroll(ScrollView&) override {
        if (pager_) pager_->offsetChanged();
    }
    CardPagerView* pager_;
};

CardPagerView::CardPagerView() {
    scroll_ = std::make_shared<ScrollView>();
    scroll_->setPagingEnabled(true);
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setAlwaysBounceHorizontal(true);
    addSubview(scroll_);
    observer_ = std::make_shared<Observer>(this);
    scroll_->addScrollObserver(observer_);
}

std::shared_ptr<View> CardPagerView::cardAt(int index) const {
    if (index < 0 || index >= numberOfCards()) return nullptr;
    return cards_[static_cast<size_t>(index)];
}

void CardPagerView::reloadData() {
    auto source = dataSource();
    // The old views stay alive here so that each can be offered back for the same index: card 2 is
    // offered old card 2.
    std::vector<std::shared_ptr<View>> old = std::move(cards_);
    cards_.clear();
    for (auto& card : old) card->removeFromSuperview();
    const int count = source ? std::max(0, source->numberOfCardsInPager(*this)) : 0;
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<View> reusable = static_cast<size_t>(i) < old.size() ? old[static_cast<size_t>(i)] : nullptr;
        auto card = source->cardPagerViewForCard(*this, i, reusable);
        if (!card) card = std::make_shared<View>();
        cards_.push_back(card);
        scroll_->addSubview(card);
    }
    placeCards();
    const int wanted = count == 0 ? 0 : std::min(current_, count - 1);
    const bool changed = wanted != current_;
    // Set before the offset moves, so an offsetChanged caused by that move finds the same index
    // and does not tell the delegate a second time.
    current_ = wanted;
    scroll_->setContentOffset({bounds().width() * current_, 0});
    if (changed)
        if (auto d = delegate()) d->cardPagerCurrentCardDidChange(*this, current_);
}

void CardPagerView::scrollToCard(int index, double duration, std::function<void()> completion) {
    if (index < 0 || index >= numberOfCards()) return;
    scroll_->setContentOffset({bounds().width() * index, 0});
    // Brings current_ up to date before returning; if the observer has already done so, the index
    // matches and nothing more happens.
    offsetChanged();
    if (completion) platform::RunLoop::main().postAfter(duration, std::move(completion));
}

void CardPagerView::layoutSubviews() {
    View::layoutSubviews();
    placeCards();
    scroll_->setContentOffset({bounds().width() * current_, 0});
}

void CardPagerView::placeCards() {
    const Rect b = bounds();
    scroll_->setFrame({0, 0, b.width(), b.height()});
    for (size_t i = 0; i < cards_.size(); ++i)
        cards_[i]->setFrame({b.width() * static_cast<Float>(i), 0, b.width(), b.height()});
    scroll_->setContentSize({b.width() * static_cast<Float>(cards_.size()), b.height()});
}

void CardPagerView::offsetChanged() {
    const Float width = bounds().width();
    // Keeps out a division by zero and a clamp whose upper bound would be -1.
    if (width <= 0 || cards_.empty()) return;
    // Rounds to the nearest page: width 320 and offset 500 give 1.56, so card 2.
    int index = static_cast<int>(std::lround(scroll_->contentOffset().x / width));
    index = std::clamp(index, 0, numberOfCards() - 1);
    if (index == current_) return;
    current_ = index;
    if (auto d = delegate()) d->cardPagerCurrentCardDidChange(*this, index);
}

}  // namespace ui
