#pragma once

#include <memory>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/text_field.h"

namespace ui {
class Button;
}

// "综合查询", page 1 of affair tracking: an application number opens its
// handling record at once (the names are then not used); otherwise the firm
// and applicant names open the result list. An empty form does nothing, as
// the hint under the button says. The form keeps its input while other
// pages are shown. Main thread only.
class EventQueryVC : public KQ_BaseViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kSearchTitle = "查  询";
    static constexpr const char* kHint = "注：请至少输入一项";
    static constexpr ui::Color kBorder = ui::Color::rgb(230, 230, 230);
    static constexpr ui::Color kTeal = ui::Color::rgb(71, 201, 188);

    EventQueryVC();
    ~EventQueryVC() override;

    // The container's bar height; the form does not use it.
    ui::Float height() const { return height_; }
    void setHeight(ui::Float height) { height_ = height; }
    const std::shared_ptr<ui::TextField>& inputField() const { return inputField_; }    // number
    const std::shared_ptr<ui::TextField>& inputField1() const { return inputField1_; }  // firm name
    const std::shared_ptr<ui::TextField>& inputField2() const { return inputField2_; }  // applicant's name
    const std::shared_ptr<ui::Button>& searchButton() const { return searchButton_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void searchAction();
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    std::shared_ptr<ui::TextField> makeField(ui::Float y, const char* placeholder);

    ui::Float height_ = 0;
    std::shared_ptr<ui::TextField> inputField_, inputField1_, inputField2_;
    std::shared_ptr<ui::Button> searchButton_;
};
