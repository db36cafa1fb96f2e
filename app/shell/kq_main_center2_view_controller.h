#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/life/bike_code_delegate.h"
#include "app/news/hot_model.h"
#include "app/news/news_model.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/yp_qr_code_delegate.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/card_pager_view.h"
#include "platform/ui/text_view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class KQ_MainSlideViewController;
class SideCustomView;

// Page 1 of the logged-in frame and the page it shows first: the home page
// of a signed-in resident. A teal header (the user's picture with the
// unread badge, the weather, the region button and four header buttons), a
// strip of three tabs over three paging cards (the newest reader post with
// praise and comment, the newest market headline, a community picture), a
// comment bar that rises with the keyboard, and the side menu of twelve
// city services that opens over the whole frame. The frame creates it on
// first use and keeps it for its life. Main thread only.
//
// The page's code is split by concern: this file's .cpp (header, loading,
// region, weather, badges, header buttons), kq_main_center2_cards.cpp,
// kq_main_center2_side_menu.cpp and kq_main_center2_bike.cpp.
class KQ_MainCenter2ViewController : public KQ_BaseViewController,
                                     public Caller,
                                     public ui::CardPagerDataSource,
                                     public ui::CardPagerDelegate,
                                     public ui::TextViewDelegate,
                                     public BikeCodeDelegate,
                                     public YPQRCodeDelegate {
public:
    // --- Actions of the request class ---
    static constexpr int kAssistantAction = 0;
    static constexpr int kRegionAction = 13;
    static constexpr int kIgnoredAction = 14;
    static constexpr int kRiderAction = 19;

    // --- Look ---
    static constexpr ui::Color kBackground = ui::Color::rgb(240, 240, 240);
    static constexpr ui::Color kHeaderColor = ui::Color::rgb(71, 202, 189);
    static constexpr const char* kFrameworkColour = "47c9bc";
    static constexpr const char* kAvatarPlaceholder = "csgj_dialog";
    static constexpr const char* kWeatherPlaceholder = "cloudy";
    static constexpr const char* kTemperaturePlaceholder = "23°";
    static constexpr const char* kVPlaceholderImage = "Vimbo_placeholder";
    static constexpr int kCityLabelTag = 100;
    static constexpr int kMessageHeaderTag = 4;
    static constexpr ui::Float kCommentBarHeight = 50;
    static constexpr const char* kCommentPlaceholder = "输入文字...";
    static constexpr ui::Color kPlaceholderColor = ui::Color::rgb(204, 204, 204);
    static constexpr ui::Color kTypingColor = ui::Color::rgb(153, 153, 153);
    static constexpr double kKeyboardMoveDuration = 0.2;
    static constexpr ui::Color kTabSelectedColor = ui::Color::rgba(0.239, 0.749, 0.686);
    static constexpr ui::Color kTabColor = ui::Color::withWhite(0.325);
    static constexpr double kTabScrollDuration = 0.1;
    // Side menu.
    static constexpr double kFirstMenuSlide = 0.5;
    static constexpr double kMenuSlide = 0.3;
    static constexpr int kMenuItems = 12;
    static constexpr const char* kAssistantTitle = "城市小管家";
    static constexpr std::string_view kAssistantOperation = "wssb/wssb_dep_user";
    // Bicycle entry.
    static constexpr std::size_t kBikeCodeLength = 32;
    static constexpr std::string_view kRiderPath = "/morlask/bike.php/home/index/getBikeUserInfo";
    static constexpr const char* kBikeServerSetting = "bikeServerBase";
    static constexpr const char* kBikeTitle = "扫码租车";
    static constexpr long long kMaxDailyChecks = 3;

    KQ_MainCenter2ViewController();
    ~KQ_MainCenter2ViewController() override;

    // --- Lifecycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

    // --- Frame operations ---
    // Opens the side menu; the frame calls it for the tool-bar item "城市服务".
    virtual void showSideView();
    // Recounts the avatar's unread badge and asks for the status records.
    virtual void updateBadgeConut();
    void setBadgeForHeaderButtonTag(int tag, long long count);
    void setCityButtonText();
    void updateNotiUnreadCount();
    void renzhengClick();

    // --- Caller ---
    void finishLoadData(std::optional<std::string> data, int action) override;

    // --- Scanner results ---
    void bikeCodeFinishWithViewController(const std::shared_ptr<ui::ViewController>& scanner,
                                          const std::string& code) override;
    void YPQRCodeFinishWithViewController(const std::shared_ptr<ui::ViewController>& scanner,
                                          const std::string& code) override;

    // --- Cards ---
    int numberOfCardsInPager(ui::CardPagerView& pager) override;
    std::shared_ptr<ui::View> cardPagerViewForCard(ui::CardPagerView& pager, int index,
                                                   std::shared_ptr<ui::View> reusable) override;
    void cardPagerCurrentCardDidChange(ui::CardPagerView& pager, int index) override;
    void leftAction();
    void centerAction();
    void rightAction();
    void requestDataFrom(int pageNo, int pageSize);
    void requestScrollImageData();
    void praiseHandle();
    void sendComment();
    void hideKeyboard();

    // --- Comment text view ---
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    bool textViewShouldChangeTextInRange(ui::TextView& view, ui::Range range, const std::string& text) override;

    // --- State, for the frame and for tests ---
    const std::shared_ptr<ui::View>& topView() const { return topView_; }
    const std::shared_ptr<ui::Button>& avatar() const { return avatar_; }
    const std::shared_ptr<ui::View>& messageConutView() const { return messageConutView_; }
    const std::shared_ptr<ui::ImageView>& weatherImageView() const { return weatherImageView_; }
    const std::shared_ptr<ui::Label>& temperatureLabel() const { return temperatureLabel_; }
    const std::shared_ptr<ui::Button>& cityButton() const { return cityButton_; }
    const std::shared_ptr<ui::View>& buttonView() const { return buttonView_; }
    std::shared_ptr<ui::Button> headerButton(int tag) const;
    const std::shared_ptr<ui::CardPagerView>& cardPager() const { return cardPager_; }
    const std::shared_ptr<ui::ImageView>& axisImage() const { return axisImage_; }
    const std::shared_ptr<ui::Label>& leftLabel() const { return leftLabel_; }
    const std::shared_ptr<ui::Label>& centerLabel() const { return centerLabel_; }
    const std::shared_ptr<ui::Label>& rightLabel() const { return rightLabel_; }
    const std::shared_ptr<ui::Button>& vPlaceholder() const { return vPlaceholder_; }
    const std::shared_ptr<ui::View>& commentView() const { return commentView_; }
    const std::shared_ptr<ui::TextView>& addComment() const { return addComment_; }
    bool isEdit() const { return isEdit_; }
    const HotModel& hotModel() const { return hotModel_; }
    const NewsModel& newsModel() const { return newsModel_; }
    long long unreadMsgCount() const { return unreadMsgCount_; }
    long long notiUnreadConut() const { return notiUnreadConut_; }
    const std::optional<std::string>& QRCode() const { return QRCode_; }
    const std::shared_ptr<ui::View>& maskView() const { return maskView_; }
    const std::shared_ptr<SideCustomView>& blackView() const { return blackView_; }
    const std::optional<std::string>& chatter() const { return chatter_; }
    bool isSideViewShown() const;

private:
    // Header and loading.
    void buildHeader();
    void buildHeaderButtons();
    void didTapHeaderButton(int tag);
    void didTapAvatarButton();
    void didTapCityButton();
    void hideVPlaceholder();
    void loadAreaData();
    void requestWeatherInfo();
    void showWeather(const std::optional<std::string>& body);
    void updateMessageButtonCount();
    void loadAvatar();
    // Pushes on the page's own navigation controller, animated, with the
    // bottom bar hidden when asked.
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen, bool hideBottomBar);
    // A reply that opens a screen does so only while the home page (its
    // frame) tops the navigation stack; else it is logged and dropped.
    bool topsItsStack(const char* what) const;
    std::shared_ptr<KQ_MainCenter2ViewController> self();

    // Cards and comment bar.
    void buildAxisView();
    void buildCardPager();
    void addCommentBar();
    void selectTab(int index);
    void didTapSwipeItem(int tag);
    void didTapCardButton(int tag);
    void keyboardWillShow(const platform::Notification& note);
    void keyboardWillHide(const platform::Notification& note);
    std::shared_ptr<ui::View> postCard(const std::shared_ptr<ui::Button>& card);
    std::shared_ptr<ui::ImageView> pictureOn(const std::shared_ptr<ui::Button>& card);

    // Side menu.
    void creatMaskView();
    void hideSlideView();
    void closeWithArrow();
    void tapHandleAction();
    void handleSideItem(int tag);
    void framePush(const std::shared_ptr<ui::ViewController>& screen, bool showBarFirst);
    void showZwt();
    void showHxtx();
    void showZvq();
    void showWebModule(const ScreenOpeners::WebModule& module);
    void showYun();
    void showAlx();
    void requestAssistant();
    void openAssistant(const std::optional<std::string>& body);

    // Bicycle entry.
    void scannerFinished(const std::shared_ptr<ui::ViewController>& scanner, const std::string& code);
    void riderChecked(const std::optional<std::string>& body);

    std::shared_ptr<ui::View> topView_;
    std::shared_ptr<ui::Button> avatar_;
    std::shared_ptr<ui::View> messageConutView_;
    std::shared_ptr<ui::View> weatherInfo_;
    std::shared_ptr<ui::ImageView> weatherImageView_;
    std::shared_ptr<ui::Label> temperatureLabel_;
    std::shared_ptr<ui::Button> cityButton_;
    std::shared_ptr<ui::View> buttonView_;
    std::shared_ptr<ui::Button> confirmBtn_;
    std::shared_ptr<ui::CardPagerView> cardPager_;
    std::shared_ptr<ui::View> axisView_;
    std::shared_ptr<ui::ImageView> axisImage_;
    std::shared_ptr<ui::Label> leftLabel_, centerLabel_, rightLabel_;
    std::shared_ptr<ui::Button> vPlaceholder_;
    std::shared_ptr<ui::TextView> addComment_;
    std::shared_ptr<ui::View> commentView_;
    bool isEdit_ = false;
    HotModel hotModel_;
    NewsModel newsModel_;
    long long unreadMsgCount_ = 0;
    long long notiUnreadConut_ = 0;
    std::optional<std::string> QRCode_;
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<SideCustomView> blackView_;
    std::optional<std::string> chatter_;
    std::weak_ptr<KQ_MainSlideViewController> mainVC_;
    std::vector<platform::ObserverId> observers_;
};
