/*
 * Collects a card number and phone, has the server look the card up, and opens the next step with
 * the result. next() checks the fields and sends the request; the answer comes back in
 * finishLoadData, which adds the typed values to the returned record and pushes step 2. The
 * activity indicator runs from the first to the second. The two web pages share openPage and take
 * no part in this flow.
 */
#include "app/wallet/cards/yp_card_add_step1.h"

#include "app/common/helper.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/web_modles_vc.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/cards/card_form_rows.h"
#include "app/wallet/cards/yp_card_add_step2_vc.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_secrets.h"
#include "app/wallet/wallet_style.h"
#include "platform/bundle/settings.h"
#include "platform/text/utf16.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

void alert(const std::string& title) {
    ui::AlertView::create(title, std::nullopt, {}, std::string("确定"))->show();
}

// The first check the typed card number and phone fail, or none.
std::optional<std::string> firstFailure(const std::string& cardNo, const std::string& phone) {
    const auto length = platform::utf16Length(cardNo);
    if (cardNo.empty()) return "请输入银行卡号";
    // Lengths of 16 and 19 pass, 15 and 20 do not. The empty case is tested first so that it gets
    // its own message.
    if (length < 16 || length > 19) return "银行卡位数错误";
    if (phone.empty()) return "请输入手机号";
    if (!Helper::validateMobile(phone)) return "请输入正确的手机号";
    return std::nullopt;
}

}  // namespace

void YPCardAddStep1::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("添加银行卡");
    auto me = sharedAs<YPCardAddStep1>();
    std::weak_ptr<YPCardAddStep1> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    const ui::Float width = ui::Screen::main().bounds().width();

    cardCell_ = CardFormRows::field("1_03", "银行卡", "请输入银行卡号");
    // Only the card field has this screen as its delegate, so the length limit does not touch the
    // phone field.
    cardCell_->YPContentL->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
    cardCell_->YPContentL->setKeyboardType(ui::KeyboardType::ASCIICapable);
    phoneCell_ = CardFormRows::field("1_12", "手机号", "银行预留手机号");
    phoneCell_->YPContentL->setKeyboardType(ui::KeyboardType::Default);

    // The table does not scroll, so its height must fit the rows: 2 x 60 = 120. A further row
    // needs a taller frame and lower buttons.
    buildForm(ui::Rect(0, 20, width, 120), {cardCell_, phoneCell_});

    bankListButton_ = std::make_shared<ui::Button>(ui::Rect(width - 130, 140, 120, 30));
    bankListButton_->setTitle("查看支持的银行", ui::ControlState::Normal);
    bankListButton_->setTitleColor(WalletStyle::kMainText, ui::ControlState::Normal);
    bankListButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    bankListButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->openPage(kBankListPath, "支持的银行");
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(bankListButton_);

    nextButton_ = WalletStyle::button(ui::Rect(width / 2 - 70, 200 - 20, 140, 40), "下一步", 14);
    nextButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->next();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(nextButton_);

    agreementButton_ = std::make_shared<ui::Button>(ui::Rect(width / 2 - 100, 250 - 20, 200, 40));
    ui::AttributedString agreement("同意《Vimbo快捷支付服务协议》");
    agreement.addFont(ui::Range{0, agreement.length()}, ui::Font::systemFont(14));
    // The first two characters, "同意", take the main text colour and the agreement's name takes the
    // other.
    agreement.addForegroundColor(ui::Range{0, 2}, WalletStyle::kMainText);
    agreement.addForegroundColor(ui::Range{2, agreement.length() - 2}, ui::Color::rgb(71, 202, 187));
    agreementButton_->setAttributedTitle(agreement, ui::ControlState::Normal);
    agreementButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->openPage(kAgreementPath, "Vimbo快捷支付服务协议");
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(agreementButton_);
}

// Joins the configured web server and `path` into the page's address. Nothing opens when the
// screen has no navigation controller or the opener makes no page.
void YPCardAddStep1::openPage(const char* path, const char* title) {
    auto navigation = navigationController();
    if (!navigation) return;
    ScreenOpeners::WebModule module;
    module.url = platform::Settings::shared().string(WebModlesVC::kWebServerSetting) + path;
    module.title = title;
    auto page = ScreenOpeners::make(ScreenOpeners::shared().webModule, "WebModlesVC", module);
    if (!page) return;
    // Set before the push, because the navigation controller reads it while pushing.
    page->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(page, true);
}

// Reads both fields once, so the values checked are the values sent. A failed check shows its
// message and sends nothing.
void YPCardAddStep1::next() {
    const std::string cardNo = CardFormRows::typed(cardCell_);
    const std::string phone = CardFormRows::typed(phoneCell_);
    if (auto failure = firstFailure(cardNo, phone)) {
        alert(*failure);
        return;
    }
    // Both values go to WalletSecrets before the request that carries them is made.
    WalletSecrets::hide(cardNo);
    WalletSecrets::hide(phone);
    WalletStyle::showActivity(view());
    WalletRequest::send(WalletRequest::address(kCardBinPath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()},
                                                 {"bankCardNo", cardNo},
                                                 {"userPhone", phone}}),
                        sharedAs<YPCardAddStep1>(), kCardBinAction);
}

bool YPCardAddStep1::textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::Range range,
                                                            const std::string& replacement) {
    if (&field != cardCell_->YPContentL.get()) return true;
    const auto length = platform::utf16Length(field.text());
    // Capping the removed length at the text's own keeps the subtraction from going below zero.
    // With 19 characters and 4 selected, pasting 5 gives 20 and is allowed, while pasting 6 gives
    // 21 and is refused.
    const auto removed = std::min(range.length, length);
    return length - removed + platform::utf16Length(replacement) <= kMaxCardNumber;
}

void YPCardAddStep1::finishLoadData(std::optional<std::string> data, int action) {
    if (action != kCardBinAction) return;
    // Comes before the checks below, so the indicator stops even when the reply is then ignored.
    WalletStyle::hideActivity(view());
    auto navigation = navigationController();
    // A reply that comes after the user left (or a second one after step 2
    // opened) shows nothing.
    if (!navigation || navigation->topViewController() != sharedAs<ui::ViewController>()) return;
    const auto reply = WalletReply::read(data);
    if (reply.refused()) {
        alert(reply.message);
        return;
    }
    // A reply that is neither refused nor successful ends here without a message, as does a
    // success whose answer is not an object to read a card from.
    if (!reply.succeeded() || !reply.answer.isObject()) return;
    auto card = YPCardModel::fromValue(reply.answer);
    // Step 2 sends the number and phone from this record, so the typed ones are put in over
    // whatever the reply held.
    card.cardNo = CardFormRows::typed(cardCell_);
    card.mobileNo = CardFormRows::typed(phoneCell_);
    auto step2 = std::make_shared<YPCardAddStep2VC>();
    // The phone must be copied out before the card is moved on the next line. Both are set before
    // the push, since step 2 fills its rows from them when its view loads.
    step2->setYPPhoneStr(*card.mobileNo);
    step2->setYPCard(std::move(card));
    navigation->pushViewController(step2, true);
}
