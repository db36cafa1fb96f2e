#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "app/common/segmented_view.h"

class DepartmentNumCVC;
class HotlineNumTVC;

// "常用电话": the region's hotline groups ("热线电话", first) and department
// phones ("部门电话") under one tab bar; each page loads once, the
// department page when it is first shown. Main thread only.
class PhoneVC : public KQ_BaseViewController, public SegmentedViewDelegate {
public:
    static constexpr ui::Float kPageTop = 50;

    PhoneVC();
    ~PhoneVC() override;

    const std::shared_ptr<HotlineNumTVC>& hotline() const { return hotline_; }
    const std::shared_ptr<DepartmentNumCVC>& department() const { return department_; }
    const std::shared_ptr<ui::ViewController>& currentVC() const { return currentVC_; }

    void viewDidLoad() override;
    void initBaseView();
    void initPagerView();
    void titleButtonDidClick(int index) override;

private:
    std::shared_ptr<HotlineNumTVC> hotline_;
    std::shared_ptr<DepartmentNumCVC> department_;
    std::shared_ptr<ui::ViewController> currentVC_;
    std::shared_ptr<SegmentedView> tabBar_;
    std::shared_ptr<ui::View> pageArea_;
};
