#include "app/shell/ui_manager.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <utility>

#include "app/common/user_utils.h"
#include "app/shell/kq_main_guide_view_controller.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/kq_new_features.h"
#include "app/shell/push_content.h"
#include "app/wallet/wallet_money.h"
#include "platform/bundle/localization.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/push/push_service.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kWeChatAppIdSetting = "wechatAppId";
constexpr const char* kBikeContentType = "msg_type_9";
constexpr const char* kPaymentContentType = "msg_type_10";
constexpr const char* kPaidResult = "支付成功";
constexpr int kCashierFailedStatus = 6001;
constexpr double kResultPageDelay = 0.5;

// How far past its place a view entering from the side swings before it
// settles.
constexpr ui::Float kSpringDamping = 0.7;
constexpr ui::Float kSpringVelocity = 0.5;

std::mutex gSharedMutex;
std::shared_ptr<UIManager> gShared;

std::shared_ptr<ui::Window> firstWindow() {
    auto windows = ui::Application::shared().windows();
    return windows.empty() ? nullptr : windows.front();
}

// The gateway's user parameter for a stored card, keys in the gateway's order.
std::string userParam(const PushPaymentCard& card) {
    platform::Value::Object members{
        {"cardNo", card.cardNo},     {"certNo", card.certNo},     {"bankName", card.bankName},
        {"cardType", card.cardType}, {"custName", card.custName}, {"cardName", card.bankName},
        {"mobileNo", card.mobileNo},
    };
    return platform::Value(std::move(members)).toJSON();
}

}  // namespace

// --- Instance ---

std::shared_ptr<UIManager> UIManager::sharedInstance() {
    std::lock_guard lock(gSharedMutex);
    if (!gShared) {
        gShared = std::shared_ptr<UIManager>(new UIManager());
        gShared->observePush();
    }
    return gShared;
}

void UIManager::resetShared() {
    std::shared_ptr<UIManager> old;
    {
        std::lock_guard lock(gSharedMutex);
        old = std::move(gShared);
    }
}

UIManager::~UIManager() {
    if (pushObserver_ != 0) platform::NotificationCenter::defaultCenter().removeObserver(pushObserver_);
}

void UIManager::observePush() {
    std::weak_ptr<UIManager> weak = shared_from_this();
    pushObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::kPushCustomMessageNotification, [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) self->networkDidReceiveMessage(notification);
        });
}

// --- Switches ---

void UIManager::showMainPage(bool /*animated*/) {
    mainSlideVC_ = std::make_shared<KQ_MainSlideViewController>();
    mainSlideNavi_ = std::make_shared<ui::NavigationController>(mainSlideVC_);
    beginSwitch(mainSlideNavi_, Entrance::FromRight, kMainSwitchDuration, &UIManager::animationDidStopGoToMain);
}

void UIManager::showLoginPage(bool /*animated*/) {
    mainGuideNavigationController_ =
        std::make_shared<ui::NavigationController>(std::make_shared<KQ_MainGuideViewController>());
    beginSwitch(mainGuideNavigationController_, Entrance::FromLeft, kLoginSwitchDuration,
                &UIManager::animationDidStopGoToLogin);
}

void UIManager::showNewFeatures() {
    if (!newFeatures_) {
        newFeatures_ = std::make_shared<KQ_NewFeatures>();
        newFeatures_->view()->setBackgroundColor(ui::Color::black());
    }
    beginSwitch(newFeatures_, Entrance::FallIn, kNewFeaturesSwitchDuration, &UIManager::animationDidStopGoToNEW);
}

void UIManager::beginSwitch(const std::shared_ptr<ui::ViewController>& root, Entrance entrance, double duration,
                            void (UIManager::*atEnd)(const std::shared_ptr<ui::ViewController>&)) {
    const auto generation = ++switchGeneration_;
    auto window = firstWindow();
    if (!window) {
        platform::logWarning("UIManager: no window to show the new root on");
        return;
    }
    window->setRootViewController(root);
    auto view = root->view();
    view->setUserInteractionEnabled(false);
    switchingView_ = view;

    const auto bounds = window->bounds();
    const ui::Point home{bounds.size.width / 2, bounds.size.height / 2};
    std::weak_ptr<UIManager> weak = weak_from_this();
    std::weak_ptr<ui::ViewController> weakRoot = root;
    auto completion = [weak, weakRoot, generation, atEnd](bool) {
        auto self = weak.lock();
        auto root = weakRoot.lock();
        if (!self || !root) return;
        if (generation != self->switchGeneration_) {
            // A later switch took over: leave its root and its view alone;
            // only a view it does not show gets its touches back.
            auto view = root->viewIfLoaded();
            if (view && view != self->switchingView_.lock()) view->setUserInteractionEnabled(true);
            return;
        }
        (self.get()->*atEnd)(root);
    };

    switch (entrance) {
        case Entrance::FromRight:
        case Entrance::FromLeft: {
            const auto offset = bounds.size.width;
            view->setCenter({entrance == Entrance::FromRight ? home.x + offset : home.x - offset, home.y});
            view->setAlpha(0);
            ui::View::animate(duration, 0, kSpringDamping, kSpringVelocity, ui::AnimationOptions::CurveEaseOut,
                              [view, home] {
                                  view->setCenter(home);
                                  view->setAlpha(1);
                              },
                              completion);
            break;
        }
        case Entrance::FallIn:
            view->setCenter({home.x, home.y - bounds.size.height});
            ui::View::animate(duration, 0, ui::AnimationOptions::CurveEaseIn, [view, home] { view->setCenter(home); },
                              completion);
            break;
    }
}

