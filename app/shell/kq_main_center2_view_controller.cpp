// The home page: its header, what it loads on view load and on each
// appearance, the region post, the weather, the badges and the header
// buttons.
#include "app/shell/kq_main_center2_view_controller.h"

#include <cmath>

#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/data_access.h"
#include "app/common/user_utils.h"
#include "app/common/web_modles_vc.h"
#include "app/contacts/invitation_manager.h"
#include "app/shell/home/home_replies.h"
#include "app/shell/home/home_pictures.h"
#include "app/shell/home/side_custom_view.h"
#include "app/shell/kq_city_selection_view_controller.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/shell_notifications.h"
#include "app/shell/ui_manager.h"
#include "app/shell/unread_notices.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/count_badge.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/net/http_client.h"
#include "platform/text/utf16.h"
#include "platform/ui/window.h"

namespace {

constexpr std::string_view kWeatherPath = "/web/server/weather/getWeather";
constexpr double kWeatherTimeout = 10;
constexpr std::string_view kPosKey = "pos";
constexpr std::string_view kPosNameKey = "posName";
// Holds "1" once the region post has succeeded. finishLoadData writes it and viewWillAppear reads
// it to decide whether to post again.
constexpr std::string_view kAreaTagKey = "areaTag";
constexpr const char* kRefreshUnread = "refreshUnreadMessageCount";

const CityOperation kStatusOperation{CityServlets::kStatus, "statusEachTypeOneDataList"};

// The position in the table below plus 1 is the button's tag, so the order must match the cases in
// didTapHeaderButton: the first entry, "骑行", is tag 1.
struct HeaderButton {
    const char* title;
    const char* picture;
};
constexpr HeaderButton kHeaderButtons[] = {
    {"骑行", "bike-button.png"}, {"云支付", "wallet-button.png"}, {"Vimbo点", "wifi-button.png"}, {"通知", "plane-button.png"}};

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }
ui::Float scaled(ui::Float points) { return points * screenWidth() / 320; }

// Makes a missing key look like an empty text. viewWillAppear reads the store directly because it
// has to tell the two apart.
std::string stored(std::string_view key) { return platform::UserDefaults::standard().stringForKey(key).value_or(""); }

}  // namespace

KQ_MainCenter2ViewController::KQ_MainCenter2ViewController() = default;

// The observers were registered under this page and are removed by the ids kept for them. The
// pager and the text view may be held elsewhere for longer, so their links back to the page are
// cleared too.
KQ_MainCenter2ViewController::~KQ_MainCenter2ViewController() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (auto id : observers_) center.removeObserver(id);
    if (cardPager_) {
        cardPager_->setDataSource({});
        cardPager_->setDelegate({});
    }
    if (addComment_) addComment_->setDelegate({});
}

// Works while a shared pointer owns the page, so neither the constructor nor the destructor may
// call it. The wiring that needs it is done from viewDidLoad on.
std::shared_ptr<KQ_MainCenter2ViewController> KQ_MainCenter2ViewController::self() {
    return std::static_pointer_cast<KQ_MainCenter2ViewController>(shared_from_this());
}

