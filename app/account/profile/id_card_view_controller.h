#pragma once

#include <memory>
#include <string>

#include "app/account/profile/profile_editor.h"
#include "app/common/caller.h"
#include "platform/ui/text_field.h"

// The identity-number screen: shows the stored number masked; the first
// edit of any kind while it shows empties the field, so "保存" sends either
// the untouched stored number or exactly what the user typed. Saved on the
// certificate-authority server ("/user/updataInfo"). Main thread only.
class IDCardViewController : public ProfileEditor, public ui::TextFieldDelegate, public Caller {
public:
    static constexpr std::string_view kIdentitySetting = "identityServiceBase";
    static constexpr std::string_view kUpdatePath = "/user/updataInfo";

    void viewDidLoad() override;
    void save() override;

    // 15 digits, or 17 digits and a digit or "X".
    static bool checkUserIdCard(const std::string& number);

    bool isFirst() const { return isFirst_; }
    const std::shared_ptr<ui::TextField>& textView() const { return textView_; }

    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::Range range,
                                                const std::string& replacement) override;
    void finishLoadData(std::optional<std::string> data, int action) override;

protected:
    std::shared_ptr<ui::View> rowContent(int row) override;

private:
    std::string idCard_;
    std::string card_;
    std::string sentNumber_;
    bool isFirst_ = false;
    std::shared_ptr<ui::TextField> textView_;
};
