/*
 * Holds the process's single table of screen factories and finds screens in it by title. The first
 * use of the table runs one installer, which fills in the shell's and the traffic framework's
 * factories and then lets each feature module add its own. The title lists are built afresh on
 * each call from copies of those factories, so they reflect what is installed at that moment.
 * openByTitle searches these lists and runs the matching entry, which for the entries built here
 * goes through make() and so logs a factory that gives nothing. Titles added through
 * ExtraScreenEntries live in a separate list that resetting the table leaves alone.
 */
#include "app/shell/screen_openers.h"

#include "app/chat/chat_screens.h"
#include "app/chat/conversations/conversation_screens.h"
#include "app/chat/frame/frame_screens.h"
#include "app/common/web_modles_vc.h"
#include "app/contacts/contacts_screens.h"
#include "app/contacts/groups/group_screens.h"
#include "app/hall/departments_delegate.h"
#include "app/hall/hall_screens.h"
#include "app/life/life_screens.h"
#include "app/news/news_screens.h"
#include "app/notices/community_screens.h"
#include "app/notices/notice_detail_screens.h"
#include "app/notices/notifications/notification_model.h"
#include "app/notices/notifications/notification_screens.h"
#include "app/shell/extra_screen_entries.h"
#include "app/shell/home/city_modules.h"
#include "app/shell/home/hall_accounts.h"
#include "app/shell/kq_city_selection_view_controller.h"
#include "app/shell/kq_main_left_view_controller.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/wallet/wallet_services.h"
#include "framework/zkvimbo.h"
#include "platform/log/log.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

