/*
 * Takes a scanned merchant text through to a finished payment. The text is split and its activity
 * type checked with the server; a "-1" answer starts the merchant lookup, which supplies the two
 * numbers that the pay button needs. The button sends the order, the order's answer fills the
 * stored values, and the gateway's cashier is started from them. Its outcome comes back either
 * through the gateway's callback or through a WeChat notification, and both end in the result
 * page. Server answers arrive at one entry point, which picks the handler by the action number
 * sent with the request.
 */
#include "app/wallet/pay/zod_oze_pay_detali.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/ui_image_ex.h"
#include "app/common/user_utils.h"
#include "app/common/web_modles_vc.h"
#include "app/shell/screen_openers.h"
#include "app/shell/ui_manager.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/home/zod_oze_main_vc.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_style.h"
#include "platform/bundle/settings.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

namespace {

constexpr ui::Float kBarHeight = 60;
constexpr ui::Color kBarColour = ui::Color::rgb(230, 230, 230);

}  // namespace

// An empty object from the start, so shopDic() hands out an object even before the lookup has
// answered.
ZodOze_payDetali::ZodOze_payDetali() : shopDic_(platform::Value::object()) {}

// The observers are registered under this raw pointer, so they must be removed before it becomes
// invalid. A screen whose view never loaded registered none and skips the call.
ZodOze_payDetali::~ZodOze_payDetali() {
    if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string ZodOze_payDetali::isActivityType() const { return isActivityType_; }

// The order matters: the picture, the name label and the amount field must exist before the
// scanned text is read, because a six-field text writes into the field and resetUI() uses the
// label and picture without checking them.
void ZodOze_payDetali::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("云支付");
    auto me = sharedAs<ZodOze_payDetali>();
    std::weak_ptr<ZodOze_payDetali> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    auto& center = platform::NotificationCenter::defaultCenter();
    // Covers the keyboard observers too, which keyViewshow() adds further down under the same key.
    observing_ = true;
    center.addObserver(this, std::string(WebModlesVC::kWeChatPayNotification),
                       [weak](const platform::Notification& notification) {
                           if (auto screen = weak.lock()) screen->wxpayFinish(notification);
                       });

    isActivityType_ = "0";
    const auto width = ui::Screen::main().bounds().width();
    // A 100 by 100 picture with a corner radius of 50, clipped to its bounds, shows as a circle
    // centred across the screen.
    shopImage_ = std::make_shared<ui::ImageView>(ui::Rect(width / 2 - 50, 40, 100, 100));
    shopImage_->layer().setCornerRadius(50);
    shopImage_->setClipsToBounds(true);
    shopName_ = WalletStyle::label(ui::Rect(width / 2 - 50, 150, 100, 30), "", 16, WalletStyle::kMainText);
    shopName_->setTextAlignment(ui::TextAlignment::Center);
    type_ = 1;
    keyViewshow();
    // Works on the text stored earlier through setScanResoult(), which by itself only keeps the
    // string; it therefore has to be set before the view loads.
    setScranResoult(scanResoult_);
    // Needed for an unreadable text, where setScranResoult() returns before its own reset. After a
    // readable one it repeats the same state, and a fixed amount survives it.
    resetUI();
}

void ZodOze_payDetali::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // A fixed amount has switched the field's interaction off, so the keyboard is not raised for
    // it.
    if (textfield_ && textfield_->isUserInteractionEnabled()) textfield_->becomeFirstResponder();
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

