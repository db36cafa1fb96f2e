#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "app/common/segmented_view.h"

class MessageConsultingVC;
class MyConsultVC;
class QuestionsVC;
class WebVC;
struct HallOutcome;

// "我要咨询": the written-consultation form or the smart answer (switched
// by the right bar button), my consultations with their edit toggle, and
// the common questions, each page a child screen for the screen's whole
// life (also through a memory warning). A page's view loads when it is
// first shown. The smart answer holds a bundled placeholder until the
// server names its address ("wyzx/wyzx_consultPhoto"); an address that
// comes after the page has loaded is kept for no later load. Main thread
// only.
class ConsultMainVC : public KQ_BaseViewController, public SegmentedViewDelegate {
public:
    static constexpr const char* kTitle = "我要咨询";
    static constexpr const char* kSmartAnswerTitle = "智能应答";
    static constexpr const char* kFormTitle = "留言咨询";
    static constexpr const char* kEditTitle = "编辑";
    static constexpr const char* kDoneTitle = "完成";
    static constexpr int kAddressAction = 0;
    static constexpr ui::Float kPageTop = SegmentedView::kHeight;

    ConsultMainVC();
    ~ConsultMainVC() override;

    const std::shared_ptr<MessageConsultingVC>& messageConsultingVC() const { return messageConsultingVC_; }
    const std::shared_ptr<WebVC>& webVC() const { return webVC_; }
    const std::shared_ptr<MyConsultVC>& myConsultVC() const { return myConsultVC_; }
    const std::shared_ptr<QuestionsVC>& questionsVC() const { return questionsVC_; }
    const std::shared_ptr<ui::ViewController>& currentVC() const { return currentVC_; }
    const std::shared_ptr<SegmentedView>& tabBar() const { return tabBar_; }
    // 0: tab 0 shows the form; 1: the smart answer.
    int type1() const { return type1_; }
    // 1 while my consultations edit.
    int type2() const { return type2_; }

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    void titleButtonDidClick(int index) override;
    // The form ⇄ smart-answer switch of tab 0.
    void rightBarButtonItemPressed2();
    // The edit toggle of tab 1.
    void rightBarButtonItemPressed();
    void requestData();

private:
    void setRightButton(const char* title, void (ConsultMainVC::*action)());
    void addressed(const HallOutcome& outcome);

    std::shared_ptr<MessageConsultingVC> messageConsultingVC_;
    std::shared_ptr<WebVC> webVC_;
    std::shared_ptr<MyConsultVC> myConsultVC_;
    std::shared_ptr<QuestionsVC> questionsVC_;
    std::shared_ptr<ui::ViewController> currentVC_;
    std::shared_ptr<SegmentedView> tabBar_;
    std::shared_ptr<ui::View> pageArea_;
    int type1_ = 0;
    int type2_ = 0;
};