namespace {

// The shell's own factories.
void installShellScreens(ScreenOpeners& openers) {
    openers.webModule = [](const ScreenOpeners::WebModule& module) -> ScreenOpeners::Screen {
        auto web = std::make_shared<WebModlesVC>();
        web->setUrl(module.url);
        web->setFirstTitle(module.title);
        using Mode = ScreenOpeners::WebModule::Mode;
        // The single mode is spread over four flags. Each compares with a different value, so at
        // most one is true, and Plain leaves all four false.
        web->setIsBike(module.mode == Mode::Bike);
        web->setIsTCG(module.mode == Mode::TCG);
        web->setIsGJJ(module.mode == Mode::GJJ);
        web->setIsQNM(module.mode == Mode::QNM);
        return web;
    };
    // A new controller is made at each call, so nothing chosen on an earlier one carries over
    // through this factory.
    openers.citySelection = []() -> ScreenOpeners::Screen { return std::make_shared<KQ_CitySelectionViewController>(); };
    // The traffic framework's user and bar colour, as the home page hands them over.
    openers.frameworkUser = [](const std::string& account) {
        ZKPubSharedService::initZKPubSharedServiceByUserAccount(account);
    };
    openers.frameworkNavigationColour = [](const std::string& hex) {
        ZKPubSharedService::setNaviBackGroundColorWithHex(hex);
    };
    // The framework's violation screens.
    openers.violationQuery = []() -> ScreenOpeners::Screen { return std::make_shared<ZKIllegalQueryViewController>(); };
    openers.violationDetail = [](std::shared_ptr<const ZKIllegalAttrListObject> list) -> ScreenOpeners::Screen {
        auto detail = std::make_shared<ZKIllegalDetailViewController>();
        // The list is handed over before the screen is returned, so whoever pushes it gets a
        // filled screen. Only the shared pointer moves; the list itself is const and may still be
        // held by the caller.
        detail->setIllegalAttrListObj(std::move(list));
        return detail;
    };
    // The same class is also registered by name just below. The two routes are independent, so a
    // change to how this screen is set up has to be made in both.
    openers.olderViolationForm = []() -> ScreenOpeners::Screen { return std::make_shared<ZKOldEditCarViewController>(); };
    // The traffic home page makes its buttons' screens by class name.
    ZKFeatureScreens::install("ZKOldEditCarViewController",
                              [] { return std::make_shared<ZKOldEditCarViewController>(); });
    // Registered without setPushOrPopView, unlike the parkingFinder factory that follows, so a
    // finder made by class name starts with the class's own default.
    ZKFeatureScreens::install("ZKParkViewController", [] { return std::make_shared<ZKParkViewController>(); });
    // The parking finder as the traffic home page opens it: its first rest searches.
    openers.parkingFinder = []() -> ScreenOpeners::Screen {
        auto finder = std::make_shared<ZKParkViewController>();
        finder->setPushOrPopView(true);
        return finder;
    };
    // Reachable by class name only: the opener table has no member for this screen.
    ZKFeatureScreens::install("ZKOldFirstViewController", [] { return ZKOldFirstViewController::create(); });
    // The car commute: the hub's car button makes a new one at every tap,
    // the traffic home page one for its life.
    openers.carCommute = []() -> ScreenOpeners::Screen { return std::make_shared<ZKOldDoworkViewController>(); };
    ZKFeatureScreens::install("ZKOldDoworkViewController",
                              [] { return std::make_shared<ZKOldDoworkViewController>(); });
    // The bicycle commute's first screen (nothing in the program opens it but the console).
    openers.bicycleCommute = []() -> ScreenOpeners::Screen { return ZKBikeDoworkViewStartController::create(); };
    // The public-bicycle station map: the hub's entry and the bicycle
    // scanner's query open it searching at once, the wallet scanner's landing
    // waits for a move.
    openers.bicycleMap = [](bool pushOrPopView) -> ScreenOpeners::Screen {
        auto map = std::make_shared<ZKBikeViewController>();
        map->setPushOrPopView(pushOrPopView);
        return map;
    };
    // As with the parking finder, the by-name version leaves the flag at its default, while
    // bicycleMap makes its caller choose.
    ZKFeatureScreens::install("ZKBikeViewController", [] { return std::make_shared<ZKBikeViewController>(); });
    openers.trafficHome = []() -> ScreenOpeners::Screen { return std::make_shared<ZKOldhomePageViewController>(); };
    openers.trafficNineButtons = []() -> ScreenOpeners::Screen { return std::make_shared<ZKHomePageViewController>(); };
    openers.ticketPage = [](const std::string& title) -> ScreenOpeners::Screen {
        // The title goes through a static setter and not to the page object, so it is set before
        // the page is made, and each call replaces the title given by the one before.
        ZKOldwebInfoObject::setWebIntoTitle(title);
        return std::make_shared<ZKOldwebViewController>();
    };
    // Features of the application's own library.
    installNewsScreens(openers);
    // The feature installers run after the shell's assignments, so a feature that assigns a member
    // already set above replaces it. They run again on each reset and must therefore tolerate
    // being called more than once.
    HallScreens::install(openers);
    installContactsScreens(openers);
    installGroupScreens(openers);
    ChatScreens::install(openers);
    installConversationScreens(openers);
    installCommunityScreens(openers);
    installNotificationScreens(openers);
    installMessagingFrameScreens(openers);
    installNoticeDetailScreens(openers);
    WalletServices::installScreens(openers);
    LifeScreens::install(openers);
}

// The personal hub of the logged-in frame on screen, if there is one: the
// community entries of `open` act as its rows do.
std::shared_ptr<KQ_MainLeftViewController> shownHub() {
    // Looked up at each call and not cached, since the frame changes with what is on screen.
    auto navigation = ui::Driver::visibleNavigationController();
    if (!navigation) return nullptr;
    // The frame is recognised by its class wherever it lies in the stack, so it is found even when
    // other screens have been pushed over it. The first match wins.
    for (const auto& controller : navigation->viewControllers())
        if (auto frame = std::dynamic_pointer_cast<KQ_MainSlideViewController>(controller)) return frame->leftVC();
    // Null is an ordinary answer, for example before login. The community entries then open with
    // an empty delegate or an empty model.
    return nullptr;
}

ScreenOpeners& table() {
    // Built on first use, so the order in which source files initialise their statics does not
    // matter. Installers must write to the table they are given and not call
    // ScreenOpeners::shared(): that would re-enter this initialisation while it is still running,
    // which the language leaves undefined.
    static ScreenOpeners openers = [] {
        ScreenOpeners fresh;
        installShellScreens(fresh);
        return fresh;
    }();
    return openers;
}

}  // namespace

// A reference to the live table, not a copy: a factory assigned through it is seen by all later
// openers.
ScreenOpeners& ScreenOpeners::shared() { return table(); }