// Reads the text and starts the activity check. "M1,S1,C1,2" gives activity type "2" and leaves
// the amount to be typed; "M1,S1,C1,2,10,x" also puts 10 into the field and locks it. With three
// or five fields code_ becomes empty, no request is sent, and payMent() will refuse for want of a
// merchant.
void ZodOze_payDetali::setScranResoult(const std::string& text) {
    code_ = MerchantReplies::readMerchantCode(text);
    if (!code_) {
        alert("错误", "不能识别的商户");
        return;
    }
    resoultDateList_ = code_->fields;
    isActivityType_ = code_->activityType();
    if (auto amount = code_->fixedAmount(); amount && textfield_) {
        textfield_->setText(*amount);
        textfield_->setUserInteractionEnabled(false);
    }
    send(kActivityPath, platform::Value::object({{"userToken", WalletRequest::userToken()}, {"type", isActivityType_}}),
         kActivityAction);
    // Back to the state without a shop until the activity check has allowed the lookup.
    type_ = 1;
    resetUI();
}

// State 1 takes the shop's picture and name off the screen and clears a typed amount. Otherwise
// both are put on the screen and the amount is left alone, so what the user typed while the check
// was running is kept.
void ZodOze_payDetali::resetUI() {
    if (type_ == 1) {
        shopName_->removeFromSuperview();
        shopImage_->removeFromSuperview();
        // A fixed amount stays: it is the code's.
        if (textfield_ && !(code_ && code_->fixedAmount())) textfield_->setText("");
    } else {
        view()->addSubview(shopImage_);
        view()->addSubview(shopName_);
    }
}

// Builds the amount bar at the foot of the screen and ties it to the keyboard. The field and
// button lie inside the bar and so move with it.
void ZodOze_payDetali::keyViewshow() {
    const auto screen = ui::Screen::main().bounds().size;
    keyView_ = std::make_shared<ui::View>(ui::Rect(0, screen.height - 64 - kBarHeight, screen.width, kBarHeight));
    keyView_->setBackgroundColor(kBarColour);
    view()->addSubview(keyView_);

    textfield_ = std::make_shared<ui::TextField>(ui::Rect(10, 10, screen.width - 100, 40));
    textfield_->setBackgroundColor(ui::Color::white());
    textfield_->setKeyboardType(ui::KeyboardType::DecimalPad);
    keyView_->addSubview(textfield_);

    auto me = sharedAs<ZodOze_payDetali>();
    std::weak_ptr<ZodOze_payDetali> weak = me;
    button_ = std::make_shared<ui::Button>(ui::Rect(screen.width - 75, 10, 70, 40));
    button_->setBackgroundColor(ui::Color::white());
    button_->layer().setCornerRadius(8);
    button_->setClipsToBounds(true);
    button_->setTitle("付款", ui::ControlState::Normal);
    button_->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
    button_->setTitleColor(kBarColour, ui::ControlState::Highlighted);
    button_->setBackgroundImage(UIImageEx::imageFromColor(kBarColour), ui::ControlState::Highlighted);
    button_->setShowsTouchWhenHighlighted(true);
    // Held weakly because the screen owns the button; a strong capture would make the two keep
    // each other alive.
    button_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->payMent();
    }, ui::ControlEvents::TouchUpInside);
    keyView_->addSubview(button_);

    auto& center = platform::NotificationCenter::defaultCenter();
    // A notification without a readable frame leaves the bar where it is.
    center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        auto frame = ui::Keyboard::frameFromUserInfo(n.userInfo);
        if (auto screen = weak.lock(); screen && frame) screen->keyboardChange(frame->height());
    });
    // Height 0 brings the bar back to the place where it was built.
    center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->keyboardChange(0);
    });
}

// The position is worked out anew from the screen's height, never added to the last one, so
// repeated notifications do not add up. On a screen 667 high a keyboard of 216 puts the bar at 667
// - 216 - 64 - 60 = 327, and height 0 puts it at 543.
void ZodOze_payDetali::keyboardChange(ui::Float keyboardHeight) {
    if (!keyView_) return;
    auto frame = keyView_->frame();
    frame.origin.y = ui::Screen::main().bounds().height() - keyboardHeight - 64 - kBarHeight;
    keyView_->setFrame(frame);
}

