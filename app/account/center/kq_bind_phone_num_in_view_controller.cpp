/*
 * Binds a phone number once the SMS code step has accepted the code. codeAccepted() starts bind(),
 * and readSetother() sorts the reply into an outcome; a clash opens an action sheet whose chosen
 * title either pops the screen or goes on to resolve(), which sends the second request. A
 * successful answer writes the number into the stored user record through storePhone(). Both
 * requests capture only a weak pointer, so a pending reply does not keep the screen alive.
 */
#include "app/account/center/kq_bind_phone_num_in_view_controller.h"

#include "app/account/center/kq_user_center_view_controller.h"
#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/user_utils.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"

namespace {
// These titles are both the button text and the keys that the click handler compares with, so the
// three must stay different from one another.
constexpr const char* kOtherNumber = "换个手机号";
constexpr const char* kMoveHere = "绑定当前账号,原账号自动解绑";
constexpr const char* kKeepThere = "舍弃新账号，绑定老账号";
}  // namespace

KQ_BindPhoneNumInViewController::BindingAnswer KQ_BindPhoneNumInViewController::readSetother(
    const std::optional<std::string>& body) {
    if (!body) return BindingAnswer::NoReply;
    const CityServerReply reply = CityServerReply::parse(*body);
    // Without a readable "result" nothing says another account holds the
    // number: offering to release that account's number would be wrong.
    const std::string result = reply.text("result");
    // An empty "result" is unreadable, and so is text other than "1" whose code still comes out as
    // 1. Only a literal "1" may carry that code on to the result test below, which then decides
    // between bound and clash.
    if (result.empty() || (result != "1" && reply.resultCode() == 1)) return BindingAnswer::Unreadable;
    return reply.succeeded(CityAccount::kSetother.test) ? BindingAnswer::Bound : BindingAnswer::Clash;
}

// The code itself is not passed on: the "setother" request carries just the phone number and the
// user id.
void KQ_BindPhoneNumInViewController::codeAccepted(const std::string&) {
    ui::ProgressHUD::show(std::string("正在绑定.."));
    bind();
}

void KQ_BindPhoneNumInViewController::bind() {
    std::weak_ptr<KQ_BindPhoneNumInViewController> weak = sharedAs<KQ_BindPhoneNumInViewController>();
    CityServer::post(CityAccount::setother(phone_, UserUtils::userInfo().userid.value_or("")),
                     [weak](std::optional<std::string> body) {
                         auto self = weak.lock();
                         if (!self) return;
                         // Takes down the waiting text before the outcome is shown. The clash
                         // branch puts up no message of its own, so nothing else there would
                         // remove it.
                         ui::ProgressHUD::dismiss();
                         switch (readSetother(body)) {
                             case BindingAnswer::NoReply: ui::ProgressHUD::showError("服务器连接错误"); break;
                             case BindingAnswer::Unreadable: ui::ProgressHUD::showError("手机设置失败,请重新绑定"); break;
                             case BindingAnswer::Bound:
                                 ui::ProgressHUD::showSuccess("手机绑定成功");
                                 self->storePhone();
                                 break;
                             case BindingAnswer::Clash: {
                                 std::vector<std::string> choices{kOtherNumber, kMoveHere};
                                 // A missing login type counts as "" and so still gets the third
                                 // choice. With "1" the sheet offers two choices, with "0" or none
                                 // it offers three.
                                 if (UserUtils::userInfo().logintype.value_or("") != "1") choices.emplace_back(kKeepThere);
                                 auto sheet = ui::ActionSheet::create(
                                     "该手机号已与其他账号关联", std::static_pointer_cast<ui::ActionSheetDelegate>(self),
                                     "取消", std::nullopt, choices);
                                 sheet->showInView(self->view());
                                 break;
                             }
                         }
                     });
}

void KQ_BindPhoneNumInViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    // The choice is recognised by title, not by index, because the third button is not always
    // there and the cancel button has an index too.
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex).value_or("");
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    if (title == kOtherNumber) {
        // Step 1 pushed this screen, so a single pop leads back to entering a number.
        if (auto navigation = navigationController()) navigation->popViewController(true);
    } else if (title == kMoveHere) {
        resolve("1");
    } else if (title == kKeepThere) {
        resolve("2");
    }
}

void KQ_BindPhoneNumInViewController::resolve(const char* type) {
    using CityAccount::PhoneBindingChoice;
    // Wrapping the pointer in a string_view compares the characters; a plain == on the pointer
    // would compare addresses. Anything other than "1" selects the second choice.
    const auto choice = std::string_view(type) == "1" ? PhoneBindingChoice::MoveToThisAccount
                                                      : PhoneBindingChoice::KeepOnOtherAccount;
    ui::ProgressHUD::show(std::string("正在保存.."));
    std::weak_ptr<KQ_BindPhoneNumInViewController> weak = sharedAs<KQ_BindPhoneNumInViewController>();
    CityServer::post(CityAccount::setnewother(phone_, UserUtils::userInfo().userid.value_or(""), choice),
                     [weak](std::optional<std::string> body) {
                         auto self = weak.lock();
                         if (!self) return;
                         ui::ProgressHUD::dismiss();
                         if (!body) {
                             ui::ProgressHUD::showError("服务器连接错误");
                             return;
                         }
                         const CityServerReply reply = CityServerReply::parse(*body);
                         if (!reply.succeeded(CityAccount::kSetnewother.test)) {
                             ui::ProgressHUD::showError("手机设置失败,请重新绑定");
                             return;
                         }
                         ui::ProgressHUD::showSuccess("手机设置成功");
                         self->storePhone();
                         auto navigation = self->navigationController();
                         if (!navigation) return;
                         // Looks for the personal centre in the stack and pops down to it, which
                         // removes both binding steps at once: centre, number, code becomes
                         // centre. Without a centre in the stack this screen stays. Returning
                         // right after the pop ends the loop before it can go on over a changed
                         // stack.
                         for (const auto& screen : navigation->viewControllers())
                             if (std::dynamic_pointer_cast<KQ_UserCenterViewController>(screen)) {
                                 navigation->popToViewController(screen, true);
                                 return;
                             }
                     });
}

// Copies the whole record, changes the phone and writes it back, so the other fields survive. The
// personal centre reads the record again when it appears and then shows the new number.
void KQ_BindPhoneNumInViewController::storePhone() {
    UserInfo record = UserUtils::userInfo();
    record.phone = phone_;
    UserUtils::setUserInfo(record);
}