// The order of the build steps matters: the pager and the strip are placed by the header's frame,
// and the comment bar is added after them so that it lies on top when the keyboard raises it.
void KQ_MainCenter2ViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto& openers = ScreenOpeners::shared();
    ScreenOpeners::call(openers.frameworkUser, "ZKPubSharedService initZKPubSharedServiceByUserAccount",
                        UserUtils::userInfo().phone.value_or(""));
    ScreenOpeners::call(openers.frameworkNavigationColour, "ZKPubSharedService setNaviBackGroundColorWithHex",
                        std::string(kFrameworkColour));
    view()->setBackgroundColor(kBackground);

    buildHeader();
    buildCardPager();
    buildAxisView();
    // On a 320-point screen the header ends at 200 and the centre is at 220, so the 40-point strip
    // fills 200 to 240, right down to where the pager begins.
    axisView_->setCenter({screenWidth() / 2, topView_->frame().maxY() + scaled(20)});

    auto& center = platform::NotificationCenter::defaultCenter();
    // The notification centre keeps these callbacks, so they hold the page weakly and don't
    // prolong its life.
    std::weak_ptr<KQ_MainCenter2ViewController> weak = self();
    observers_.push_back(center.addObserver(this, kRefreshUnread, [weak](const platform::Notification&) {
        if (auto page = weak.lock()) page->updateBadgeConut();
    }));
    observers_.push_back(center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto page = weak.lock()) page->keyboardWillShow(n);
    }));
    observers_.push_back(center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
        if (auto page = weak.lock()) page->keyboardWillHide(n);
    }));

    addCommentBar();
    mainVC_ = UIManager::sharedInstance()->getMainSlideVC();
    // The walk doesn't stop at a match, so among nested frames the outermost one is kept. The
    // reference is weak, as the frame holds the page and not the other way round.
    if (mainVC_.expired()) {
        // A frame the root switcher did not build (tests): the one holding the page.
        for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
            if (auto frame = std::dynamic_pointer_cast<KQ_MainSlideViewController>(parent)) mainVC_ = frame;
    }
    // Asked for once per view load, while the post, the headline, the badges and the avatar are
    // refreshed at each appearance.
    requestWeatherInfo();
}

void KQ_MainCenter2ViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    const auto areaTag = platform::UserDefaults::standard().stringForKey(kAreaTagKey);
    const auto pos = platform::UserDefaults::standard().stringForKey(kPosKey);
    // Posts the region when either key is missing, or when the tag is empty and the code has at
    // least 5 UTF-16 units: an empty tag with "35020" posts, with "3502" it doesn't. A tag of "1"
    // ends the posting. loadAreaData itself turns away a missing or empty code.
    if (!areaTag || !pos || (areaTag->empty() && platform::utf16Length(*pos) >= 5)) loadAreaData();
    // The name is read from the store again, so a region chosen on another screen shows on return.
    setCityButtonText();
    // One post is enough, since the card shows just the first of the page.
    requestDataFrom(1, 1);
    requestScrollImageData();
    updateBadgeConut();
    loadAvatar();
}

void KQ_MainCenter2ViewController::viewWillDisappear(bool animated) {
    // Ending the editing here also settles the comment field and lets the bar go back down before
    // the page leaves.
    hideKeyboard();
    KQ_BaseViewController::viewWillDisappear(animated);
}

// A touch that reaches the page itself puts the keyboard away.
void KQ_MainCenter2ViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    hideKeyboard();
    KQ_BaseViewController::touchesBegan(touches, event);
}

// --- Header ---

