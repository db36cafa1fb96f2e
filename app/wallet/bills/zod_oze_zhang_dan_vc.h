#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "app/common/segmented_view.h"

class ZodOze_PayReceiveVC;

// "账单", embedded in the account page: the tabs "全部", "收入", "支出" over
// three bills lists (list types 3, 2, 1), one shown at a time; a list loads
// its first page when it is first shown and keeps its rows while another
// tab shows. Main thread only.
class ZodOze_ZhangDanVC : public KQ_BaseViewController, public SegmentedViewDelegate {
public:
    static constexpr ui::Float kIndicatorHeight = 3;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    const std::shared_ptr<SegmentedView>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::View>& pagerView() const { return pagerView_; }
    const std::shared_ptr<ui::View>& blankView() const { return blankView_; }
    const std::shared_ptr<ZodOze_PayReceiveVC>& pay_receive() const { return payReceive_; }
    const std::shared_ptr<ZodOze_PayReceiveVC>& receive() const { return receive_; }
    const std::shared_ptr<ZodOze_PayReceiveVC>& payMent() const { return payMent_; }
    const std::shared_ptr<ui::ViewController>& currentVC() const { return currentVC_; }

    void initPagerView();
    void titleButtonDidClick(int index) override;
    void transitionView(const std::shared_ptr<ui::ViewController>& from, const std::shared_ptr<ui::ViewController>& to);

private:
    std::shared_ptr<SegmentedView> titleView_;
    std::shared_ptr<ui::View> pagerView_;
    std::shared_ptr<ui::View> blankView_;
    std::shared_ptr<ZodOze_PayReceiveVC> payReceive_, receive_, payMent_;
    std::shared_ptr<ui::ViewController> currentVC_;
};
