#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "app/common/segmented_view.h"
#include "app/hall/pager/image_pager_controller.h"

class BanShiTabVC;
class DepartmentsMainVC;
class SegmentedView;
struct HallOutcome;
namespace platform {
class Value;
}

// "网上办事": the region's departments, the personal themes and the
// enterprise themes under one tab bar, all three from one request
// ("wssb/wssb_bumen_theme"). Until the reply the page area stays empty and
// tab taps move only the bar's highlight. It runs a picture pager's timer
// while shown but never builds or shows the pager. Main thread only.
class BanShiMainVC : public KQ_BaseViewController, public SegmentedViewDelegate, public ImagePagerDelegate {
public:
    static constexpr int kThemesAction = 0;
    static constexpr ui::Float kPageTop = 44;

    BanShiMainVC();
    ~BanShiMainVC() override;

    const std::shared_ptr<DepartmentsMainVC>& departments() const { return departments_; }
    const std::shared_ptr<BanShiTabVC>& personal() const { return personal_; }
    const std::shared_ptr<BanShiTabVC>& enterprise() const { return enterprise_; }
    const std::shared_ptr<ui::ViewController>& currentVC() const { return currentVC_; }
    const std::shared_ptr<SegmentedView>& tabBar() const { return tabBar_; }
    const std::shared_ptr<ui::View>& pageArea() const { return pageArea_; }
    const std::shared_ptr<ImagePagerController>& pager() const { return pager_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void imagePagerDidClick(int index) override;
    void initBaseView();
    void requestData();
    void initPagerView(const platform::Value& data);
    void titleButtonDidClick(int index) override;

private:
    void loaded(const HallOutcome& outcome);

    std::shared_ptr<DepartmentsMainVC> departments_;
    std::shared_ptr<BanShiTabVC> personal_, enterprise_;
    std::shared_ptr<ui::ViewController> currentVC_;
    std::shared_ptr<SegmentedView> tabBar_;
    std::shared_ptr<ui::View> pageArea_;
    std::shared_ptr<ImagePagerController> pager_;
};