void KQ_MainCenter2ViewController::buildHeader() {
    // Later parts are placed by the frames of earlier ones: the weather by the avatar's top, the
    // city button by the weather's bottom. Moving the avatar therefore moves both.
    const ui::Float W = screenWidth();
    topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, W, scaled(200)));
    topView_->setBackgroundColor(kHeaderColor);
    view()->addSubview(topView_);

    const ui::Float side = scaled(70);
    avatar_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    avatar_->setFrame({0, 0, side, side});
    avatar_->setCenter({W / 2, scaled(80)});
    // Half the side, so the clipped square becomes a circle.
    avatar_->layer().setCornerRadius(side / 2);
    avatar_->setClipsToBounds(true);
    avatar_->setBackgroundColor(kBackground);
    avatar_->setImage(ui::Image::named(kAvatarPlaceholder), ui::ControlState::Normal);
    avatar_->setAccessibilityLabel("头像");
    avatar_->addTarget(self(), [this](ui::Control&) { didTapAvatarButton(); }, ui::ControlEvents::TouchUpInside);
    topView_->addSubview(avatar_);

    // Its top-right corner lies on the avatar's circle.
    const ui::Float inner = side / 1.4142135623730951;
    // With a side of 70 the square is about 49.5 wide. Its corner lies about 24.75 to the right of
    // and above the centre, which is 35 away, the circle's radius.
    messageConutView_ = std::make_shared<ui::View>(ui::Rect(0, 0, inner, inner));
    messageConutView_->setCenter(avatar_->center());
    messageConutView_->setBackgroundColor(ui::Color::clear());
    // The square covers the middle of the avatar, so it must let touches through to the button
    // beneath.
    messageConutView_->setUserInteractionEnabled(false);
    topView_->addSubview(messageConutView_);

    weatherInfo_ = std::make_shared<ui::View>(ui::Rect(0, 0, scaled(70), scaled(40)));
    // The right edge ends up 30 points from the screen's. At a width of 320 the centre is 320 - 70
    // - 30 + 35 = 255, so the view spans 220 to 290, the same span as the city button below it.
    weatherInfo_->setCenter({W - scaled(70) - 30 + scaled(70) / 2, avatar_->frame().minY() + 10});
    weatherInfo_->setBackgroundColor(ui::Color::clear());
    topView_->addSubview(weatherInfo_);
    weatherImageView_ = std::make_shared<ui::ImageView>(ui::Image::named(kWeatherPlaceholder));
    // The picture keeps the size it got from the placeholder and is moved to the right edge; the
    // temperature then takes the space to its left. A later weather picture is shown in this same
    // frame.
    const ui::Size picture = weatherImageView_->frame().size;
    weatherImageView_->setFrame({weatherInfo_->bounds().width() - picture.width, 0, picture.width, picture.height});
    weatherInfo_->addSubview(weatherImageView_);
    temperatureLabel_ = std::make_shared<ui::Label>();
    temperatureLabel_->setFrame({weatherImageView_->frame().minX() - scaled(30), 0, scaled(30), scaled(30)});
    temperatureLabel_->setTextColor(ui::Color::white());
    temperatureLabel_->setBackgroundColor(ui::Color::clear());
    temperatureLabel_->setText(kTemperaturePlaceholder);
    weatherInfo_->addSubview(temperatureLabel_);

    cityButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cityButton_->setFrame({W - 30 - scaled(70), weatherInfo_->frame().maxY(), scaled(70), scaled(20)});
    cityButton_->setBackgroundColor(ui::Color::clear());
    auto cityLabel = std::make_shared<ui::Label>();
    // Leaves 15 points for the icon: of 70 points the name gets 55.
    cityLabel->setFrame({0, 0, cityButton_->bounds().width() - 15, cityButton_->bounds().height()});
    // The label isn't kept in a field; setCityButtonText finds it again by this tag.
    cityLabel->setTag(kCityLabelTag);
    cityLabel->setTextAlignment(ui::TextAlignment::Right);
    cityLabel->setFont(ui::Font::systemFont(10));
    cityLabel->setTextColor(ui::Color::white());
    cityLabel->setText(stored(kPosNameKey));
    cityButton_->addSubview(cityLabel);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(cityLabel->frame().maxX(), 0, 15, cityButton_->bounds().height()));
    icon->setContentMode(ui::ContentMode::Center);
    icon->setImage(ui::Image::named("position-icon"));
    cityButton_->addSubview(icon);
    cityButton_->addTarget(self(), [this](ui::Control&) { didTapCityButton(); }, ui::ControlEvents::TouchUpInside);
    topView_->addSubview(cityButton_);

    buildHeaderButtons();

    // Only its action exists; nothing places it on the page.
    confirmBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    confirmBtn_->setFrame({0, 0, 50, 50});
    confirmBtn_->setBackgroundColor(ui::Color::black());
    confirmBtn_->addTarget(self(), [this](ui::Control&) { renzhengClick(); }, ui::ControlEvents::TouchUpInside);
}

