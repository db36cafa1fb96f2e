#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace ui {

class Button;
class ScrollView;
class SlideView;
class ViewController;

// Where a slide view's pages come from. Asked lazily: a page's controller
// is asked for the first time the page is shown (or a drag reveals it) and
// kept for the slide view's life.
class SlideViewDataSource {
public:
    virtual ~SlideViewDataSource() = default;
    virtual int numberOfPagesInSlideView(SlideView& slideView) = 0;
    // None leaves the page empty.
    virtual std::shared_ptr<ViewController> slideViewControllerAt(SlideView& slideView, int index) = 0;
};

class SlideViewDelegate {
public:
    virtual ~SlideViewDelegate() = default;
    // The shown page changed: by setSelectedIndex, a tap on the tab strip or
    // a drag that came to rest on another page.
    virtual void slideViewDidSelectAt(SlideView& /*slideView*/, int /*index*/) {}
};

// Pages of controllers side by side, one shown at a time, with a strip of
// tab titles above them. Only the shown page's view stays in the view tree
// (a drag brings in its neighbours while it lasts), so the pages come on and
// go off screen with their appearance calls as the selection moves. With a
// base controller the pages' controllers become its children.
//
// The strip is tabbarHeight() high (0 hides it) with tabbarBottomSpacing()
// between it and the pages. Selecting in code switches at once; a drag
// (while slideEnabled) pages as a paging scroll view does. Main thread only.
class SlideView : public View {
public:
    static constexpr Float kDefaultTabbarHeight = 44;

    explicit SlideView(const Rect& frame = Rect::zero());
    ~SlideView() override;

    std::shared_ptr<ViewController> baseViewController() const { return base_.lock(); }
    void setBaseViewController(std::weak_ptr<ViewController> base) { base_ = std::move(base); }
    std::shared_ptr<SlideViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<SlideViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<SlideViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SlideViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The data source's count; 0 without one.
    int pageCount();
    // -1 until a page is selected.
    int selectedIndex() const { return selected_; }
    // Shows the page; the delegate hears of it when the page changed. An
    // index outside the pages changes nothing.
    void setSelectedIndex(int index);
    // The controller of a page that was shown; none for a page never asked.
    std::shared_ptr<ViewController> loadedControllerAt(int index) const;

    // Whether a drag may change the page (on at first).
    bool isSlideEnabled() const;
    void setSlideEnabled(bool enabled);

    // --- Tab strip ---
    Float tabbarHeight() const { return tabbarHeight_; }
    void setTabbarHeight(Float height);
    Float tabbarBottomSpacing() const { return tabbarBottomSpacing_; }
    void setTabbarBottomSpacing(Float spacing);
    // One tab per title, in page order; a tap selects its page.
    void setTabTitles(std::vector<std::string> titles);
    const std::vector<std::shared_ptr<Button>>& tabButtons() const { return tabs_; }
    const std::shared_ptr<View>& tabStrip() const { return strip_; }

    // The paging container of the pages' views.
    const std::shared_ptr<ScrollView>& pagesView() const { return pages_; }

    void layoutSubviews() override;

private:
    class Pager;
    friend class Pager;

    std::shared_ptr<ViewController> controllerAt(int index);
    // Puts the page's view in place in the container.
    void showPage(int index);
    void placePage(int index, ViewController& controller);
    void updateContentSize();
    // Takes the views of every page but the selected one out of the tree.
    void dropHiddenPages();
    void select(int index);
    void dragBegan();
    void dragSettled();
    void updateTabs();
    Rect pageFrame(int index) const;

    std::weak_ptr<ViewController> base_;
    std::weak_ptr<SlideViewDataSource> dataSource_;
    std::weak_ptr<SlideViewDelegate> delegate_;
    std::shared_ptr<Pager> pager_;
    std::shared_ptr<ScrollView> pages_;
    std::shared_ptr<View> strip_;
    std::vector<std::shared_ptr<Button>> tabs_;
    std::map<int, std::shared_ptr<ViewController>> controllers_;
    int selected_ = -1;
    bool settling_ = false;
    Float tabbarHeight_ = kDefaultTabbarHeight;
    Float tabbarBottomSpacing_ = 0;
};

}  // namespace ui
