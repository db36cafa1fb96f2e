/*
 * Runs the wallet's front page as a hub: it lays out a banner and a row of tiles, and a tap on a
 * tile calls a member function that pushes another screen. The shared YPUserInfo is loaded through
 * loadPayInfo, and its callbacks come back here to hide the indicator, offer a new login or put up
 * the alert that leaves the page. A scan makes a round trip, since pressAction hands this screen
 * to the scanner as a weak delegate and YPQRCodeFinishWithViewController receives the code.
 */
#include "app/wallet/home/zod_oze_main_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/ui_image_view_custom.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/cloud_pay_texts.h"
#include "app/wallet/home/zodoze_account_vc.h"
#include "app/wallet/pay/merchant_replies.h"
#include "app/wallet/verification_order.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_style.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

namespace {

struct Tile {
    const char* picture;
    const char* caption;
    void (ZodOze_mainVC::*action)();
};
// Holds one entry for each element of tiles_, from left to right. viewDidLoad loops over
// tiles_.size() and indexes this table with the same i, so both must keep the same length.
constexpr Tile kTiles[] = {
    {"saoyisao", "扫一扫", &ZodOze_mainVC::pressAction},
    {"ma", "付款码", &ZodOze_mainVC::payDetaliAction},
    {"message", "我的财富", &ZodOze_mainVC::userDetaliAction},
    {"YPjiaofei", "缴  费", &ZodOze_mainVC::jiaofeiClick},
};

}  // namespace

void ZodOze_mainVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    isActivity_ = false;
    isActivityType_ = "0";
    auto me = sharedAs<ZodOze_mainVC>();
    std::weak_ptr<ZodOze_mainVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
    setTitle(yunTitle_);

    const ui::Float width = ui::Screen::main().bounds().width();
    banner_ = std::make_shared<ui::ImageView>(ui::Image::named("banner"));
    // The banner fills the screen width and keeps the picture's proportions: a 640 by 320 picture
    // on a 320 wide screen becomes 160 high. A missing picture gives height 0, and the width test
    // keeps a zero-width picture from causing a division by zero.
    const ui::Size picture = banner_->image() ? banner_->image()->size() : ui::Size{width, 0};
    const ui::Float bannerHeight = picture.width > 0 ? width * picture.height / picture.width : 0;
    banner_->setFrame(ui::Rect(0, -44, width, bannerHeight));
    view()->addSubview(banner_);

    // The width left over by four tiles is split into five equal gaps before, between and after
    // them. At width 376 the gap is (376 - 256) / 5 = 24, so the tiles start at 24, 112, 200 and
    // 288, and the last one ends 24 before the edge.
    const ui::Float gap = (width - 4 * kTileWidth) / 5;
    const ui::Float y = banner_->frame().maxY() + kTilesBelowBanner;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const auto& entry = kTiles[i];
        auto tile = std::make_shared<UIImageViewCustom>(
            ui::Rect(gap * static_cast<ui::Float>(i + 1) + kTileWidth * static_cast<ui::Float>(i), y, kTileWidth,
                     kTileHeight));
        tile->imageView()->setImage(ui::Image::named(entry.picture));
        tile->titleLable()->setText(entry.caption);
        tile->titleLable()->setFont(ui::Font::systemFont(16));
        tile->titleLable()->setTextColor(ui::Color::rgb(69, 69, 69));
        tile->setUserInteractionEnabled(true);
        const auto action = entry.action;
        // The handler holds the screen weakly, so a tap that arrives after the screen has gone
        // does nothing.
        tile->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak, action](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) ((*screen).*action)();
        }));
        view()->addSubview(tile);
        tiles_[i] = tile;
    }

    if (YPUserInfo::sharedYPUser()->accBalList().empty()) loadPayInfo();
}

void ZodOze_mainVC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    ui::Application::shared().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
    // Must follow the base call, which sets a bar look of its own that this one replaces.
    styleBar();
}

void ZodOze_mainVC::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    // Zodoze_AccountVC skips the base step when it appears and keeps the bar as it finds it, so it
    // depends on the look set here.
    styleBar();
}

void ZodOze_mainVC::styleBar() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->navigationBar()->setBackgroundImage(ui::Image::named("qnmBar.png"), ui::BarMetrics::Default);
    navigation->navigationBar()->setShadowImage(ui::Image::named("non.png"));
}

void ZodOze_mainVC::push(const std::shared_ptr<ui::ViewController>& screen, bool animated) {
    // Both tests matter: the page may stand outside a navigation stack, and an opener may yield no
    // screen.
    if (auto navigation = navigationController(); navigation && screen) navigation->pushViewController(screen, animated);
}