namespace ExtraScreenEntries {

namespace {
// Kept inside a function so that add() works even when called from another file's static
// initialiser, before this file's own statics would be ready.
std::vector<ScreenOpeners::TitledEntry>& entries() {
    static std::vector<ScreenOpeners::TitledEntry> list;
    return list;
}
}  // namespace

void add(ScreenOpeners::TitledEntry entry) {
    auto& list = entries();
    // A title is unique among the extras, and the newest entry wins. The replacement also moves to
    // the end: adding A, B and then A again leaves B, A. This must come before the push below,
    // which moves the title out of the entry being compared.
    std::erase_if(list, [&](const auto& e) { return e.title == entry.title; });
    list.push_back(std::move(entry));
}

// Returns a copy, which lets titledEntries move the elements out without emptying the stored list.
std::vector<ScreenOpeners::TitledEntry> all() { return entries(); }

}  // namespace ExtraScreenEntries

void ScreenOpeners::resetShared() {
    // The new table is filled completely before the old one is touched, so the shared table is
    // never seen half installed.
    ScreenOpeners fresh;
    installShellScreens(fresh);
    // Assigned into the same object, so references obtained earlier from shared() stay valid and
    // see the fresh factories. Factories that others assigned after start-up are lost, while
    // entries already listed keep the copies they captured.
    table() = std::move(fresh);
}

void ScreenOpeners::logNotBuilt(std::string_view screenName) {
    // make() also logs this when a factory ran but returned nothing, so the line does not prove
    // that the factory was never installed.
    platform::logInfo(std::string(screenName) + " is not built yet: nothing opens");
}

