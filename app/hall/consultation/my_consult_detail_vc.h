#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/menu_view_controller.h"
#include "platform/value/value.h"

namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui
struct HallOutcome;

// "我的咨询" of one consultation ("wyzx/wyzx_ConsultDetail"): its title and
// state, the department's answer with the day asked and the source, and
// for an answered consultation not rated yet "评  价", whose choice menu
// ("满意", "一般", "不满意") stores the chosen index as "F_VALUE"
// ("wyzx/wyzx_ConsultEvaluate"). Main thread only.
class MyConsultDetailVC : public KQ_BaseViewController, public MenuViewControllerDelegate {
public:
    static constexpr const char* kTitle = "我的咨询";
    static constexpr const char* kRateTitle = "评  价";
    static constexpr const char* kRatedMessage = "评价成功~";
    static constexpr int kDetailAction = 0;
    static constexpr int kRatingAction = 1;

    MyConsultDetailVC();
    ~MyConsultDetailVC() override;

    const std::string& guid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }
    const platform::Value& record() const { return record_; }
    const std::shared_ptr<MenuViewController>& evaluateMenu() const { return evaluateMenu_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::Button>& evaluateButton() const { return evaluateButton_; }
    const std::shared_ptr<ui::Label>& answerLabel() const { return answerLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& sourceLabel() const { return sourceLabel_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

    void viewDidLoad() override;
    void requestData();
    void evaluateAction();
    void menuViewControllerDidDone(int index) override;

private:
    void loaded(const HallOutcome& outcome);
    void rated(const HallOutcome& outcome);
    void build(const platform::Value& record);

    std::string guid_;
    platform::Value record_;
    std::shared_ptr<MenuViewController> evaluateMenu_;
    std::shared_ptr<ui::Label> titleLabel_, statusLabel_, answerLabel_, timeLabel_, sourceLabel_;
    std::shared_ptr<ui::Button> evaluateButton_;
    std::shared_ptr<ui::ScrollView> scrollView_;
};
