#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class ViewController;
}
class BikeCodeDelegate;

// The one table of the screens that one feature opens and another feature
// builds. Each feature installs its own factories at start-up (the shell
// installs the web-module container and the region chooser itself); an
// opener calls a factory through make(), which logs a line naming the screen
// when the factory is still empty and then gives nothing, so nothing is
// pushed. Main thread only.
struct ScreenOpeners {
    using Screen = std::shared_ptr<ui::ViewController>;

    // How a chat is opened: KQ_ChatViewController initWithChatter:isGroup:
    // and the flags its caller sets before the push.
    struct ChatOpening {
        std::string chatter;
        bool isGroup = false;
        bool isHideenInfo = false;  // no contact-information button
        bool isFromCSGJ = false;    // the city assistant's introduction picture
        bool isPingjia = false;     // the "评价" button
        std::optional<std::string> title;
    };

    // A web module in WebModlesVC: the address with its query values already
    // escaped, the title and at most one mode.
    struct WebModule {
        enum class Mode { Plain, Bike, TCG, GJJ, QNM };
        std::string url;
        std::optional<std::string> title;
        Mode mode = Mode::Plain;
    };

    // --- Conversations ---
    std::function<Screen(const ChatOpening&)> chatScreen;       // KQ_ChatViewController
    std::function<Screen()> messageHome;                        // KQ_VMessageViewController
    // --- Hall ---
    std::function<Screen(const std::string& chatter, bool isGroup)> hallScreen;  // KQ_ZWTMainViewController
    std::function<Screen()> photoConsultation;                  // VmViewController
    // --- News ---
    std::function<Screen(int type)> hotNews;                    // KQ_HotNewsViewController setType:
    std::function<Screen()> addHotNews;                         // KQ_AddNewHotNewsViewController
    // --- Notices ---
    std::function<Screen()> messageCentre;                      // KQ_UpdateMineStateViewController
    // --- Wallet ---
    std::function<Screen(const std::string& yunTitle, int type)> walletHome;  // ZodOze_mainVC
    std::function<Screen()> realName;                           // RZVC
    // --- Traffic framework ---
    std::function<Screen()> trafficHome;                        // ZKOldhomePageViewController
    // ZKPubSharedService initZKPubSharedServiceByUserAccount: and
    // setNaviBackGroundColorWithHex:.
    std::function<void(const std::string& account)> frameworkUser;
    std::function<void(const std::string& hex)> frameworkNavigationColour;
    // --- Life services ---
    std::function<Screen()> school;                             // PommetVC (the opener sets the title)
    std::function<Screen(const std::string& title, std::weak_ptr<BikeCodeDelegate> delegate)>
        bikeScanner;                                            // Bike_BarScannerVC
    std::function<Screen(const std::string& qrCode, const std::string& name, const std::string& certNo)>
        bikeValidate;                                           // BikeValidateVC
    std::function<Screen()> bikeFailed;                         // BikeFailedVC
    std::function<Screen()> bikeMain;                           // BikeMainVC
    std::function<Screen()> travel;                             // LXMainVC
    std::function<Screen()> market;                             // KQ_GoToMarketViewController
    // --- Personal hub and tab-bar frame ---
    std::function<Screen()> userInfo;                           // KQ_UserInfoViewController
    std::function<Screen()> settings;                           // KQ_SettingViewController
    std::function<Screen()> userCenter;                         // KQ_UserCenterViewController
    // --- Account settings ---
    // ChangViewController with the screen it returns to (setViewController:).
    std::function<Screen(std::weak_ptr<ui::ViewController> viewController)> applicantData;
    // --- Shell and common (installed by the shell) ---
    std::function<Screen(const WebModule&)> webModule;          // WebModlesVC
    std::function<Screen()> citySelection;                      // KQ_CitySelectionViewController

    // The process's table; it starts with the shell's own factories.
    static ScreenOpeners& shared();
    // A table with only the shell's own factories (tests start from it).
    static void resetShared();

    // The factory's screen, or nothing (logged: "<screenName> is not built
    // yet: nothing opens") when the factory is empty or gives nothing.
    template <class Factory, class... Args>
    static Screen make(const Factory& factory, std::string_view screenName, Args&&... args) {
        Screen screen;
        if (factory) screen = factory(std::forward<Args>(args)...);
        if (!screen) logNotBuilt(screenName);
        return screen;
    }
    // The same for the framework's calls.
    template <class Call, class... Args>
    static void call(const Call& function, std::string_view name, Args&&... args) {
        if (function)
            function(std::forward<Args>(args)...);
        else
            logNotBuilt(name);
    }
    static void logNotBuilt(std::string_view screenName);

    // The entries that open without arguments of their own, by the title a
    // user knows them by ("爆料", "同城购", ...), for the console's `open`.
    struct TitledEntry {
        std::string title;
        std::string screenName;
        std::function<Screen()> open;
    };
    std::vector<TitledEntry> titledEntries() const;
    // The entry's screen (logged and nothing when unknown or not built).
    Screen openByTitle(std::string_view title) const;
};
