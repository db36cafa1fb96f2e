#pragma once

#include <cstdint>
#include <memory>

#include "framework/violations/older/zk_old_violation_records.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

// The older path's violation list: each appearance reads the current car,
// queries its violations on a worker thread and shows one card each, the
// plate as the title. A failed query says so instead of "no violations".
class ZKOldIllegalDetailViewController : public ui::ViewController {
public:
    static constexpr const char* kNoViolationsText = "您的爱车暂无违章行为";
    static constexpr const char* kFailedText = "违章信息查询失败，请稍后再试";

    ZKOldIllegalDetailViewController() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    const ZKOldIllegalCarAttrObject& illegalCarAttrObj() const { return illegalCarAttrObj_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    bool isLoading() const { return loading_; }
    platform::Value illegalDict;

private:
    void backBtnAction();
    void loaded(std::uint64_t generation, const std::string& plate, platform::Value result);
    void createNaviBar();
    void updateIllegalListView(bool failed);

    ZKOldCarObject userCarObj_;
    ZKOldIllegalCarAttrObject illegalCarAttrObj_;
    ZKOldIllegalAttrObject illegalAttrObj_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
    double sW_ = 1, sH_ = 1, margin_ = 16, pictureSize_ = 100, gap_ = 20;
};