// Shows the activity indicator that finishLoadData() takes away. The action number comes back with
// the answer and must be one its switch knows, or the answer is dropped.
void ZodOze_payDetali::send(const char* path, platform::Value members, int action) {
    WalletStyle::showActivity(view());
    WalletRequest::send(WalletRequest::address(path), members, sharedAs<ZodOze_payDetali>(), action);
}

void ZodOze_payDetali::toast(const std::string& text) { ui::Toast::show(text, view()); }

// The member holds the latest alert; a new one takes its place.
void ZodOze_payDetali::alert(const std::string& title, const std::string& message) {
    mAlert_ = ui::AlertView::create(title, message, {}, std::string("OK"));
    mAlert_->show();
}

// Checks run from the cheapest to the one that depends on the server: amount, signed-in account,
// then merchant. Each failure shows its own toast and sends nothing.
void ZodOze_payDetali::payMent() {
    // The field is missing until the view has loaded; the empty text then fails the amount check.
    const std::string amount = textfield_ ? textfield_->text() : "";
    if (!MerchantReplies::validAmount(amount)) {
        ui::Toast::show(kBadAmount, view(), 0.3, ui::ToastPosition::Center);
        return;
    }
    const auto user = UserUtils::userInfo();
    if (user.useraccount.value_or("").empty()) {
        toast(kSignedOut);
        return;
    }
    // No order for a merchant not yet confirmed by the lookup.
    if (!code_ || mAcceptBizNo1_.empty() || mAcceptBizNo2_.empty()) {
        toast(kNoShop);
        return;
    }
    // The amount goes out twice, as txAmt and as discAmt, so this order carries no discount.
    // Entering 12.5 sends "12.5" in both. The merchant numbers are those the lookup returned, not
    // those in the scanned text.
    send(kOrderPath,
         platform::Value::object({{"userToken", WalletRequest::userToken()},
                                  {"outOrderId", ""},
                                  {"acceptBizNo", mAcceptBizNo1_},
                                  {"subBizNo", mAcceptBizNo2_},
                                  {"cashierId", code_->cashierId()},
                                  {"channelType", "1"},
                                  {"busCode", "A003"},
                                  {"prdNo", ""},
                                  {"prdName", shopDic_["store_name"].stringValue()},
                                  {"prdDesc", ""},
                                  {"ccy", "CNY"},
                                  {"txAmt", amount},
                                  {"discAmt", amount},
                                  {"orderType", "11"},
                                  {"actType", isActivityType_}}),
         kOrderAction);
}

void ZodOze_payDetali::finishLoadData(std::optional<std::string> data, int action) {
    // Must come before the handlers: activityReply() may send the lookup, which shows the
    // indicator again, and hiding it afterwards would remove it while that request is running.
    WalletStyle::hideActivity(view());
    switch (action) {
    case kActivityAction: activityReply(data); break;
    case kStoresAction: storesReply(data); break;
    case kOrderAction: orderReply(data); break;
    default: break;
    }
}

// Sorts the answer in a fixed order: no data is a network toast, a refusal shows the server's
// message, and a success without a readable mark is again a network toast. After that the mark
// alone decides.
void ZodOze_payDetali::activityReply(const std::optional<std::string>& data) {
    if (!data) return toast(kNoNetwork);
    const auto reply = WalletReply::read(data);
    if (reply.refused()) return toast(reply.message);
    const auto mark = reply.succeeded() ? MerchantReplies::readActivityMark(reply.answer) : std::nullopt;
    if (!mark) return toast(kNoNetwork);
    // "-1" is the one mark that leads on to the lookup. "0" means an order already exists and the
    // user is sent to the bills; other marks report that the activity was already taken part in.
    if (*mark == "-1") {
        // Both numbers travel in one member joined by a comma, for example "M1,S1".
        send(kStoresPath, platform::Value::object({{"acceptBizNo", code_->merchantNo() + "," + code_->shopNo()}}),
             kStoresAction);
        // The picture and label go on the screen now, ahead of the answer; storesReply() fills
        // them in.
        type_ = 2;
        resetUI();
    } else if (*mark == "0") {
        alert("提示", "该活动已经创建订单，请在账单付款中完成支付");
    } else {
        alert("提示", "已经参加该活动");
    }
}

