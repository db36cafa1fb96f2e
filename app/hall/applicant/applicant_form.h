#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/applicant/applicant_data.h"
#include "platform/ui/text_field.h"

namespace ui {
class Button;
class Label;
class NavigationController;
class View;
}  // namespace ui
struct HallOperation;
struct HallOutcome;

// The layout and the save both applicant-data forms share: a bordered box of
// four labelled fields (name, contact person, address, mobile number), the
// "提交" button and a note. A valid submit sends the save and waits for its
// answer: on success the form returns to `viewController` (to the stack
// entry that holds it, when it is a page inside an entry) and then opens
// what the form continues with; on failure it stays with what was typed and
// shows why. Main thread only.
class ApplicantForm : public KQ_BaseViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "完善办事资料";
    static constexpr const char* kIncomplete = "请完整信息";
    static constexpr const char* kUnconfirmed = "数据异常";
    static constexpr const char* kSubmitTitle = "提交";
    static constexpr const char* kNote = "注：请至少输入一项，支持模糊查询";
    static constexpr const char* kButtonImage = "btn_normal";
    // The box: 16 points from both sides, 40 below the top, 121 high.
    static constexpr ui::Float kBoxMargin = 16;
    static constexpr ui::Float kBoxTop = 40;
    static constexpr ui::Float kBoxHeight = 121;

    ApplicantForm();
    ~ApplicantForm() override;

    // Where a successful save returns to (the callers pass themselves).
    std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(std::weak_ptr<ui::ViewController> screen) { viewController_ = std::move(screen); }

    const std::shared_ptr<ui::TextField>& nameTF() const { return nameTF_; }
    const std::shared_ptr<ui::TextField>& contractTF() const { return contractTF_; }
    const std::shared_ptr<ui::TextField>& addressTF() const { return addressTF_; }
    const std::shared_ptr<ui::TextField>& mobilephoneTF() const { return mobilephoneTF_; }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
    const std::shared_ptr<ui::View>& formBox() const { return formBox_; }

    // The four fields as typed, untrimmed.
    ApplicantData typed() const;
    void fill(const ApplicantData& data);

    void viewDidLoad() override;
    // The submit button.
    virtual void submitAction() = 0;
    // A save is open: a second submit waits for its answer.
    bool isSaving() const { return saving_; }

    bool textFieldShouldReturn(ui::TextField& field) override;

protected:
    // Builds the title, the back button and the layout.
    virtual void initBaseView();
    // Sends the save with the values; `then` runs after a successful return
    // with the navigation controller the form returned on (none when there
    // was none).
    using Continuation = std::function<void(const std::shared_ptr<ui::NavigationController>&)>;
    void save(const HallOperation& operation, int action, const ApplicantData& values, Continuation then);
    // Back to viewController: pops to its entry (or dismisses a presented
    // form), then `then`.
    void returnToCaller(Continuation then);

private:
    void saveAnswered(const HallOutcome& outcome, const Continuation& then);

    std::weak_ptr<ui::ViewController> viewController_;
    std::shared_ptr<ui::View> formBox_;
    std::shared_ptr<ui::TextField> nameTF_;
    std::shared_ptr<ui::TextField> contractTF_;
    std::shared_ptr<ui::TextField> addressTF_;
    std::shared_ptr<ui::TextField> mobilephoneTF_;
    std::shared_ptr<ui::Button> submitButton_;
    std::shared_ptr<ui::Label> noteLabel_;
    bool saving_ = false;
};
