#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"

namespace ui {
class Label;
class ScrollView;
}  // namespace ui
struct HallOutcome;

// The reason a returned application was sent back ("退回原因", opened from
// my applications with `from` 1 and the application's `sxid`): asked for
// when the view loads ("ywcx/ywcx_backItemExplan"), shown under the heading
// "申报退回原因" in a scrolling body. A reply without a usable reason shows
// the heading with an empty body. Main thread only.
class QuestionDetailVC : public KQ_BaseViewController {
public:
    static constexpr const char* kHeading = "申报退回原因";
    static constexpr int kReasonAction = 0;

    QuestionDetailVC();
    ~QuestionDetailVC() override;

    const std::string& sxid() const { return sxid_; }
    void setSxid(std::string sxid) { sxid_ = std::move(sxid); }
    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }
    const std::shared_ptr<ui::Label>& headingLabel() const { return headingLabel_; }
    const std::shared_ptr<ui::Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

    void viewDidLoad() override;
    void requestData();
    void initBaseView(const std::string& heading, const std::string& content);

private:
    void loaded(const HallOutcome& outcome);

    std::string sxid_;
    int from_ = 0;
    std::shared_ptr<ui::Label> headingLabel_;
    std::shared_ptr<ui::Label> bodyLabel_;
    std::shared_ptr<ui::ScrollView> scrollView_;
};
