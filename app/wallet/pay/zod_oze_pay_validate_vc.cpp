/*
 * Asks for the payment password over a summary of a payment request and sends the payment. The
 * request's values decide the layout: when the amount to pay differs from the order's amount, two
 * discount rows push the password area down. A completed password is only stored; the button
 * checks its length and sends it with the members copied from the request. Success reloads the
 * shared user and opens the result page, a refusal leaves the screen open for another try, and
 * going back closes the order.
 */
#include "app/wallet/pay/zod_oze_pay_validate_vc.h"

#include <algorithm>

#include "app/common/helper.h"
#include "app/common/navigation_item_ex.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/wallet_money.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_order.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

namespace {

constexpr ui::Color kAmountColour = ui::Color::rgb(243, 152, 0);
constexpr ui::Float kRowHeight = 50;

// The members copied from the request into the payment, by the same name.
constexpr const char* kCopiedMembers[] = {"acceptBizNo", "actType", "busCode", "cashierId", "ccy",
                                          "channelType", "discAmt", "prdDesc", "prdName", "prdNo",
                                          "subBizNo", "txAmt", "merOrderId", "acceptBizJrnNo"};

}  // namespace

void ZodOze_payValidateVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("付款");
    auto me = sharedAs<ZodOze_payValidateVC>();
    std::weak_ptr<ZodOze_payValidateVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);

    const auto screen = ui::Screen::main().bounds().size;
    auto shade = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width, screen.height - 64));
    shade->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    view()->addSubview(shade);
    const ui::Float width = screen.width - 60;
    panel_ = std::make_shared<ui::View>(ui::Rect(30, 40, width, 300));
    panel_->setBackgroundColor(ui::Color::white());
    panel_->layer().setCornerRadius(10);
    panel_->setClipsToBounds(true);
    shade->addSubview(panel_);

    panel_->addSubview(WalletStyle::label(ui::Rect(15, 0, width - 30, kRowHeight), member("subBizName"), 16,
                                          WalletStyle::kMainText));
    addRow(50, "付款金额", member("discAmt"), true);
    // The discount rows come with differing texts, even of equal values
    // ("10.00" against "10"); the difference is taken in cents.
    showsDiscount_ = member("discAmt") != member("txAmt");
    if (showsDiscount_) {
        const auto tx = WalletMoney::cents(dataDic_["txAmt"]);
        const auto disc = WalletMoney::cents(dataDic_["discAmt"]);
        // If either amount cannot be read as cents the text is empty, and the discount row appears
        // without a value.
        discountText_ = tx && disc ? WalletMoney::fixedText(*tx - *disc) : std::string();
        addRow(100, "订单金额", member("txAmt"), true);
        addRow(150, "优惠金额", discountText_, true);
    }

    // The area starts below the last row: rows are 50 high, the last one begins at 150 with the
    // discount rows and at 50 without them.
    const ui::Float areaTop = showsDiscount_ ? 200 : 100;
    // The panel grows with the discount rows: at 300 high it would clip the
    // password area, and with it "立即支付", below its foot.
    auto frame = panel_->frame();
    // Without the discount rows 100 + 200 gives the 300 the panel already has; with them 200 + 200
    // makes it 400.
    frame.size.height = std::max<ui::Float>(300, areaTop + 200);
    panel_->setFrame(frame);
    auto area = std::make_shared<ui::View>(ui::Rect(0, areaTop, width, 200));
    area->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    panel_->addSubview(area);
    auto prompt = WalletStyle::label(ui::Rect(0, 18 - 15, width, 30), "请输入6位数字支付密码", 16,
                                     WalletStyle::kAccent);
    prompt->setTextAlignment(ui::TextAlignment::Center);
    area->addSubview(prompt);
    passwordV_ = ZodOzePasswordView::initWithFrame(ZodOzePasswordView::screenFrame(width));
    // Passed weakly, since this screen owns the password view and a strong reference back would
    // keep both alive.
    passwordV_->setDelegate(std::weak_ptr<ZodOzePasswordComplete>(me));
    area->addSubview(passwordV_);
    // Centred on the middle of the panel's width and on 135 down the area: with a panel 315 wide,
    // x is 157.5 - 87.75 = 69.75.
    payButton_ = WalletStyle::button(ui::Rect(width / 2 - 175.5 / 2, 135 - 28.5 / 2, 175.5, 28.5), "立即支付", 16);
    payButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->payClick();
    }, ui::ControlEvents::TouchUpInside);
    area->addSubview(payButton_);
    passwordV_->YPPasswordTextF()->becomeFirstResponder();
}