// Every switch ends alike: touches back on, the new root set once more.
void UIManager::settleRoot(const std::shared_ptr<ui::ViewController>& root) {
    root->view()->setUserInteractionEnabled(true);
    if (auto window = firstWindow()) window->setRootViewController(root);
}

void UIManager::animationDidStopGoToMain(const std::shared_ptr<ui::ViewController>& root) {
    settleRoot(root);
    if (!hooks_.walletUserLoaded || !hooks_.loadWalletUser) {
        platform::logInfo("UIManager: no wallet user to load");
        return;
    }
    if (!hooks_.walletUserLoaded()) hooks_.loadWalletUser();
}

void UIManager::animationDidStopGoToLogin(const std::shared_ptr<ui::ViewController>& root) {
    root->setHidesBottomBarWhenPushed(true);
    settleRoot(root);
}

void UIManager::animationDidStopGoToNEW(const std::shared_ptr<ui::ViewController>& root) {
    root->setHidesBottomBarWhenPushed(true);
    settleRoot(root);
}

// --- Queries ---

std::shared_ptr<ui::ViewController> UIManager::getCurShowingViewController() const {
    auto& app = ui::Application::shared();
    auto window = app.keyWindow();
    if (!window || window->windowLevel() != ui::kWindowLevelNormal) {
        for (const auto& candidate : app.windows()) {
            if (candidate->windowLevel() == ui::kWindowLevelNormal) {
                window = candidate;
                break;
            }
        }
    }
    if (!window) return nullptr;
    const auto& subviews = window->subviews();
    if (!subviews.empty()) {
        if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(subviews.front()->nextResponder()))
            return controller;
    }
    return window->rootViewController();
}

bool UIManager::checkLogin() {
    auto user = UserUtils::userInfo();
    if (user.userid && !user.userid->empty()) return false;
    showLoginPage(true);
    return true;
}

void UIManager::showMain() {
    // The tab-bar frame's switch: its slot is never filled, so there is
    // nothing to show.
}

std::shared_ptr<ui::ViewController> UIManager::topScreen() const {
    auto top = getCurShowingViewController();
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(top)) {
        const auto& stack = navigation->viewControllers();
        if (!stack.empty()) return stack.back();
    }
    return top;
}

void UIManager::pushOnTopScreen(const std::shared_ptr<ui::ViewController>& screen, const char* what) {
    if (!screen) {
        platform::logWarning(std::string("UIManager: no ") + what + " screen to show");
        return;
    }
    auto top = topScreen();
    auto navigation = top ? top->navigationController() : nullptr;
    if (!navigation) {
        platform::logInfo(std::string("UIManager: the top screen has no navigation controller for the ") + what +
                          " screen");
        return;
    }
    navigation->pushViewController(screen, true);
}

// --- Push router ---

void UIManager::networkDidReceiveMessage(const platform::Notification& notification) {
    const auto& userInfo = notification.userInfo;
    const auto& content = userInfo["content"];
    platform::logInfo("tuisong=" + content.description());
    const auto type = userInfo["content_type"].stringValue();
    if (type == kBikeContentType) {
        receiveBikeNotificationWithString(content.stringValue());
    } else if (type == kPaymentContentType) {
        receiveZodOzeNotificationWithString(content.stringValue());
    }
}

void UIManager::receiveBikeNotificationWithString(const std::string& content) {
    if (!hooks_.bikeFinishScreen) {
        platform::logInfo("UIManager: no rental result page installed");
        return;
    }
    pushOnTopScreen(hooks_.bikeFinishScreen(content), "rental result");
}