// Sizes are in scaled points: four buttons of 45 and three gaps of 30 make 270, so at a width of
// 320 there are 25 left on each side and the buttons start at 25, 100, 175 and 250.
void KQ_MainCenter2ViewController::buildHeaderButtons() {
    const ui::Float W = screenWidth();
    buttonView_ = std::make_shared<ui::View>(ui::Rect(0, scaled(110), W, scaled(80)));
    buttonView_->setBackgroundColor(ui::Color::clear());
    topView_->addSubview(buttonView_);
    const ui::Float E = scaled(45), G = scaled(60), F = scaled(30);
    for (int i = 0; i < 4; ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({(W - 4 * E - 3 * F) / 2 + i * (E + F), (scaled(80) - G) / 2 + 10, E, G});
        button->setBackgroundColor(ui::Color::clear());
        button->setTag(i + 1);
        // At a width of 320 the picture takes the top 35 of the button's 60 points, and the title
        // runs from 40 to 60.
        auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, E, G - scaled(25)));
        picture->setContentMode(ui::ContentMode::Center);
        picture->setImage(ui::Image::named(kHeaderButtons[i].picture));
        button->addSubview(picture);
        auto title = std::make_shared<ui::Label>();
        title->setFrame({0, G - scaled(25) + 5, E, scaled(20)});
        title->setFont(ui::Font::systemFont(12));
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setTextColor(ui::Color::white());
        title->setText(kHeaderButtons[i].title);
        button->addSubview(title);
        // A copy for the handler, which runs long after the loop has ended.
        const int tag = i + 1;
        button->addTarget(self(), [this, tag](ui::Control&) { didTapHeaderButton(tag); }, ui::ControlEvents::TouchUpInside);
        buttonView_->addSubview(button);
    }
}

// Looks among the direct children of the button row. Gives null before the header is built, for an
// unknown tag, or if the view found isn't a button, so callers must check.
std::shared_ptr<ui::Button> KQ_MainCenter2ViewController::headerButton(int tag) const {
    if (!buttonView_) return nullptr;
    for (auto& sub : buttonView_->subviews())
        if (sub->tag() == tag) return std::dynamic_pointer_cast<ui::Button>(sub);
    return nullptr;
}

// Can be called before the header exists. A missing name empties the label.
void KQ_MainCenter2ViewController::setCityButtonText() {
    if (!cityButton_) return;
    if (auto label = cityButton_->viewWithTagAs<ui::Label>(kCityLabelTag)) label->setText(stored(kPosNameKey));
}

void KQ_MainCenter2ViewController::loadAvatar() {
    const auto url = CityServer::fileAddress(UserUtils::userInfo().extend3.value_or(""));
    // Without an address the button keeps the picture it has, at first the placeholder.
    if (!url) return;
    HomePictures::load(avatar_, *url, [](ui::Button& button, const ui::ImagePtr& image) {
        button.setImage(image, ui::ControlState::Normal);
    });
}

// --- Region post ---

void KQ_MainCenter2ViewController::loadAreaData() {
    const auto pos = platform::UserDefaults::standard().stringForKey(kPosKey);
    // Without a region there is nothing to tell the web server.
    if (!pos || pos->empty()) {
        platform::logInfo("home page: no region stored; no region post");
        return;
    }
    const areaModel region = areaModel::initWithArea(stored(kPosNameKey), *pos);
    const std::string body = KQ_CitySelectionViewController::regionInfoBody(
        UserUtils::userInfo().useraccount.value_or(""), region.areaNumber);
    // The answer comes to finishLoadData under kRegionAction. Of the region built above, just the
    // number goes into the body, next to the user's account.
    DataAccess::instance().getDataWithURL(KQ_CitySelectionViewController::regionInfoURL(), body, self(), kRegionAction);
}