// Adds one line to the panel, the name at the left and the value from 130 on. The value's width of
// panel less 145 leaves 15 free at the right edge. The panel must exist already; its later growth
// in height does not affect the rows.
void ZodOze_payValidateVC::addRow(ui::Float y, const std::string& name, const std::string& value, bool amount) {
    panel_->addSubview(WalletStyle::label(ui::Rect(15, y, 110, kRowHeight), name, 16, WalletStyle::kMainText));
    panel_->addSubview(WalletStyle::label(ui::Rect(130, y, panel_->frame().width() - 145, kRowHeight), value, 16,
                                          amount ? kAmountColour : WalletStyle::kMainText));
}

void ZodOze_payValidateVC::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    // The view can be missing if this runs before viewDidLoad(), hence the check.
    if (passwordV_) passwordV_->YPPasswordTextF()->resignFirstResponder();
}

void ZodOze_payValidateVC::zodozePasswordCompleteWithPassword(const std::string& password) {
    // Kept for payClick(); completing the entry does not pay by itself.
    password_ = password;
    // The number pad has no key to put it away, and with the discount rows
    // it covers "立即支付": a complete entry lowers it (a tap on the boxes
    // brings it back).
    if (passwordV_) passwordV_->YPPasswordTextF()->resignFirstResponder();
}

void ZodOze_payValidateVC::payClick() {
    view()->endEditing(true);
    // Stops an unfinished entry before anything is sent. password_ is filled by the completion
    // callback, so it is empty until a first entry has been completed.
    if (password_.size() != static_cast<std::size_t>(ZodOzePasswordView::kLength)) {
        ui::Toast::show(kNoPassword, view());
        return;
    }
    auto members = platform::Value::object({{"userToken", WalletRequest::userToken()}});
    for (const char* key : kCopiedMembers) members.set(key, member(key));
    // Set apart from the copied members because the names differ: the request's posOrderId travels
    // as outOrderId.
    members.set("outOrderId", member("posOrderId"));
    // The server gets the MD5 text of the password instead of the digits typed.
    members.set("password", Helper::md5(password_));
    WalletStyle::showActivity(view());
    WalletRequest::send(WalletRequest::address(kPayPath), members, sharedAs<ZodOze_payValidateVC>(), kPayAction);
}

void ZodOze_payValidateVC::finishLoadData(std::optional<std::string> data, int action) {
    // Answers to other actions are ignored and leave the activity indicator as it is.
    if (action != kPayAction) return;
    WalletStyle::hideActivity(view());
    if (!data) return;
    const auto reply = WalletReply::read(data, WalletReply::Shape::Text);
    // The server's message becomes the alert's title. The screen and the stored password stay, so
    // the button can be pressed again.
    if (reply.refused()) {
        ui::AlertView::create(reply.message, std::nullopt, {}, std::string("确定"))->show();
        return;
    }
    if (!reply.succeeded()) return;
    auto user = YPUserInfo::sharedYPUser();
    // Reached only after a successful payment. The shared user's OK flag is lowered first and the
    // reload asked for afterwards, so the old record does not count as current in between.
    user->setUserInfoOK(false);
    user->YPLoadUserInfo();
    auto navigation = navigationController();
    // The result page is given the shared user's QR code screen, not this one, and holds no strong
    // reference through that argument.
    auto page = ScreenOpeners::make(ScreenOpeners::shared().walletResultPage, "ZodOze_CompleteVC", true,
                                    std::string("支付成功"), std::weak_ptr<ui::ViewController>(user->QRCodeVC()));
    if (navigation && page) navigation->pushViewController(page, true);
}

// The back button leads here. The order is rebuilt from the request and closed before the base
// class leaves the screen.
void ZodOze_payValidateVC::back() {
    YPOrder::fromValue(dataDic_)->YPOrderClose();
    KQ_BaseViewController::back();
}