void ZodOze_payDetali::storesReply(const std::optional<std::string>& data) {
    if (!data) return toast(kNoNetwork);
    const auto reply = WalletReply::read(data);
    if (reply.refused()) return toast(reply.message);
    if (!reply.succeeded()) return toast(kNoNetwork);
    // Fewer than two records name no shop.
    const auto stores = MerchantReplies::readStores(reply.answer);
    if (!stores) return toast(kNoShop);
    // readStores() has proved that there are two objects, so element 1 exists. The whole record is
    // kept because its store_name is needed later as the order's product name and the cashier's
    // display text.
    shopDic_ = reply.answer[1];
    shopName_->setText(stores->shop.storeName);
    shopImage_->setImageWithURL(stores->shop.storeLogo, ui::Image::named("loading"));
    // Name and logo are shown before the numbers are checked, so a shop can be visible although it
    // cannot be paid yet: payMent() refuses while either number is empty.
    if (stores->merchant.storeNo.empty()) return toast("self.mAcceptBizNo1");
    mAcceptBizNo1_ = stores->merchant.storeNo;
    if (stores->shop.storeNo.empty()) return toast("self.mAcceptBizNo2");
    mAcceptBizNo2_ = stores->shop.storeNo;
}

// Stores the order's values, then starts the cashier if none of the required ones is missing.
void ZodOze_payDetali::orderReply(const std::optional<std::string>& data) {
    if (!data) return toast(kNoNetwork);
    const auto reply = WalletReply::read(data);
    if (reply.refused()) return toast(reply.message);
    const auto order = reply.succeeded() ? MerchantReplies::readReceiptOrder(reply.answer) : std::nullopt;
    if (!order) return toast(kNoNetwork);
    // Kept in members because getPaymentData() reads them from there. ordNo_ takes the answer's
    // reqJrnNo.
    merOrderId_ = order->merOrderId;
    txAmt_ = order->txAmt;
    acceptBizNo_ = order->acceptBizNo;
    ordNo_ = order->reqJrnNo;
    // Stops an incomplete order before the gateway sees it; the toast shows the name of the first
    // missing value.
    if (order->missing) return toast(*order->missing);
    std::weak_ptr<ZodOze_payDetali> weak = sharedAs<ZodOze_payDetali>();
    // The cashier starts in a later turn of the main loop, after this handler has returned. The
    // two values are copied because the order is a local, and if the screen has gone by then
    // nothing starts.
    platform::RunLoop::main().post([weak, rptUuid = order->rptUuid, userInfos = order->userInfos] {
        if (auto screen = weak.lock()) screen->startCashier(rptUuid, userInfos);
    });
}

// Call it after orderReply() has stored an order: the order number, amount, merchant number and
// journal number come from members, and just rptUuid and userInfos from the arguments.
platform::Value ZodOze_payDetali::getPaymentData(const std::string& rptUuid, const std::string& /*token*/,
                                                 const platform::Value& userInfos) const {
    return platform::Value::object({{"rptUuid", rptUuid},
                                    {"userTokenNo", ""},
                                    {"reqJrnNo", ordNo_},
                                    {"version", "1.0.0.20150627_alpha"},
                                    {"acceptBizNo", acceptBizNo_},
                                    {"custId", "ios_test_custId"},
                                    {"custName", "ios_test_custName"},
                                    {"merOrderId", merOrderId_},
                                    {"txAmt", txAmt_},
                                    {"ccy", "CNY"},
                                    {"prdCode", ""},
                                    {"prdName", "商品名称"},
                                    {"prdDesc", "商品描述"},
                                    {"prdPrice", ""},
                                    {"prdCount", ""},
                                    {"remark", ""},
                                    {"userInfos", userInfos}});
}

