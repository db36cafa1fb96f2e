#pragma once

#include <memory>

#include "framework/violations/zk_illegal_records.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

// The violations of one car, one card each, under the navigation
// controller's bar titled with the plate. It shows the list it is given and
// queries nothing; a reused screen shows the newest list it was given.
// A failed query (a list without a confirmed plate) says so rather than
// showing "no violations".
class ZKIllegalDetailViewController : public ui::ViewController {
public:
    static constexpr const char* kNoViolationsText = "您的爱车暂无违章行为";
    static constexpr const char* kFailedText = "违章信息查询失败，请稍后再试";

    ZKIllegalDetailViewController() = default;

    const std::shared_ptr<const ZKIllegalAttrListObject>& illegalAttrListObj() const { return illegalAttrListObj_; }
    void setIllegalAttrListObj(std::shared_ptr<const ZKIllegalAttrListObject> list) {
        illegalAttrListObj_ = std::move(list);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

private:
    void createIllegalListView();
    void updateIllegalListView();
    void createDefaultView(const char* text);

    std::shared_ptr<const ZKIllegalAttrListObject> illegalAttrListObj_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    double sW_ = 1, sH_ = 1, margin_ = 16, pictureSize_ = 100, gap_ = 20;
};
