#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/text_field.h"

namespace ui {
class Button;
}

// The parent form of adding a child: name, identity-card number and mobile
// number, checked in that order; "下一步" opens the child form with them.
// The data live in the forms only.
class P_ApplyViewController : public KQ_BaseViewController, public ui::TextFieldDelegate {
public:
    int from() const { return from_; }
    void setFrom(int from) { from_ = from; }
    const std::string& school_name() const { return school_name_; }
    void setSchool_name(std::string name) { school_name_ = std::move(name); }
    const std::string& school_pkid() const { return school_pkid_; }
    void setSchool_pkid(std::string id) { school_pkid_ = std::move(id); }
    const std::vector<std::shared_ptr<ui::TextField>>& fields() const { return fields_; }

    void viewDidLoad() override;
    // The form keeps the bar as the previous screen left it.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void nextAction();
    void hideKeyboard();
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    int from_ = 0;
    std::string school_name_, school_pkid_;
    std::vector<std::shared_ptr<ui::TextField>> fields_;
    std::shared_ptr<ui::Button> button_;
};
