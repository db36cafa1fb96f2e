#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/common/segmented_view.h"

namespace ui {
class Button;
}
namespace platform {
class Value;
}
struct HallOutcome;

// One department under its short name: the consultation chat ("在线咨询",
// first) and the introduction ("部门简介") as tab pages, built from
// "zwyw/zwgk_bumenInfo", and the "评价" button that opens the department's
// evaluation page. Each time the page loads, a help overlay covers the
// window until it is tapped. Main thread only.
class DepartmentDetailVC : public KQ_BaseViewController, public SegmentedViewDelegate {
public:
    static constexpr int kInfoAction = 0;
    static constexpr const char* kOverlayImage = "zwcx_vm.png";
    static constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);

    DepartmentDetailVC();
    ~DepartmentDetailVC() override;

    const std::string& titleName() const { return titleName_; }
    void setTitleName(std::string titleName) { titleName_ = std::move(titleName); }
    const std::string& orgid() const { return orgid_; }
    void setOrgid(std::string orgid) { orgid_ = std::move(orgid); }

    // Empty until a successful reply. A page that cannot be built (no
    // introduction record, no chat account, the chat not built yet) is an
    // empty page in its tab.
    const std::shared_ptr<ui::ViewController>& departmentIntroductionVC() const { return introduction_; }
    const std::shared_ptr<ui::ViewController>& onlineConsultationVCTVC() const { return consultation_; }
    const std::shared_ptr<ui::ViewController>& currentVC() const { return currentVC_; }
    const std::shared_ptr<ui::Button>& button() const { return button_; }
    const std::shared_ptr<ui::View>& pageArea() const { return pageArea_; }
    // The chat account of the reply ("" when it had none).
    const std::string& account() const { return account_; }

    void viewDidLoad() override;
    void initVm();
    void initBaseView();
    void requestData();
    void initPagerView(const platform::Value& data);
    void pingJia();
    void titleButtonDidClick(int index) override;

private:
    void loaded(const HallOutcome& outcome);

    std::string titleName_, orgid_, account_;
    std::shared_ptr<ui::ViewController> introduction_, consultation_, currentVC_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<SegmentedView> tabBar_;
    std::shared_ptr<ui::View> pageArea_;
};