std::vector<ScreenOpeners::TitledEntry> ScreenOpeners::titledEntries() const {
    // Copies of the factories, so an entry outlives a later reinstall.
    auto plain = [](std::string title, std::string name, std::function<Screen()> factory) {
        // Serves only factories that take no arguments; the others spell out their own closure
        // below. The name is copied, not moved, because it is used twice: for the listing and for
        // the log line in make().
        return TitledEntry{std::move(title), name,
                           [factory = std::move(factory), name] { return make(factory, name); }};
    };
    auto web = [this](ScreenOpeners::WebModule (*build)()) {
        // The builder runs now just to get the title. The closure below keeps the builder and not
        // this result, so it runs again at each opening and the address reflects the state at that
        // moment.
        const auto module = build();
        return TitledEntry{module.title.value_or(""), "WebModlesVC",
                           [factory = webModule, build] { return make(factory, "WebModlesVC", build()); }};
    };
    // The order is what `open` prints, and the first of two equal titles wins in openByTitle. One
    // screen may appear under several titles, either as plain synonyms ("朋友群" and "messages") or
    // with different arguments ("爆料" passes type 2, "我的爆料" type 0).
    std::vector<TitledEntry> entries{
        plain("朋友群", "KQ_VMessageViewController", messageHome),
        plain("messages", "KQ_VMessageViewController", messageHome),
        plain("群聊", "KQ_GroupListViewController", groupList),
        plain("新朋友", "KQ_ApplyViewController", newFriends),
        plain("哎呦Vimbo", "VmViewController", photoConsultation),
        TitledEntry{"爆料", "KQ_HotNewsViewController",
                    [factory = hotNews] { return make(factory, "KQ_HotNewsViewController", 2); }},
        plain("新爆料", "KQ_AddNewHotNewsViewController", addHotNews),
        TitledEntry{"我的爆料", "KQ_HotNewsViewController",
                    [factory = hotNews] { return make(factory, "KQ_HotNewsViewController", 0); }},
        plain("未读评论", "KQ_HotNewsUnreadCommentViewController", hotNewsUnreadComments),
        plain("选择标签", "KQ_SelectTagViewController", selectTag),
        plain("头条", "KQ_HeadLinesViewController", headlines),
        plain("headline", "HeadLineViewController", headlineContainer),
        plain("消息", "KQ_UpdateMineStateViewController", messageCentre),
        TitledEntry{"云支付", "ZodOze_mainVC",
                    [factory = walletHome] { return make(factory, "ZodOze_mainVC", std::string("云支付"), 1); }},
        plain("实名认证", "RZVC", realName),
        plain("我的财富", "Zodoze_AccountVC", walletAccount),
        plain("账户余额", "ZodOze_BalanceVC", walletBalance),
        plain("密码设置", "ZodOze_setVC", walletPasswordSettings),
        plain("缴费", "ZodOze_JiaofeiVC", utilityFees),
        plain("银行卡", "ZodOze_CardListVC", walletCards),
        plain("提现", "YPDrawCashVC", walletWithdraw),
        plain("Daxley", "ZKOldhomePageViewController", trafficHome),
        plain("上下班", "ZKOldDoworkViewController", carCommute),
        plain("Lumetra", "ZKHomePageViewController", trafficNineButtons),
        TitledEntry{"公共自行车", "ZKBikeViewController",
                    [factory = bicycleMap] {
                        auto screen = make(factory, "ZKBikeViewController", true);
                        // The factory does not set a title, so the opener does. The check is
                        // needed because make() may have given nothing.
                        if (screen) screen->setTitle(std::string(ZKBikeViewController::kTitle));
                        return screen;
                    }},
        // The traffic home page's ticket actions that no button calls.
        TitledEntry{"航班", "ZKOldwebViewController",
                    [factory = ticketPage] { return make(factory, "ZKOldwebViewController", std::string("航班")); }},
        TitledEntry{"长途汽车", "ZKOldwebViewController",
                    [factory = ticketPage] { return make(factory, "ZKOldwebViewController", std::string("长途汽车")); }},
        TitledEntry{"火车", "ZKOldwebViewController",
                    [factory = ticketPage] { return make(factory, "ZKOldwebViewController", std::string("火车")); }},
        TitledEntry{"Pommet", "PommetVC",
                    [factory = school] {
                        auto screen = make(factory, "PommetVC");
                        // Set here because the school factory leaves the title to its opener.
                        if (screen) screen->setTitle("Pommet");
                        return screen;
                    }},
        // The life services no screen opens: the discover tab, its
        // activities and the school-bus page.
        TitledEntry{"发现", "KQ_FoundViewController",
                    [factory = discover] {
                        // An empty weak pointer stands for no delegate: nobody is told what
                        // happens on a screen opened from the console.
                        return make(factory, "KQ_FoundViewController", std::weak_ptr<KQ_FoundViewControllerDelegate>());
                    }},
        plain("活动", "KQ_FoundActivityController", activities),
        plain("平安校车页", "SafeSchoolBusViewController", schoolBus),
        plain("摄像头列表", "GKChildCameraViewController", childCamera),
        TitledEntry{"扫码租车", "Bike_BarScannerVC",
                    [factory = bikeScanner] {
                        return make(factory, "Bike_BarScannerVC", std::string("扫码租车"),
                                    std::weak_ptr<BikeCodeDelegate>());
                    }},
        plain("自行车", "BikeMainVC", bikeMain),
        plain("爱旅游", "LXMainVC", travel),
        plain("赶集", "KQ_GoToMarketViewController", market),
        plain("切换地区", "KQ_CitySelectionViewController", citySelection),
        plain("个人资料", "KQ_UserInfoViewController", userInfo),
        plain("设置", "KQ_SettingViewController", settings),
        plain("个人中心", "KQ_UserCenterViewController", userCenter),
        // The hall's applicant-data forms return to the screen they opened over.
        TitledEntry{"完善办事资料", "CompleteUserInfo",
                    [factory = completeUserInfo] {
                        // The top screen is read inside the closure, when the entry is opened and
                        // before the form is pushed, so the form returns to the screen it covers
                        // and not to the one shown when the list was built. The weak pointer does
                        // not keep that screen alive.
                        return make(factory, "CompleteUserInfo", 2, std::string("补全信息"),
                                    std::weak_ptr<ui::ViewController>(ui::Driver::topViewController()));
                    }},
        TitledEntry{"办事资料", "ChangViewController",
                    [factory = applicantDataEditor] {
                        return make(factory, "ChangViewController",
                                    std::weak_ptr<ui::ViewController>(ui::Driver::topViewController()));
                    }},
        // The hall's document library on its own (its own bar shows the viewer's button).
        TitledEntry{"我的资料库", "ImageDBVC",
                    [factory = documentLibrary] {
                        // The 0 asks for the library and not the picker, so there is no choice to
                        // report and the delegate stays empty.
                        return make(factory, "ImageDBVC", 0, std::weak_ptr<ImageDBDelegate>());
                    }},
        // The hall's online affairs and its department directory.
        plain("网上办事", "BanShiMainVC", onlineAffairs),
        // The own applications on their own (the tracking screen's first page).
        plain("我的办事", "MyApplyVC", myApplications),
        TitledEntry{"政务查询", "DepartmentsMainVC",
                    [factory = departments] {
                        return make(factory, "DepartmentsMainVC", 0, std::string("0"), std::string("政务查询"),
                                    std::weak_ptr<DepartmentsDelegate>());
                    }},
        // The residential community, as the hub's rows open it (with its
        // default house, once the hub has one).
        TitledEntry{"我的小区", "KQ_CommunityListViewController",
                    [factory = communityList] {
                        // The hub is looked up on opening and acts as the list's delegate, as it
                        // does for its own rows. Without a frame on screen the null hub becomes an
                        // empty weak pointer and the list still opens.
                        return make(factory, "KQ_CommunityListViewController",
                                    std::weak_ptr<KQ_CommunityListViewControllerDelegate>(shownHub()));
                    }},
        TitledEntry{"小区通知", "KQ_CommunityNoticeViewController",
                    [factory = communityNotices] {
                        auto hub = shownHub();
                        // The explicit empty pointer gives both branches of the conditional the
                        // same type. The screen is opened with a null model when there is no hub,
                        // so its factory has to accept one.
                        return make(factory, "KQ_CommunityNoticeViewController",
                                    hub ? hub->commuModel() : std::shared_ptr<CommunityModel>());
                    }},
        TitledEntry{"便民中心", "KQ_ConvenCenterViewController",
                    [factory = convenienceCentre] {
                        auto hub = shownHub();
                        // Same rule as for the community notices: the hub's current model, or null
                        // without a hub.
                        return make(factory, "KQ_ConvenCenterViewController",
                                    hub ? hub->commuModel() : std::shared_ptr<CommunityModel>());
                    }},
        plain("我的邻居", "KQ_LJViewController", neighbours),
        // Traffic violations: the framework's car list and its older form.
        plain("查违章", "ZKIllegalQueryViewController", violationQuery),
        plain("旧版查违章", "ZKOldEditCarViewController", olderViolationForm),
        // The traffic home page's parking finder.
        plain("停车位", "ZKParkViewController", parkingFinder),
        // The bicycle commute planner.
        plain("自行车通勤", "ZKBikeDoworkViewStartController", bicycleCommute),
        // Notices: the home on its received tab, and the composer.
        TitledEntry{"我的通知", "KQ_NotificationMainListViewController",
                    [factory = notificationList] { return make(factory, "KQ_NotificationMainListViewController", false); }},
        TitledEntry{"新增通知", "KQ_NotificationCreateViewController",
                    [factory = newNotification] {
                        return make(factory, "KQ_NotificationCreateViewController", std::string());
                    }},
        // The hall's affair tracking, government news, consultations and older entry.
        plain("办事追踪", "QueryMainVC", affairTracking),
        plain("政务要闻", "ZhengWuSummaryVC", governmentNews),
        plain("我要咨询", "ConsultMainVC", consultationHome),
        // The hall screen of the stored region (the city's without one),
        // as the home page's hall entry opens it; the older entry beside it.
        TitledEntry{"政务厅", "KQ_ZWTMainViewController",
                    [factory = hallScreen] {
                        // The account is worked out on opening, so a region changed after the list
                        // was built is respected. The false marks the account as a single chatter,
                        // not a group.
                        return make(factory, "KQ_ZWTMainViewController", HallAccounts::accountForStoredRegion(),
                                    false);
                    }},
        plain("旧版政务厅", "MainVC", olderHallEntry),
        // Friends.
        TitledEntry{"通讯录", "KQ_ContactsViewController",
                    [factory = contacts] {
                        // Opened on its own, the contact list has no delegate to report to.
                        return make(factory, "KQ_ContactsViewController",
                                    std::weak_ptr<KQ_ContactsViewControllerDelegate>());
                    }},
        plain("添加好友", "KQ_AddFriendViewController", addFriend),
        plain("添加通讯录好友", "SectionsViewControllerFriends", addressBookFriends),
        // Group settings: the contacts-and-groups chooser.
        plain("contact-group-chooser", "KQ_ContactGroupSelectionViewController", contactGroupChooser),
        // Public groups.
        plain("公开群", "KQ_PublicGroupListViewController", publicGroups),
        // The messaging frame and the messaging-only login.
        plain("messaging-frame", "MainViewController", messagingFrame),
        plain("messaging-login", "LoginViewController", messagingLogin),
        // The notice detail's pages: the operator's announcements.
        plain("Vimbo公告", "KQ_VMNoticeViewController", announcements),
        web(&CityModules::myEday),
        web(&CityModules::tongcg),
        web(&CityModules::quenmar),
        web(&CityModules::inquiry),
        web(&CityModules::qyt),
    };
    // Extras come after the built-in entries, so a built-in title wins over an extra with the same
    // title. Moving is fine here because all() returned a copy, which lives until the loop ends.
    for (auto& extra : ExtraScreenEntries::all()) entries.push_back(std::move(extra));
    return entries;
}

