/*
 * Edits the user's identity number, starting from a masked form of the stored one. isFirst_ is
 * true while the mask is on show, and it decides both how an edit is applied and which text save
 * sends. save checks the number and posts it; finishLoadData receives the answer and, once it is
 * confirmed, updates the local record and leaves the screen.
 */
#include "app/account/profile/id_card_view_controller.h"

#include <regex>

#include "app/account/profile/profile_values.h"
#include "app/common/data_access.h"
#include "app/common/user_utils.h"
#include "app/hall/hall_server.h"
#include "platform/bundle/settings.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/progress_hud.h"
#include "platform/value/value.h"

bool IDCardViewController::checkUserIdCard(const std::string& number) {
    // regex_match demands that the whole string fit, so 16 digits fail, and so do 17 digits
    // followed by a small "x". Only the form is tested.
    static const std::regex pattern("(^[0-9]{15}$)|([0-9]{17}([0-9]|X)$)");
    return std::regex_match(number, pattern);
}

void IDCardViewController::viewDidLoad() {
    // Created before the base class's viewDidLoad, because rowContent hands this field to the
    // form.
    textView_ = makeEditorTextField(view()->bounds().width());
    textView_->setPlaceholder("请输入身份证号码");
    textView_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(sharedAs<IDCardViewController>()));
    ProfileEditor::viewDidLoad();
    setTitle("设置身份证");
    idCard_ = UserUtils::userInfo().idcard.value_or("");
    if (!idCard_.empty()) {
        card_ = maskedIdCard(idCard_);
        textView_->setText(card_);
        isFirst_ = true;
    }
    textView_->becomeFirstResponder();
}

std::shared_ptr<ui::View> IDCardViewController::rowContent(int) { return textView_; }

bool IDCardViewController::textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::Range,
                                                                  const std::string& replacement) {
    if (!isFirst_) return true;
    // The masked number is not the user's text: any edit starts afresh, a
    // deletion with an empty field, a typed character with that character.
    isFirst_ = false;
    // The new text is set by hand, so false must be returned; otherwise the field would apply the
    // same edit again on top of it.
    field.setText(replacement);
    return false;
}

void IDCardViewController::save() {
    // While the mask shows, the field's text is not a number, so the full stored one is taken
    // instead.
    const std::string number = isFirst_ ? idCard_ : textView_->text();
    if (!checkUserIdCard(number)) {
        ui::ProgressHUD::showError("请输入正确的身份证号");
        return;
    }
    // Kept for finishLoadData, since the field may have changed by the time the reply arrives.
    sentNumber_ = number;
    const std::string token = UserUtils::userInfo().token.value_or("");
    // Both values are escaped so that a character such as "&" in them cannot split the form body.
    const std::string body = "userToken=" + platform::escapeFormValue(token) + "&idCard=" + platform::escapeFormValue(number);
    DataAccess::instance().getDataWithURL(platform::Settings::shared().string(kIdentitySetting) + std::string(kUpdatePath),
                                          body, std::static_pointer_cast<Caller>(sharedAs<IDCardViewController>()), 0);
}

void IDCardViewController::finishLoadData(std::optional<std::string> data, int action) {
    if (action != 0) return;
    if (!data) {
        ui::ProgressHUD::showError("网络不太给力哦~~");
        return;
    }
    if (!HallReply::parse(*data).confirmed()) return;
    // The record is copied, changed in one field and written back, which keeps its other fields.
    // This waits for the server's confirmation, so a refused number does not reach the local
    // record.
    UserInfo record = UserUtils::userInfo();
    record.idcard = sentNumber_;
    UserUtils::setUserInfo(record);
    back();
}
