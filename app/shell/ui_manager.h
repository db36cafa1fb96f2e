#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/notification_center.h"
#include "platform/value/value.h"

namespace ui {
class NavigationController;
class View;
class ViewController;
}  // namespace ui

class KQ_MainSlideViewController;
class KQ_NewFeatures;

// The wallet user's data that a pushed payment request is checked against:
// the spendable balance of the first e-account and the bound cards, as the
// wallet user holds them when the request arrives.
// Fields the wallet's record lacks are empty texts.
struct PushPaymentCard {
    std::string cardNo, certNo, bankName, cardType, custName, mobileNo;
};
struct PushPaymentWallet {
    std::optional<std::string> firstBalance;  // consAcBal of accBalList's first entry; none when the list is empty
    std::string type;                         // "1": a payment password is set
    std::vector<PushPaymentCard> cards;       // cardListArr, in order
};

// What the push router opens belongs to the wallet and life-services
// subsystems; they install these hooks at start-up. A hook left empty makes
// its route do nothing (logged).
struct PushRouteHooks {
    using Screen = std::shared_ptr<ui::ViewController>;
    using PayResult = std::function<void(const std::string& result, int status)>;

    // BikeFinishVC with setDataStr: content.
    std::function<Screen(const std::string& content)> bikeFinishScreen;
    // YPUserInfo's QRCodeVC <- the top screen.
    std::function<void(const Screen& top)> setReturnScreen;
    // YPEncrypto YPDecryptWithString: (none when it cannot be deciphered).
    std::function<std::optional<std::string>(const std::string& cipherText)> decipher;
    std::function<PushPaymentWallet()> wallet;
    // ZodOze_payValidateVC / ZodOze_setPasswordStep1VC (setType: 4), each
    // given the request with setDataDic:.
    std::function<Screen(const platform::Value& request)> payValidateScreen;
    std::function<Screen(int type, const platform::Value& request)> setPasswordScreen;
    // RuvoPayment toCloudPay:appURLScheme:OrderParam:UserParam:resultBlock:.
    std::function<void(const Screen& top, const std::string& scheme, const std::string& orderParam,
                       const std::string& userParam, PayResult result)>
        cloudPay;
    // YPOrder built from the request, then YPOrderClose.
    std::function<void(const platform::Value& request)> closeOrder;
    // ZodOze_CompleteVC (YPBackToVC, setIsPresent: NO, YPContent) and
    // ZodOze_FailedVC (YPBackToVC, setIsPresent: NO).
    std::function<Screen(const Screen& backTo, const std::string& content)> completeScreen;
    std::function<Screen(const Screen& backTo)> failedScreen;
    // YPUserInfo userInfoOK / YPLoadUserInfo, after a switch to the frame.
    std::function<bool()> walletUserLoaded;
    std::function<void()> loadWalletUser;
};

// The root switcher and push router: the only object that sets the window's
// root controller, and the receiver of the push service's custom messages.
// One per process; main thread only.
class UIManager : public std::enable_shared_from_this<UIManager> {
public:
    static constexpr double kMainSwitchDuration = 0.5;
    static constexpr double kLoginSwitchDuration = 0.6;
    static constexpr double kNewFeaturesSwitchDuration = 0.5;

    // Created at the first call; observes the push service's custom messages
    // from then on.
    static std::shared_ptr<UIManager> sharedInstance();
    // Drops the shared instance (tests start each case with a fresh one).
    static void resetShared();
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // --- Switches (the flag is not used) ---
    void showMainPage(bool animated = true);
    void showLoginPage(bool animated = true);
    void showNewFeatures();

    // The controller on top of the normal-level window.
    std::shared_ptr<ui::ViewController> getCurShowingViewController() const;
    std::shared_ptr<KQ_MainSlideViewController> getMainSlideVC() const { return mainSlideVC_; }
    // The tab-bar frame's slot, which nothing fills.
    std::shared_ptr<ui::ViewController> getMainTabbar() const { return mainBarVC_; }
    // False while a user is stored; otherwise switches to the entry page and
    // answers true.
    bool checkLogin();
    void showMain();

    std::shared_ptr<ui::NavigationController> mainGuideNavigationController() const { return mainGuideNavigationController_; }
    std::shared_ptr<ui::NavigationController> mainSlideNavi() const { return mainSlideNavi_; }
    std::shared_ptr<KQ_NewFeatures> newFeatures() const { return newFeatures_; }

    // --- Push router ---
    void networkDidReceiveMessage(const platform::Notification& notification);
    void receiveBikeNotificationWithString(const std::string& content);
    void receiveZodOzeNotificationWithString(const std::string& content);
    void chongzhiOK();
    void chongzhiFailed();

    PushRouteHooks& hooks() { return hooks_; }

private:
    enum class Entrance { FromRight, FromLeft, FallIn };

    UIManager() = default;
    void observePush();
    // Sets `root` on the first window at once, closes its view to touches and
    // animates it in; `atEnd` runs when the animation ends unless a later
    // switch has started meanwhile.
    void beginSwitch(const std::shared_ptr<ui::ViewController>& root, Entrance entrance, double duration,
                     void (UIManager::*atEnd)(const std::shared_ptr<ui::ViewController>&));
    void settleRoot(const std::shared_ptr<ui::ViewController>& root);
    void animationDidStopGoToMain(const std::shared_ptr<ui::ViewController>& root);
    void animationDidStopGoToLogin(const std::shared_ptr<ui::ViewController>& root);
    void animationDidStopGoToNEW(const std::shared_ptr<ui::ViewController>& root);

    // getCurShowingViewController, or the last controller of it when it is a
    // navigation controller.
    std::shared_ptr<ui::ViewController> topScreen() const;
    // Pushes `screen`, animated, on the top screen's navigation controller.
    void pushOnTopScreen(const std::shared_ptr<ui::ViewController>& screen, const char* what);
    void payFromBalance(const platform::Value& request);
    void payInGateway(const platform::Value& request, const std::string& cardNum);

    std::shared_ptr<ui::NavigationController> mainGuideNavigationController_;
    std::shared_ptr<KQ_NewFeatures> newFeatures_;
    std::shared_ptr<KQ_MainSlideViewController> mainSlideVC_;
    std::shared_ptr<ui::NavigationController> mainSlideNavi_;
    std::shared_ptr<ui::ViewController> mainBarVC_;
    PushRouteHooks hooks_;
    platform::ObserverId pushObserver_ = 0;
    unsigned long long switchGeneration_ = 0;  // a later switch outlives an earlier switch's end
    std::weak_ptr<ui::View> switchingView_;      // the view the latest switch closed to touches
};