void ZodOze_payDetali::startCashier(const std::string& rptUuid, const platform::Value& userInfos) {
    auto param = getPaymentData(rptUuid, "", userInfos);
    // Added on top of getPaymentData()'s members: the shop's name from the lookup.
    param.set("display", shopDic_["store_name"].stringValue());
    std::weak_ptr<ZodOze_payDetali> weak = sharedAs<ZodOze_payDetali>();
    RuvoPayment::doPayment(sharedAs<ZodOze_payDetali>(),
                           platform::Settings::shared().string(WebModlesVC::kWeChatAppIdSetting), param,
                           [weak](const std::string& /*message*/, int code) {
                               if (auto screen = weak.lock()) screen->gatewayResult(code);
                           });
}

// Returns to the wallet's main screen if it is on the stack, then opens the result page. Without
// such a screen nothing is popped, but the page still opens.
void ZodOze_payDetali::gatewayResult(int code) {
    if (auto navigation = navigationController()) {
        for (const auto& screen : navigation->viewControllers()) {
            if (std::dynamic_pointer_cast<ZodOze_mainVC>(screen)) {
                navigation->setNavigationBarHidden(false, true);
                navigation->popToViewController(screen, true);
                // The pop changes the stack being walked, so the loop has to end here.
                break;
            }
        }
    }
    // The page opens even when this screen has gone with the pop.
    auto keep = sharedAs<ZodOze_payDetali>();
    platform::RunLoop::main().postAfter(kResultDelay, [keep, code] {
        // Code 1 is success; any other code opens the failure page.
        code == 1 ? keep->chongzhiOK() : keep->chongzhiFailed();
    });
}

// Handles the outcome of a WeChat payment, which is broadcast to each living screen that observes
// it.
void ZodOze_payDetali::wxpayFinish(const platform::Notification& notification) {
    // Only the WeChat payment this screen's own cashier started.
    if (!RuvoPayment::isOwnWeChatPayment(*this)) return;
    auto shown = UIManager::sharedInstance()->getCurShowingViewController();
    // The showing controller can be the navigation controller itself or a screen inside one; both
    // lead to the same stack.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown);
    if (!navigation && shown) navigation = shown->navigationController();
    if (navigation) navigation->popViewController(true);
    // Paid means the text "0" exactly. A missing object or one of another type counts as failed.
    const bool paid = notification.object.isString() && notification.object.stringValue() == "0";
    // A strong hold, unlike the observers' weak ones: the pop may have removed this screen, and
    // the result page must still open.
    auto keep = sharedAs<ZodOze_payDetali>();
    platform::RunLoop::main().postAfter(kResultDelay, [keep, paid] {
        paid ? keep->chongzhiOK2() : keep->chongzhiFailed2();
    });
}

// Finds the stack from what is showing at the moment of the call, not from this screen, which may
// already have been popped. With nothing showing, or no navigation controller around it, no page
// opens.
void ZodOze_payDetali::openResult(bool success, bool belowTop) {
    auto shown = UIManager::sharedInstance()->getCurShowingViewController();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown);
    std::shared_ptr<ui::ViewController> target = navigation ? navigation->topViewController() : shown;
    if (!navigation && target) navigation = target->navigationController();
    if (!navigation || !target) return;
    if (belowTop) {
        const auto& stack = navigation->viewControllers();
        // With the stack A, B, C this picks B. A stack of one keeps its top screen as the target.
        if (stack.size() >= 2) target = stack[stack.size() - 2];
    }
    // The page gets the target weakly, so it does not keep that screen alive. If no page can be
    // made, the stack stays as it is.
    auto page = ScreenOpeners::make(ScreenOpeners::shared().walletResultPage, "ZodOze_CompleteVC", success,
                                    std::string("支付成功"), std::weak_ptr<ui::ViewController>(target));
    if (page) navigation->pushViewController(page, true);
}
