#pragma once

#include <memory>
#include <string>

#include "platform/ui/alert_view.h"
#include "platform/ui/view_controller.h"

namespace ui {
class Button;
class View;
}  // namespace ui

// "Daxley", the traffic module's home page: its own bar in the stored bar
// colour, a banner and five feature buttons (上下班, 道路, 停车位, 自行车,
// 查违章). Each feature screen is made at its first tap and kept while the
// page lives, so a second tap shows the same screen as it was left. The
// commute and parking buttons first check positioning and alert when it is
// off or not allowed (always or while in use counts), then open anyway.
class ZKOldhomePageViewController : public ui::ViewController, public ui::AlertViewDelegate {
public:
    static constexpr const char* kLocationAlertMessage =
        "系统检测到您未开启定位功能，请打开系统设置中“隐私->定位服务”,允许“Lumetra”使用您的位置信息。";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void home_workButtonAction();
    void notice_roadButtonAction();
    void parkingButtonAction();
    void bicycleButtonAction();
    void car_illegalButtonAction();
    void backButtonAction();
    // Kept as the page's operations; no button calls them.
    void micro_busButtonAction();
    void aircraftButtonAction();
    void busButtonAction();
    void trainButtonAction();

    const std::shared_ptr<ui::View>& naviView() const { return view_navi_; }
    const std::shared_ptr<ui::View>& bannerView() const { return view_banner_; }
    const std::shared_ptr<ui::View>& buttonPanel() const { return view_btn_; }
    // The kept feature screens (none before their first tap).
    std::shared_ptr<ui::ViewController> doworkView() const { return doworkView_; }
    std::shared_ptr<ui::ViewController> parkingView() const { return parkingView_; }

private:
    void createNaviBar();
    void createBanner();
    void createBtn();
    std::shared_ptr<ui::Button> createCustomButton(int left, int top, int width, int height, const std::string& imgName,
                                                   const std::string& title, float fontSize,
                                                   void (ZKOldhomePageViewController::*action)());
    bool locationUsable() const;
    void alertLocation();
    void open(std::shared_ptr<ui::ViewController>& kept, const char* className, bool justOpened);
    void show(const std::shared_ptr<ui::ViewController>& screen);
    void openTicketPage(const std::string& title);

    std::shared_ptr<ui::View> view_navi_;
    std::shared_ptr<ui::View> view_banner_;
    std::shared_ptr<ui::View> view_btn_;
    std::shared_ptr<ui::ViewController> doworkView_;
    std::shared_ptr<ui::ViewController> firstView_;
    std::shared_ptr<ui::ViewController> parkingView_;
    std::shared_ptr<ui::ViewController> bikeView_;
    std::shared_ptr<ui::ViewController> illegalView_;
};