// Common landing point for requests sent with an action number, which tells the answers apart. The
// progress display is taken down before the data is looked at, so a failed request doesn't leave
// it standing.
void KQ_MainCenter2ViewController::finishLoadData(std::optional<std::string> data, int action) {
    ui::ProgressHUD::hideAllHUDsForView(view(), true);
    switch (action) {
    case kAssistantAction: openAssistant(data); break;
    case kRegionAction:
        // The tag is written on success alone. After a failure it stays as it was, so a later
        // appearance of the page can post again.
        if (HomeReplies::regionPosted(data)) {
            platform::UserDefaults::standard().setString(kAreaTagKey, "1");
            platform::UserDefaults::standard().synchronize();
        }
        break;
    case kRiderAction: riderChecked(data); break;
    default: break;  // kIgnoredAction and the rest
    }
}

// --- Weather ---

void KQ_MainCenter2ViewController::requestWeatherInfo() {
    auto request = platform::HttpRequest::postRaw(
        platform::Settings::shared().string(WebModlesVC::kWebServerSetting) + std::string(kWeatherPath), "");
    // Gives up after ten seconds; a timeout is then handled like other failures.
    request.timeoutSeconds = kWeatherTimeout;
    std::weak_ptr<KQ_MainCenter2ViewController> weak = self();
    platform::HttpClient::shared().send(std::move(request), [weak](platform::HttpResult result) {
        auto page = weak.lock();
        // A failure shows no message: the placeholders or the last weather stay in place.
        if (!page || !result.ok()) return;
        page->showWeather(result.response->body);
    });
}

// An unreadable answer changes nothing. A readable one without a picture name sets the temperature
// and clears the picture, so an old symbol doesn't stand beside a new temperature.
void KQ_MainCenter2ViewController::showWeather(const std::optional<std::string>& body) {
    auto weather = HomeReplies::weather(body);
    if (!weather) return;
    temperatureLabel_->setText(weather->temperature);
    weatherImageView_->setImage(weather->pictureName ? ui::Image::named(*weather->pictureName) : nullptr);
}

// --- Badges ---

void KQ_MainCenter2ViewController::updateBadgeConut() {
    // Without a messaging client, or with no one logged in, the method ends early; the count for
    // the header button isn't requested then either.
    auto client = platform::im::Client::shared();
    if (!client) return;
    const std::string user = client->account().loginInfo()["username"].stringValue();
    if (user.empty()) return;
    long long count = 0;
    // Unread messages of the conversations and open applications are added up: 3 and 2 unread
    // messages and one application make 6.
    for (auto& conversation : client->chat().conversations()) count += conversation->unreadMessagesCount();
    if (auto applications = InvitationManager::sharedInstance().applyEmtitiesWithloginUser(user))
        count += static_cast<long long>(applications->size());
    // Kept so that updateNotiUnreadCount can add its own number when its answer arrives.
    unreadMsgCount_ = count;
    if (messageConutView_) ui::CountBadge::set(*messageConutView_, count);
    updateMessageButtonCount();
}

void KQ_MainCenter2ViewController::updateMessageButtonCount() {
    CityForm form;
    form.addSessionId(CityServer::kSessionIdCapitalField).add("model.status_user_id", UserUtils::userInfo().userid.value_or(""));
    std::weak_ptr<KQ_MainCenter2ViewController> weak = self();
    CityServer::post({kStatusOperation, form}, [weak](std::optional<std::string> body) {
        auto page = weak.lock();
        if (!page) return;
        // A reply without a readable count leaves the badge as it was.
        if (auto count = HomeReplies::statusRecordCount(body)) page->setBadgeForHeaderButtonTag(kMessageHeaderTag, *count);
    });
}

// A tag without a button is passed over.
void KQ_MainCenter2ViewController::setBadgeForHeaderButtonTag(int tag, long long count) {
    if (auto button = headerButton(tag)) ui::CountBadge::set(*button, count);
}

