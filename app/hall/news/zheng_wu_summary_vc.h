#pragma once

#include <memory>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/news/news_records.h"
#include "platform/ui/scroll_view.h"

namespace ui {
class Button;
}
class NewsTVC;
struct HallOutcome;

// "政务要闻": the region's news classes ("zwyw/zwyw_class", once) as tab
// titles over horizontally paged lists, one NewsTVC per class, all built
// from the one reply. The titles follow the paging finger: the page being
// left fades from teal to grey while the next one fades in. Main thread
// only.
class ZhengWuSummaryVC : public KQ_BaseViewController, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kTitle = "政务要闻";
    static constexpr int kClassAction = 0;
    static constexpr ui::Float kTitleHeight = 49;
    static constexpr ui::Float kPagesTop = 57;
    static constexpr ui::Float kTitleFontSize = 16;

    ZhengWuSummaryVC();
    ~ZhengWuSummaryVC() override;

    const std::vector<NewsClass>& classes() const { return classes_; }
    const std::shared_ptr<ui::ScrollView>& titleScrollView() const { return titleScrollView_; }
    const std::shared_ptr<ui::ScrollView>& tableScrollView() const { return tableScrollView_; }
    const std::vector<std::shared_ptr<ui::Button>>& titleButtons() const { return titleButtons_; }
    const std::vector<std::shared_ptr<ui::View>>& separators() const { return separators_; }
    const std::vector<std::shared_ptr<NewsTVC>>& lists() const { return lists_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initData();
    void initBaseView();
    void addItemsToTitleScrollView();
    void addItemsToTableScrollView();
    static void changeColorForButton(ui::Button& button, double t);
    void titleButtonAction(int tag);
    void changeView(double x);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
    void loaded(const HallOutcome& outcome);

    std::vector<NewsClass> classes_;
    std::shared_ptr<ui::ScrollView> titleScrollView_, tableScrollView_;
    std::vector<std::shared_ptr<ui::Button>> titleButtons_;
    std::vector<std::shared_ptr<ui::View>> separators_;
    std::vector<std::shared_ptr<NewsTVC>> lists_;
};
