#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/hall/departments_delegate.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/value/value.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
struct HallOutcome;

// "留言咨询", the first page of the consultation home: a written question to
// one department, chosen from the department list. The user types a title
// and a text and says whether the own telephone number and the consultation
// may be made public; "wyzx/wyzx_consultAdd" sends it. After a confirmed
// submission the form empties for the next one (the two switches keep their
// state); any failure keeps everything typed and chosen. Main thread only.
class MessageConsultingVC : public KQ_BaseViewController,
                            public DepartmentsDelegate,
                            public ui::TextFieldDelegate,
                            public ui::TextViewDelegate {
public:
    static constexpr int kSubmitAction = 1;
    static constexpr const char* kNoDepartmentTitle = "咨询部门:";
    static constexpr const char* kDepartmentTitleFormat = "咨询部门 : %@";
    static constexpr const char* kContentPlaceholder = "点击输入留言内容...";
    static constexpr const char* kEmptiedPlaceholder = "内容";
    static constexpr const char* kSubmitted = "咨询以提交，耐心等待处理哦~";
    static constexpr ui::Color kBackground = ui::Color::rgb(243, 243, 243);
    static constexpr ui::Color kBorder = ui::Color::rgb(230, 230, 230);
    static constexpr ui::Color kSubmitColor = ui::Color::rgb(71, 201, 88);
    // The keyboard and the room kept above it when the text view edits.
    static constexpr ui::Float kKeyboardHeight = 216;
    static constexpr ui::Float kKeyboardMargin = 70;

    MessageConsultingVC();
    ~MessageConsultingVC() override;

    // The height of the container's header, set before the view loads.
    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }
    // The view's height: screen height − 64 − height, fixed when built.
    ui::Float viewHeight() const { return viewHeight_; }

    const std::shared_ptr<ui::Button>& departmentButton() const { return departmentButton_; }
    const std::shared_ptr<ui::Button>& phoneButton() const { return phoneButton_; }
    const std::shared_ptr<ui::Button>& gkButton() const { return gkButton_; }
    const std::shared_ptr<ui::TextField>& titleField() const { return titleField_; }
    const std::shared_ptr<ui::TextView>& contentField() const { return contentField_; }
    const std::shared_ptr<ui::Label>& placeholder() const { return placeholder_; }
    const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
    // The chosen department's record; absent until one is chosen.
    const platform::Value& department() const { return department_; }

    void viewDidLoad() override;

    // --- Targets ---
    void chooseDepartment();
    void switchTapped(ui::Button& button);
    void submit();
    void dismissKeyBoard();

    // --- Delegates ---
    void didSelectDepartment(const platform::Value& department) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    void textViewDidChange(ui::TextView& view) override;

private:
    void buildView();
    std::shared_ptr<ui::Button> makeSwitch(ui::Float x, ui::Float y);
    void submitted(const HallOutcome& outcome);

    ui::Float height_ = 0;
    ui::Float viewHeight_ = 0;
    std::shared_ptr<ui::Button> departmentButton_;
    std::shared_ptr<ui::Button> phoneButton_;
    std::shared_ptr<ui::Button> gkButton_;
    std::shared_ptr<ui::TextField> titleField_;
    std::shared_ptr<ui::TextView> contentField_;
    std::shared_ptr<ui::Label> placeholder_;
    std::shared_ptr<ui::Button> submitButton_;
    platform::Value department_;
};
