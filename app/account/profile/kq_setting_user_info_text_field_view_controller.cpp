/*
 * Edits one short text of the user's record, with the type number choosing which. A table row
 * supplies the title, the placeholder, the record member and the server field, so viewDidLoad and
 * save share one path for the four types. The type has to be set before the view loads, as
 * withType does, because the title and text are read from it then.
 */
#include "app/account/profile/kq_setting_user_info_text_field_view_controller.h"

#include "app/common/ns_string_ex.h"
#include "app/common/user_utils.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_field.h"

namespace {
struct TypeRow {
    const char* title;
    const char* placeholder;
    // A pointer to member, so the same code can read and save whichever UserInfo field the row
    // names.
    std::optional<std::string> UserInfo::*member;
    CityAccount::ProfileField field;
};
// The index is the setting type, so the order must not change; save also relies on 3 being the
// e-mail. A new row needs the bound in typeRow raised.
const TypeRow kTypes[] = {
    {"昵称", "输入昵称", &UserInfo::username, CityAccount::ProfileField::Nickname},
    {"真实姓名", "输入真实姓名", &UserInfo::truename, CityAccount::ProfileField::TrueName},
    {"手机", "输入手机号码", &UserInfo::phone, CityAccount::ProfileField::Phone},
    {"邮箱", "输入邮箱", &UserInfo::email, CityAccount::ProfileField::Email},
};
// A type outside 0 to 3 falls back to the nickname row, for example -1 or 4.
const TypeRow& typeRow(int type) { return kTypes[type >= 0 && type < 4 ? type : 0]; }
}  // namespace

std::shared_ptr<KQ_SettingUserInfoTextFieldViewController> KQ_SettingUserInfoTextFieldViewController::withType(int type) {
    auto editor = std::make_shared<KQ_SettingUserInfoTextFieldViewController>();
    editor->setSettingType(type);
    return editor;
}

void KQ_SettingUserInfoTextFieldViewController::viewDidLoad() {
    const TypeRow& row = typeRow(settingType_);
    // Made and filled before the base class's viewDidLoad, since rowContent returns it as the
    // form's row.
    textView_ = makeEditorTextField(view()->bounds().width());
    textView_->setPlaceholder(row.placeholder);
    textView_->setText(((UserUtils::userInfo()).*row.member).value_or(""));
    ProfileEditor::viewDidLoad();
    setTitle(row.title);
    textView_->becomeFirstResponder();
}

std::shared_ptr<ui::View> KQ_SettingUserInfoTextFieldViewController::rowContent(int) { return textView_; }

void KQ_SettingUserInfoTextFieldViewController::save() {
    const TypeRow& row = typeRow(settingType_);
    const std::string text = textView_->text();
    // The e-mail alone is checked here, with separate messages for empty and malformed text; the
    // other types go to saveField as typed, even when empty.
    if (settingType_ == 3) {
        if (text.empty()) {
            ui::ProgressHUD::showError("邮箱不能为空");
            return;
        }
        if (!NSStringEx::isValidateEmail(text)) {
            ui::ProgressHUD::showError("邮箱格式不正确");
            return;
        }
    }
    saveField(row.field, row.member, text);
}