std::vector<ScreenOpeners::ArgumentEntry> ScreenOpeners::argumentEntries() const {
    // These closures take the typed text as it is and pass it to the factory; nothing here checks
    // that a group, notice or application with that number exists. As above, each holds a copy of
    // its factory.
    return {
        // The hall's handling record of an application number.
        ArgumentEntry{"我的申报", "NUMBER", "QueryDetailVC",
                      [factory = handlingRecord](const std::string& code) {
                          return make(factory, "QueryDetailVC", code);
                      }},
        // Group settings and the member picker of a group.
        ArgumentEntry{"group-name", "ID", "KQ_GroupSubjectChangingViewController",
                      [factory = groupSubject](const std::string& id) {
                          return make(factory, "KQ_GroupSubjectChangingViewController", id);
                      }},
        ArgumentEntry{"group-nickname", "ID", "KQ_GroupNickNameViewController",
                      [factory = groupNickName](const std::string& id) {
                          return make(factory, "KQ_GroupNickNameViewController", id);
                      }},
        ArgumentEntry{"group-setting", "ID", "KQ_GroupSettingViewController",
                      [factory = groupSetting](const std::string& id) {
                          return make(factory, "KQ_GroupSettingViewController", id);
                      }},
        ArgumentEntry{"group-bans", "ID", "KQ_GroupBansViewController",
                      [factory = groupBans](const std::string& id) {
                          return make(factory, "KQ_GroupBansViewController", id);
                      }},
        ArgumentEntry{"member-picker", "ID", "KQ_GroupMemberViewController",
                      [factory = groupMemberPicker](const std::string& id) {
                          return make(factory, "KQ_GroupMemberViewController", id);
                      }},
        // The notice detail of a notice id, as a list row opens it.
        ArgumentEntry{"通知详情", "PKID", "KQ_NotificationDetailsViewController",
                      [factory = notificationDetail](const std::string& pkId) {
                          // Only the id is filled in. The other fields keep their defaults, so the
                          // detail screen gets no further data from a list row and has just the id
                          // to go by.
                          NotificationModel model;
                          model.pkId = pkId;
                          return make(factory, "KQ_NotificationDetailsViewController", model);
                      }},
        // A group's details and its QR page.
        ArgumentEntry{"聊天信息", "GROUP", "KQ_ChatGroupDetailViewController",
                      [factory = groupDetail](const std::string& id) {
                          return make(factory, "KQ_ChatGroupDetailViewController", id);
                      }},
        ArgumentEntry{"群二维码", "GROUP", "KQ_GroupECodeViewController",
                      [factory = groupQrCode](const std::string& id) {
                          return make(factory, "KQ_GroupECodeViewController", id);
                      }},
    };
}

ScreenOpeners::Screen ScreenOpeners::openByTitle(std::string_view title) const {
    // The whole text must equal the title, so "爆料 5" does not open "爆料". A matching entry ends the
    // search even if its factory gives nothing.
    for (auto& entry : titledEntries())
        if (entry.title == title) return entry.open();
    for (auto& entry : argumentEntries()) {
        // The space is part of the prefix, so "group-name" does not match "group-names 5".
        const std::string prefix = entry.title + " ";
        // Something must follow the space. For "group-name 42" the prefix is 11 bytes long and the
        // argument is "42", while "group-name " alone is refused. The argument is passed on
        // untrimmed.
        if (title.starts_with(prefix) && title.size() > prefix.size())
            return entry.open(std::string(title.substr(prefix.size())));
    }
    // Logged only when no title matched. A known title whose factory gave nothing has already been
    // logged by make(), so the two kinds of null result can be told apart in the log.
    platform::logInfo("no screen titled " + std::string(title));
    return nullptr;
}
