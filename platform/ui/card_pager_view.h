#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace ui {

class CardPagerView;

class CardPagerDataSource {
public:
    virtual ~CardPagerDataSource() = default;
    virtual int numberOfCardsInPager(CardPagerView& pager) = 0;
    // The view of one card, sized by the pager to one page. `reusable` is a
    // view that was shown before and may be reused (or ignored).
    virtual std::shared_ptr<View> cardPagerViewForCard(CardPagerView& pager, int index,
                                                       std::shared_ptr<View> reusable) = 0;
};

class CardPagerDelegate {
public:
    virtual ~CardPagerDelegate() = default;
    // The card shown changed (by a swipe, a scroll in code or a reload).
    virtual void cardPagerCurrentCardDidChange(CardPagerView& /*pager*/, int /*index*/) {}
};

// A horizontally paging row of cards, one card a page: the data source is
// asked for the cards on reload(), a swipe settles on a whole card, and
// scrollToCard() moves there over a given time (the end state at once, the
// completion after the time, as the toolkit's animations do).
class CardPagerView : public View {
public:
    CardPagerView();

    void setDataSource(std::weak_ptr<CardPagerDataSource> source) { dataSource_ = std::move(source); }
    void setDelegate(std::weak_ptr<CardPagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<CardPagerDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<CardPagerDelegate> delegate() const { return delegate_.lock(); }

    // Asks the data source for every card again; the current card stays
    // (the last one when there are fewer now).
    void reloadData();
    void scrollToCard(int index, double duration, std::function<void()> completion = {});

    int numberOfCards() const { return static_cast<int>(cards_.size()); }
    int currentIndex() const { return current_; }
    std::shared_ptr<View> cardAt(int index) const;
    const std::shared_ptr<ScrollView>& scrollView() const { return scroll_; }

    void layoutSubviews() override;

private:
    class Observer;
    void offsetChanged();
    void placeCards();

    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<Observer> observer_;
    std::vector<std::shared_ptr<View>> cards_;
    std::weak_ptr<CardPagerDataSource> dataSource_;
    std::weak_ptr<CardPagerDelegate> delegate_;
    int current_ = 0;
};

}  // namespace ui