void KQ_MainCenter2ViewController::updateNotiUnreadCount() {
    std::weak_ptr<KQ_MainCenter2ViewController> weak = self();
    requestUnreadNotices(UserUtils::userInfo().userid.value_or(""), weak, [weak](const CityServerReply& reply) {
        auto page = weak.lock();
        const std::string unread = readUnreadNoticeCounts(reply).unread;
        // An empty text means there is no count to use, so the badge and the stored number are
        // left alone.
        if (!page || unread.empty()) return;
        // The badge shows the sum of both counts: 6 from updateBadgeConut and 2 notices give 8.
        page->notiUnreadConut_ = platform::Value(unread).integerValue();
        if (page->messageConutView_)
            ui::CountBadge::set(*page->messageConutView_, page->unreadMsgCount_ + page->notiUnreadConut_);
    });
}

// --- Header buttons ---

void KQ_MainCenter2ViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen, bool hideBottomBar) {
    if (!screen) return;
    auto navigation = navigationController();
    if (!navigation) {
        platform::logInfo("home page: no navigation controller to push on");
        return;
    }
    // Has to be set before the push. It is only switched on here: false leaves whatever the screen
    // has set for itself.
    if (hideBottomBar) screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

// The page may be the top screen itself or sit inside its parent or the frame, so those count too.
// For answers that arrive late, the log names what was dropped.
bool KQ_MainCenter2ViewController::topsItsStack(const char* what) const {
    auto navigation = navigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    // top is tested first, because a page without a parent or frame gives null there, and null
    // would equal a missing top.
    const bool tops = top && (top.get() == this || top == parentViewController() || top == mainVC_.lock());
    if (!tops) platform::logInfo(std::string("home page: not on top; ") + what + " dropped");
    return tops;
}

void KQ_MainCenter2ViewController::didTapHeaderButton(int tag) {
    auto& openers = ScreenOpeners::shared();
    switch (tag) {
    case 1: {
        // Handed over weakly, so the scanner can report back without keeping the page alive.
        std::weak_ptr<BikeCodeDelegate> delegate = self();
        pushScreen(ScreenOpeners::make(openers.bikeScanner, "Bike_BarScannerVC", std::string(kBikeTitle), delegate), true);
        break;
    }
    case 2: pushScreen(ScreenOpeners::make(openers.walletHome, "ZodOze_mainVC", std::string("云支付"), 1), true); break;
    case 3: {
        // Built at the first tap and reused afterwards; hideVPlaceholder just takes it off the
        // window.
        if (!vPlaceholder_) {
            vPlaceholder_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
            vPlaceholder_->setFrame(ui::Screen::main().bounds());
            vPlaceholder_->setBackgroundImage(ui::Image::named(kVPlaceholderImage), ui::ControlState::Normal);
            vPlaceholder_->setAccessibilityLabel(kVPlaceholderImage);
            vPlaceholder_->addTarget(self(), [this](ui::Control&) { hideVPlaceholder(); }, ui::ControlEvents::TouchUpInside);
        }
        auto windows = ui::Application::shared().windows();
        // Put on the application's first window instead of the page, so the picture covers the
        // bars as well.
        if (!windows.empty()) windows.front()->addSubview(vPlaceholder_);
        break;
    }
    case 4: pushScreen(ScreenOpeners::make(openers.messageCentre, "KQ_UpdateMineStateViewController"), true); break;
    default: break;
    }
}

void KQ_MainCenter2ViewController::hideVPlaceholder() {
    if (vPlaceholder_) vPlaceholder_->removeFromSuperview();
}

// The same screen as the side menu's first item, but pushed on the page's own navigation
// controller.
void KQ_MainCenter2ViewController::didTapAvatarButton() {
    pushScreen(ScreenOpeners::make(ScreenOpeners::shared().messageHome, "KQ_VMessageViewController"), false);
}

// Opens the same selection that requestScrollImageData brings up by itself when no region is
// stored.
void KQ_MainCenter2ViewController::didTapCityButton() {
    pushScreen(ScreenOpeners::make(ScreenOpeners::shared().citySelection, "KQ_CitySelectionViewController"), false);
}

void KQ_MainCenter2ViewController::renzhengClick() {
    pushScreen(ScreenOpeners::make(ScreenOpeners::shared().realName, "RZVC"), false);
}