void ZodOze_mainVC::pressAction() {
    push(ScreenOpeners::make(ScreenOpeners::shared().walletScanner, "ZodOze_BarScanerVC", std::string("扫一扫"),
                             std::weak_ptr<YPQRCodeDelegate>(sharedAs<ZodOze_mainVC>())));
}

void ZodOze_mainVC::payDetaliAction() {
    push(ScreenOpeners::make(ScreenOpeners::shared().walletPayCode, "ZodOze_QRCodeVC"));
}

void ZodOze_mainVC::userDetaliAction() {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    push(std::make_shared<Zodoze_AccountVC>());
}

void ZodOze_mainVC::jiaofeiClick() {
    push(ScreenOpeners::make(ScreenOpeners::shared().utilityFees, "ZodOze_JiaofeiVC"));
}

void ZodOze_mainVC::loadPayInfo() {
    WalletStyle::showActivity(view());
    auto user = YPUserInfo::sharedYPUser();
    // The delegate goes in before the load starts so that the callbacks reach this page.
    // Zodoze_AccountVC registers itself on the same shared user, so each load has to set it anew.
    user->setDelegate(std::static_pointer_cast<YPUserInfoDelegate>(sharedAs<ZodOze_mainVC>()));
    user->YPLoadUserInfo();
}

void ZodOze_mainVC::hideToast() { WalletStyle::hideActivity(view()); }

void ZodOze_mainVC::doActivityWithString(const std::string& type) {
    WalletStyle::showActivity(view());
    WalletRequest::send(WalletRequest::address(kActivityPath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()}, {"type", type}}),
                        sharedAs<ZodOze_mainVC>(), kActivityAction);
}

void ZodOze_mainVC::finishLoadData(std::optional<std::string> /*data*/, int action) {
    // Matches the tag that doActivityWithString passed to send, so a reply with another tag leaves
    // the indicator alone.
    if (action == kActivityAction) hideToast();
}

void ZodOze_mainVC::YPQRCodeFinishWithViewController(const std::shared_ptr<ui::ViewController>& scanner,
                                                     const std::string& code) {
    if (scanner) {
        if (auto navigation = scanner->navigationController()) {
            // Pops only while the scanner is on top, since otherwise the pop would remove some
            // other screen.
            if (navigation->topViewController() == scanner) navigation->popViewController(false);
        }
    }
    if (!MerchantReplies::readMerchantCode(code)) {
        ui::Toast::show(kUnknownCode, view());
        return;
    }
    // After the scanner has gone: the next turn of the main loop.
    std::weak_ptr<ZodOze_mainVC> weak = sharedAs<ZodOze_mainVC>();
    platform::RunLoop::main().post([weak, code] {
        if (auto screen = weak.lock())
            screen->push(ScreenOpeners::make(ScreenOpeners::shared().merchantPayment, "ZodOze_payDetali", code));
    });
}

void ZodOze_mainVC::YPUserInfoFinishRequestUserInfo() { hideToast(); }

void ZodOze_mainVC::YPUserInfoFailedRequestUserInfo() {
    hideToast();
    // Kept in alertView_ so that alertViewClickedButtonAtIndex can recognise this alert by its
    // address and leave the page.
    alertView_ = ui::AlertView::create(std::string(kUnreachable), std::nullopt,
                                       std::weak_ptr<ui::AlertViewDelegate>(sharedAs<ZodOze_mainVC>()),
                                       std::string("确定"));
    alertView_->show();
}

void ZodOze_mainVC::YPUserInfoFailedRequestUserInfoWithStr(const std::string& message) {
    hideToast();
    // Only a message containing this text brings up the login alert; any other message just hides
    // the indicator.
    if (message.find("令牌失效") != std::string::npos) YPUserInfo::sharedYPUser()->reLoginAlert()->show();
}

void ZodOze_mainVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, int /*buttonIndex*/) {
    if (&alert == alertView_.get()) back();
}

void ZodOze_mainVC::enterAdd() {
    YPOrder_ = VerificationOrder::start(view(), std::static_pointer_cast<YPOrderDelegate>(sharedAs<ZodOze_mainVC>()),
                                        "2.00");
}

void ZodOze_mainVC::YPOrderCreateByBindingFailed() { VerificationOrder::failed(view()); }

void ZodOze_mainVC::YPOrderCreateByBindingFinish() {
    WalletStyle::hideActivity(view());
    std::weak_ptr<ZodOze_mainVC> weak = sharedAs<ZodOze_mainVC>();
    CloudPayTexts::open(sharedAs<ZodOze_mainVC>(),
                        CloudPayTexts::orderText(*YPOrder_, YPOrder_->orderAmount.value_or("")), "",
                        [weak](const std::string&, int) {
                            // Calls loadPayInfo directly, so the user is fetched again even when
                            // balance records are held, unlike the load in viewDidLoad.
                            if (auto page = weak.lock()) page->loadPayInfo();
                        });
}