void UIManager::receiveZodOzeNotificationWithString(const std::string& content) {
    if (hooks_.setReturnScreen) hooks_.setReturnScreen(topScreen());
    if (!hooks_.decipher) {
        platform::logInfo("UIManager: no wallet envelope installed; payment request ignored");
        return;
    }
    auto plain = hooks_.decipher(content);
    if (!plain) {
        platform::logWarning("UIManager: payment request cannot be deciphered; ignored");
        return;
    }
    auto request = PushContent::paymentRequest(*plain);
    if (!request) {
        platform::logWarning("UIManager: payment request is not a JSON object; ignored");
        return;
    }
    const auto cardNum = (*request)["cardNum"].stringValue();
    if (cardNum == "00") {
        payFromBalance(*request);
    } else {
        payInGateway(*request, cardNum);
    }
}

void UIManager::payFromBalance(const platform::Value& request) {
    if (!hooks_.wallet) {
        platform::logInfo("UIManager: no wallet user installed; payment request ignored");
        return;
    }
    const auto wallet = hooks_.wallet();
    if (!wallet.firstBalance) {
        platform::logWarning("UIManager: the wallet user has no balance; payment request ignored");
        return;
    }
    // Amounts compare in whole cents, never as floating point.
    const auto amount = WalletMoney::cents(request["txAmt"]);
    const auto balance = WalletMoney::centsFromText(*wallet.firstBalance);
    if (!amount || !balance) {
        platform::logWarning("UIManager: payment amount or balance is not a number; payment request ignored");
        return;
    }
    if (*amount > *balance) {
        ui::AlertView::create(platform::localizedString("余额不足"), std::nullopt, {},
                              platform::localizedString("确定"))
            ->show();
        return;
    }
    std::shared_ptr<ui::ViewController> screen;
    if (wallet.type == "1") {
        if (!hooks_.payValidateScreen) {
            platform::logInfo("UIManager: no balance payment screen installed");
            return;
        }
        screen = hooks_.payValidateScreen(request);
    } else {
        if (!hooks_.setPasswordScreen) {
            platform::logInfo("UIManager: no payment password screen installed");
            return;
        }
        screen = hooks_.setPasswordScreen(4, request);
    }
    pushOnTopScreen(screen, "balance payment");
}

void UIManager::payInGateway(const platform::Value& request, const std::string& cardNum) {
    if (!hooks_.cloudPay) {
        platform::logInfo("UIManager: no payment gateway installed; payment request ignored");
        return;
    }
    auto order = PushContent::orderParam(request);
    if (!order) return;

    std::string user;
    if (cardNum != "99") {
        auto index = PushContent::cardIndex(cardNum);
        if (!index) {
            platform::logWarning("UIManager: payment request with cardNum \"" + cardNum + "\"; ignored");
            return;
        }
        if (!hooks_.wallet) {
            platform::logInfo("UIManager: no wallet user installed; payment request ignored");
            return;
        }
        const auto wallet = hooks_.wallet();
        if (*index < 1 || *index > wallet.cards.size()) {
            platform::logWarning("UIManager: payment request for card " + cardNum + " of " +
                                 std::to_string(wallet.cards.size()) + "; ignored");
            return;
        }
        user = userParam(wallet.cards[*index - 1]);
    }

    std::weak_ptr<UIManager> weak = weak_from_this();
    PushRouteHooks::PayResult result = [weak, request](const std::string& text, int status) {
        platform::logInfo("completion block: " + text);
        platform::logInfo("PaymentError: " + std::to_string(status));
        auto self = weak.lock();
        if (!self) return;
        if (status == kCashierFailedStatus) {
            if (self->hooks_.closeOrder) {
                self->hooks_.closeOrder(request);
            } else {
                platform::logInfo("UIManager: no order closing installed");
            }
            return;
        }
        const bool paid = text == kPaidResult;
        platform::RunLoop::main().postAfter(kResultPageDelay, [weak, paid] {
            if (auto self = weak.lock()) paid ? self->chongzhiOK() : self->chongzhiFailed();
        });
    };
    hooks_.cloudPay(topScreen(), platform::Settings::shared().string(kWeChatAppIdSetting), *order, user,
                    std::move(result));
}

void UIManager::chongzhiOK() {
    if (!hooks_.completeScreen) {
        platform::logInfo("UIManager: no payment success page installed");
        return;
    }
    pushOnTopScreen(hooks_.completeScreen(topScreen(), kPaidResult), "payment success");
}

void UIManager::chongzhiFailed() {
    if (!hooks_.failedScreen) {
        platform::logInfo("UIManager: no payment failure page installed");
        return;
    }
    pushOnTopScreen(hooks_.failedScreen(topScreen()), "payment failure");
}
