#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "app/life/school/picker_delegates.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/text_field.h"

namespace ui {
class Button;
}

// The child form of adding a child: school and class chosen in the pickers,
// the child's name and identity-card number typed; "提交" asks, then sends
// "home/index/addChilds" with the parent data of the first form. After
// "新增子女信息成功!" it tells the children pages ("ApplyViewController")
// and goes back to the children page when that is on the stack.
class ApplyViewController : public KQ_BaseViewController,
                            public ChuanZhiDelegate,
                            public ZVQ_detailVc2Delegate,
                            public ui::TextFieldDelegate,
                            public ui::AlertViewDelegate {
public:
    static constexpr const char* kAddedNotification = "ApplyViewController";
    static constexpr const char* kAdded = "新增子女信息成功!";
    static constexpr int kAddAction = 1;

    // The parent's name, identity-card number and mobile number.
    void setDataArray(std::array<std::string, 3> data) { dataArray_ = std::move(data); }
    const std::array<std::string, 3>& dataArray() const { return dataArray_; }
    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }
    void setSchool_name(std::string name) { school_name_ = std::move(name); }
    void setSchool_pkid(std::string id) { school_pkid_ = std::move(id); }
    // The chosen school's and class's ids.
    const std::string& textField4() const { return textField4_; }
    const std::string& textField6() const { return textField6_; }
    const std::vector<std::shared_ptr<ui::TextField>>& fields() const { return fields_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void ButtonAction();
    void AddChilds();
    void backToController();
    void hideKeyboard();

    void ChuanZhi(const std::string& name, const std::string& schoolId) override;
    void ClassName(const std::string& text, const std::string& pkid) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    void finish(const std::optional<std::string>& body);
    bool onStack() const;

    std::array<std::string, 3> dataArray_;
    int from_ = 0;
    std::string school_name_, school_pkid_;
    std::string textField4_, textField6_;
    std::weak_ptr<ui::TextField> currentField_;
    std::string stuName_, stuIdCard_;
    UserInfo userInfo_;
    std::vector<std::shared_ptr<ui::TextField>> fields_;
    std::shared_ptr<ui::Button> button_;
};
