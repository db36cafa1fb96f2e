#pragma once

#include <memory>

#include "app/account/profile/profile_editor.h"

namespace ui {
class TextField;
}

// The single-line editor of the nickname (type 0), legal name (1), phone
// (2) or e-mail (3); the e-mail must be valid. Main thread only.
class KQ_SettingUserInfoTextFieldViewController : public ProfileEditor {
public:
    static std::shared_ptr<KQ_SettingUserInfoTextFieldViewController> withType(int type);

    int settingType() const { return settingType_; }
    void setSettingType(int type) { settingType_ = type; }

    void viewDidLoad() override;
    void save() override;

    const std::shared_ptr<ui::TextField>& textView() const { return textView_; }

protected:
    std::shared_ptr<ui::View> rowContent(int row) override;

private:
    int settingType_ = 0;
    std::shared_ptr<ui::TextField> textView_;
};
