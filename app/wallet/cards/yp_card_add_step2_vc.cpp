/*
 * Shows the looked-up card, takes the holder's name and identity number, and asks the server to
 * bind the card. The card record and phone must be set before the view loads, because viewDidLoad
 * fills rows from them. submit() checks the two typed fields and sends them with the record's own;
 * finishLoadData then shows a refusal or leaves both steps of the flow. The keyboard manager is on
 * only while this screen shows.
 */
#include "app/wallet/cards/yp_card_add_step2_vc.h"

#include "app/common/helper.h"
#include "app/common/navigation_item_ex.h"
#include "app/wallet/cards/card_form_rows.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_secrets.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/device/keyboard_manager.h"
#include "platform/text/utf16.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"

namespace {

void alert(const std::string& title) {
    ui::AlertView::create(title, std::nullopt, {}, std::string("确定"))->show();
}

// The first check the holder's name and identity number fail, or none.
// Lengths are UTF-16 units: two to six Chinese characters pass.
std::optional<std::string> firstFailure(const std::string& name, const std::string& certNo) {
    const auto length = platform::utf16Length(name);
    if (name.empty()) return "请输入姓名";
    // Six units pass and seven do not, so a name in Latin letters is refused from its seventh
    // letter or space.
    if (length >= 7) return "姓名有点长，暂不支持";
    if (length == 1) return "姓名有点短，暂不支持";
    if (certNo.empty()) return "请输入身份证号";
    if (!Helper::checkUserIdCard(certNo)) return "请输入正确的身份证号";
    return std::nullopt;
}

// The manager is one shared object, so the setting reaches beyond this screen; viewWillAppear and
// viewWillDisappear must stay paired.
void keyboardManager(bool on) {
    auto& keyboard = platform::KeyboardManager::shared();
    keyboard.setEnabled(on);
    keyboard.setEnableAutoToolbar(on);
}

}  // namespace

void YPCardAddStep2VC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("添加银行卡");
    auto me = sharedAs<YPCardAddStep2VC>();
    std::weak_ptr<YPCardAddStep2VC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    const ui::Float width = ui::Screen::main().bounds().width();

    cardCell_ = CardFormRows::bankCard(YPCard_);
    ownerCell_ = CardFormRows::field("1_08", "持卡人", "请输入持卡人姓名");
    certCell_ = CardFormRows::field("1_10", "身份证", "请输入身份证号");
    phoneCell_ = CardFormRows::field("1_12", "手机号", "银行预留手机号");
    phoneCell_->YPContentL->setText(YPPhoneStr_);
    // The phone is for display only: submit() sends the one in YPCard_, so an edit here would have
    // no effect.
    phoneCell_->YPContentL->setEnabled(false);

    // Four rows of 60 fill the 240 exactly; the table cannot scroll to show more.
    buildForm(ui::Rect(0, 20, width, 240), {cardCell_, ownerCell_, certCell_, phoneCell_});

    submitButton_ = WalletStyle::button(ui::Rect(width / 2 - 70, 300 - 20, 140, 40), "提  交", 14);
    submitButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->submit();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(submitButton_);
}

void YPCardAddStep2VC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    keyboardManager(true);
}

void YPCardAddStep2VC::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    keyboardManager(false);
}

// Only the name and identity number come from the fields. The rest comes from YPCard_, where a
// missing value is sent as an empty string.
void YPCardAddStep2VC::submit() {
    const std::string name = CardFormRows::typed(ownerCell_);
    const std::string certNo = CardFormRows::typed(certCell_);
    if (auto failure = firstFailure(name, certNo)) {
        alert(*failure);
        return;
    }
    // The identity number goes to WalletSecrets before the request that carries it is made.
    WalletSecrets::hide(certNo);
    WalletStyle::showActivity(view());
    WalletRequest::send(WalletRequest::address(kBindingPath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()},
                                                 {"bankCardNo", YPCard_.cardNo.value_or("")},
                                                 {"mobileNo", YPCard_.mobileNo.value_or("")},
                                                 {"cardType", YPCard_.cardType.value_or("")},
                                                 {"custName", name},
                                                 {"certNo", certNo},
                                                 {"bankName", YPCard_.bankName().value_or("")},
                                                 {"handleType", "0"}}),
                        sharedAs<YPCardAddStep2VC>(), kBindingAction);
}

void YPCardAddStep2VC::finishLoadData(std::optional<std::string> data, int action) {
    if (action != kBindingAction) return;
    // Runs ahead of the checks below, so an ignored reply still stops the indicator.
    WalletStyle::hideActivity(view());
    auto navigation = navigationController();
    // A second tap's reply after the flow went back shows nothing.
    if (!navigation || navigation->topViewController() != sharedAs<ui::ViewController>()) return;
    const auto reply = WalletReply::read(data, WalletReply::Shape::Text);
    if (reply.refused()) {
        alert(reply.message);
        return;
    }
    // Only the flag counts: the answer's data are not read.
    if (!reply.flaggedSuccess) return;
    const auto& stack = navigation->viewControllers();
    // Cleared before the pop, so the screen that reappears already finds it false.
    YPUserInfo::sharedYPUser()->setUserInfoOK(false);
    // This screen is last in the stack and step 1 is just below it, so the third from the end is
    // the one that opened the flow. In a stack of four, index 4 - 3 = 1 comes back to the top.
    // With fewer than three screens nothing is popped, which also keeps the index from going below
    // zero.
    if (stack.size() >= 3) navigation->popToViewController(stack[stack.size() - 3], true);
}
