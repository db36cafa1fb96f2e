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
class ChildDataModel;
class CommunityModel;
class DepartmentsDelegate;
class ImageDBDelegate;
class KQ_CommunityListViewControllerDelegate;
class KQ_ContactsViewControllerDelegate;
class KQ_FoundViewControllerDelegate;
class MessageModel;
class NewsModel;
class NotificationModel;
struct ZKIllegalAttrListObject;
class UserInfo;
class YPQRCodeDelegate;
class ZodOzeCardSelectDelegate;
namespace platform {
class Value;
}
namespace platform::im {
class CallSession;
}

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
        // The matter a department chat is consulted about.
        std::string fGuid;
        std::string fName;
        // setIsPrivacy: YES and setMosaicTitle: the chat opens in privacy
        // mode with the mosaic picture in place of a title.
        bool isPrivacy = false;
    };

    // The material list of an application (ApplyDetailCVC): from (0 a new
    // application, 1 an existing one), its identifier, mark, department and
    // phone.
    struct ApplyOpening {
        int from = 0;
        std::string guid;
        int mark = 0;
        std::string depId;
        std::string phone;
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
    // --- Hall: applicant data and consultations (installed by the hall) ---
    // CompleteUserInfo with from, title and the screen it returns to.
    std::function<Screen(int from, const std::string& title, std::weak_ptr<ui::ViewController> viewController)>
        completeUserInfo;
    std::function<Screen(std::weak_ptr<ui::ViewController> viewController)> applicantDataEditor;  // ChangViewController
    std::function<Screen()> affairTracking;                     // QueryMainVC
    std::function<Screen()> consultationHome;                   // ConsultMainVC
    // DepartmentsMainVC with from, flag, title name and delegate.
    std::function<Screen(int from, const std::string& flag, const std::string& titleName,
                         std::weak_ptr<DepartmentsDelegate> delegate)>
        departments;
    // --- Hall: online affairs (installed by the hall) ---
    std::function<Screen()> onlineAffairs;                      // BanShiMainVC
    std::function<Screen(const ApplyOpening&)> applyDetail;     // ApplyDetailCVC
    // --- Hall: online applications (installed by the hall) ---
    std::function<Screen()> myApplications;                     // MyApplyVC, the tracking screen's first page
    // OnlineConsultationVC initWithChatter:isGroup: (NO), a department
    // page's chat tab.
    std::function<Screen(const std::string& chatter)> onlineConsultation;
    // --- Hall: document library and handling records (installed by the hall) ---
    // ImageDBVC with from (0 library, 1 picker) and the picker's delegate.
    std::function<Screen(int from, std::weak_ptr<ImageDBDelegate> delegate)> documentLibrary;
    std::function<Screen(const std::string& code)> handlingRecord;  // QueryDetailVC with its code
    // --- Hall: affair tracking, government news, consultations, older entry (installed by the hall) ---
    std::function<Screen()> governmentNews;                     // ZhengWuSummaryVC
    std::function<Screen()> olderHallEntry;                     // MainVC
    // --- News ---
    std::function<Screen(int type)> hotNews;                    // KQ_HotNewsViewController setType:
    std::function<Screen()> addHotNews;                         // KQ_AddNewHotNewsViewController
    std::function<Screen()> hotNewsUnreadComments;              // KQ_HotNewsUnreadCommentViewController
    // --- News: posting and headlines ---
    std::function<Screen()> selectTag;                          // KQ_SelectTagViewController
    std::function<Screen()> headlines;                          // KQ_HeadLinesViewController
    std::function<Screen()> headlineContainer;                  // HeadLineViewController
    // KQ_HeadLinesDetailsViewController setNewsModel: (the market list's rows)
    std::function<Screen(std::shared_ptr<NewsModel> newsModel)> headlineDetail;
    // --- Contacts ---
    // KQ_ChatInfoViewController setUsername: setFromAdd:
    std::function<Screen(const std::string& username, bool fromAdd)> contactCard;
    // --- Contacts: people (installed by app/contacts/contacts_screens.cpp) ---
    std::function<Screen()> newFriends;                         // the shared KQ_ApplyViewController
    std::function<Screen()> blackList;                          // KQ_BlackListViewController
    // KQ_SettingRemarkViewController with username and info (may be empty).
    std::function<Screen(const std::string& username, std::shared_ptr<const UserInfo> info)> settingRemark;
    std::function<Screen()> addFriend;                          // KQ_AddFriendViewController
    std::function<Screen()> addressBookFriends;                 // SectionsViewControllerFriends
    // --- Notices ---
    std::function<Screen()> messageCentre;                      // KQ_UpdateMineStateViewController
    // --- Notices: home, lists and composing (installed by
    // app/notices/notifications/notification_screens.cpp) ---
    // KQ_NotificationCreateViewController: an empty group id composes for
    // chosen contacts and groups; a group's id composes to its members
    // (isGourp and group set).
    std::function<Screen(const std::string& groupId)> newNotification;
    // --- Notices: detail, message centre and announcements (installed by
    // app/notices/notice_detail_screens.cpp) ---
    std::function<Screen()> announcements;                      // KQ_VMNoticeViewController
    // KQ_NotificationDetailsViewController setModel: with the list's record
    // (its pkId and reply count).
    std::function<Screen(const NotificationModel& model)> notificationDetail;
    // --- Wallet ---
    std::function<Screen(const std::string& yunTitle, int type)> walletHome;  // ZodOze_mainVC
    std::function<Screen()> realName;                           // RZVC
    std::function<Screen()> walletAccount;                      // Zodoze_AccountVC ("我的财富")
    std::function<Screen()> walletPasswordSettings;             // ZodOze_setVC ("密码设置")
    // --- Wallet: entries of the wallet features still to come ---
    // ZodOze_BarScanerVC with its title and the delegate told the code.
    std::function<Screen(const std::string& titleName, std::weak_ptr<YPQRCodeDelegate> delegate)> walletScanner;
    std::function<Screen()> walletPayCode;                      // ZodOze_QRCodeVC
    std::function<Screen(const std::string& scanResoult)> merchantPayment;  // ZodOze_payDetali
    std::function<Screen(const platform::Value& dataDic)> walletPayValidate;  // ZodOze_payValidateVC
    // ZodOze_cardListSelectedVC (plain initialiser) with its delegate.
    std::function<Screen(std::weak_ptr<ZodOzeCardSelectDelegate> delegate)> walletCardChooser;
    // ZodOze_CompleteVC (success: YPContent shown) or ZodOze_FailedVC, with
    // YPBackToVC and isPresent NO.
    std::function<Screen(bool success, const std::string& content, std::weak_ptr<ui::ViewController> backTo)>
        walletResultPage;
    std::function<Screen()> walletBills;                        // ZodOze_ZhangDanVC, the account page's child
    std::function<Screen()> utilityFees;                        // ZodOze_JiaofeiVC
    // ZodOze_RechargeVC with the screen it returns to (upVC).
    std::function<Screen(std::weak_ptr<ui::ViewController> upVC)> walletRecharge;
    std::function<Screen()> walletWithdraw;                     // YPDrawCashVC
    // --- Traffic framework ---
    std::function<Screen()> trafficHome;                        // ZKOldhomePageViewController
    std::function<Screen()> trafficNineButtons;                 // ZKHomePageViewController
    // A ticket page of the traffic home page's unwired actions: "航班",
    // "长途汽车" or "火车" stored as the page's title first.
    std::function<Screen(const std::string& title)> ticketPage;  // ZKOldwebViewController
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
    std::function<Screen(bool showSecond)> notificationList;    // KQ_NotificationMainListViewController
    std::function<Screen(std::weak_ptr<KQ_CommunityListViewControllerDelegate> delegate)>
        communityList;                                          // KQ_CommunityListViewController
    std::function<Screen(std::shared_ptr<CommunityModel> cmodel)> communityNotices;  // KQ_CommunityNoticeViewController
    std::function<Screen(std::shared_ptr<CommunityModel> cmodel)> communityFees;     // KQ_PayListViewController
    std::function<Screen(std::shared_ptr<CommunityModel> cmodel)> convenienceCentre; // KQ_ConvenCenterViewController
    std::function<Screen()> neighbours;                         // KQ_LJViewController
    std::function<Screen()> walletBalance;                      // ZodOze_BalanceVC
    std::function<Screen()> walletCards;                        // ZodOze_CardListVC
    std::function<Screen()> violationQuery;                     // ZKIllegalQueryViewController
    std::function<Screen(std::shared_ptr<const ZKIllegalAttrListObject> list)>
        violationDetail;                                        // ZKIllegalDetailViewController
    std::function<Screen()> olderViolationForm;                 // ZKOldEditCarViewController
    std::function<Screen()> carCommute;                         // ZKOldDoworkViewController
    std::function<Screen(bool pushOrPopView)> bicycleMap;      // ZKBikeViewController
    std::function<Screen()> parkingFinder;                      // ZKParkViewController (pushOrPopView set)
    std::function<Screen()> bicycleCommute;                     // ZKBikeDoworkViewStartController
    std::function<Screen()> addChild;                           // P_ApplyViewController
    std::function<Screen(bool isHide, std::vector<ChildDataModel> children)> children;  // ApprovalViewController
    // A child's classroom camera page, VideoViewController with pikd and
    // approState (isDefaule NO), installed by the classroom camera.
    std::function<Screen(const std::string& pkid, const std::string& approState)> classCamera;
    std::function<Screen()> childCamera;                        // GKChildCameraViewController
    std::function<Screen()> activities;                         // KQ_FoundActivityController
    std::function<Screen()> schoolBus;                          // SafeSchoolBusViewController
    std::function<Screen()> health;                             // MyLifeHealthVC
    std::function<Screen()> conversationList;                   // KQ_ConversationViewController
    std::function<Screen(std::weak_ptr<KQ_FoundViewControllerDelegate> delegate)> discover;  // KQ_FoundViewController
    // --- Conversations: message home and group lists (installed by
    // app/chat/conversations/conversation_screens.cpp; the others here by
    // the features that build them) ---
    std::function<Screen()> groupList;                          // KQ_GroupListViewController, reloaded, bottom bar hidden
    std::function<Screen()> createGroup;                        // KQ_CreateGroupViewController
    // KQ_ContactsViewController with its delegate, after reloadDataSource,
    // reloadApplyView and reloadGroupView.
    std::function<Screen(std::weak_ptr<KQ_ContactsViewControllerDelegate> delegate)> contacts;
    // --- Conversations: chat actions (installed by the contacts features) ---
    // KQ_ForwardContactsViewController initWithBlockSelectedMessageModel:;
    // `didFinish` is what its delegate hears once the copies were sent.
    std::function<Screen(std::shared_ptr<MessageModel> messageModel, std::function<void()> didFinish)>
        forwardContacts;
    std::function<Screen(const std::string& groupId)> groupDetail;  // KQ_ChatGroupDetailViewController initWithGroupId:
    // --- Messaging frame and calls (installed by app/chat/frame/frame_screens.cpp) ---
    std::function<Screen()> messagingFrame;                     // MainViewController
    std::function<Screen()> messagingLogin;                     // LoginViewController (messaging only)
    // KQ_CallViewController initWithSession:isIncoming:
    std::function<Screen(std::shared_ptr<platform::im::CallSession> session, bool isIncoming)> callScreen;
    // --- Shell and common (installed by the shell) ---
    std::function<Screen(const WebModule&)> webModule;          // WebModlesVC
    std::function<Screen()> citySelection;                      // KQ_CitySelectionViewController
    // Group settings and member choosers, by the group's id (the group as
    // the messaging service knows it).
    std::function<Screen(const std::string& groupId)> groupSubject;   // KQ_GroupSubjectChangingViewController
    std::function<Screen(const std::string& groupId)> groupNickName;  // KQ_GroupNickNameViewController
    std::function<Screen(const std::string& groupId)> groupSetting;   // KQ_GroupSettingViewController
    std::function<Screen(const std::string& groupId)> groupBans;      // KQ_GroupBansViewController
    std::function<Screen(const std::string& groupId)> groupMemberPicker;  // KQ_GroupMemberViewController, select-all
    std::function<Screen()> contactGroupChooser;                // KQ_ContactGroupSelectionViewController
    // Group details, creation, the QR page and public groups (installed by
    // app/contacts/groups/group_screens.cpp with groupDetail and createGroup).
    std::function<Screen()> publicGroups;                       // KQ_PublicGroupListViewController, plain style
    // KQ_GroupECodeViewController with the group's city-server record.
    std::function<Screen(const std::string& groupId)> groupQrCode;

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
    // The entries whose title is followed by one argument ("我的申报 NUMBER").
    struct ArgumentEntry {
        std::string title;
        std::string argumentName;
        std::string screenName;
        std::function<Screen(const std::string& argument)> open;
    };
    std::vector<ArgumentEntry> argumentEntries() const;
    // The entry's screen (logged and nothing when unknown or not built): a
    // titled entry, else an argument entry whose title and a space start the
    // text.
    Screen openByTitle(std::string_view title) const;
};
