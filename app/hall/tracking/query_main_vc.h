#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "app/common/segmented_view.h"

class EventQueryVC;
class ImageDBVC;
class MyApplyVC;

// "办事追踪": my applications, the combined query and the document library
// under one tab bar, each page a child screen for the screen's whole life
// (also through a memory warning, since page switches need them). The right
// bar button follows the page: "编辑"/"完成" toggles my applications'
// deleting mode (kept while another page shows), the QR button opens the
// scanner, the library has none. Main thread only.
class QueryMainVC : public KQ_BaseViewController, public SegmentedViewDelegate {
public:
    static constexpr const char* kTitle = "办事追踪";
    static constexpr const char* kEditTitle = "编辑";
    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kQrImage = "ofm_qrcode_icon";
    static constexpr ui::Float kPageTop = SegmentedView::kHeight;

    QueryMainVC();
    ~QueryMainVC() override;

    const std::shared_ptr<MyApplyVC>& myApplyVC() const { return myApplyVC_; }
    const std::shared_ptr<EventQueryVC>& eventQueryVC() const { return eventQueryVC_; }
    const std::shared_ptr<ImageDBVC>& imageDBVC() const { return imageDBVC_; }
    const std::shared_ptr<ui::ViewController>& currentVC() const { return currentVC_; }
    const std::shared_ptr<SegmentedView>& tabBar() const { return tabBar_; }
    const std::shared_ptr<ui::View>& pageArea() const { return pageArea_; }
    // 1: the right button toggles my applications; 0: it opens the scanner.
    int type() const { return type_; }
    // 1 while my applications are in list mode, 0 while deleting.
    int type1() const { return type1_; }

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    void titleButtonDidClick(int index) override;
    void rightBarButtonItemPressed();

private:
    void setTitledRightButton(const char* title);
    void transitionTo(const std::shared_ptr<ui::ViewController>& page);

    std::shared_ptr<MyApplyVC> myApplyVC_;
    std::shared_ptr<EventQueryVC> eventQueryVC_;
    std::shared_ptr<ImageDBVC> imageDBVC_;
    std::shared_ptr<ui::ViewController> currentVC_;
    std::shared_ptr<SegmentedView> tabBar_;
    std::shared_ptr<ui::View> pageArea_;
    int type_ = 1;
    int type1_ = 1;
};
