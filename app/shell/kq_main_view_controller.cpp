/*
 * Builds a home page with a weather and city header above a pop-up module menu. viewDidLoad lays
 * out the header first, because the menu's position is measured from it. Each appearance then
 * fills in the stored city and requests the weather, whose reply showWeather writes into the
 * labels made in initView. Picks from the main and the second menu both arrive at didSelectedMenu,
 * which mostly hands them to the shared OlderModuleOpeners object, and finishLoadData passes that
 * object the assistant's reply. The weather and menu callbacks hold the page weakly.
 */
#include "app/shell/kq_main_view_controller.h"

#include "app/common/web_modles_vc.h"
#include "app/shell/home/hall_accounts.h"
#include "app/shell/home/home_replies.h"
#include "app/shell/home/kq_bloom_menu.h"
#include "app/shell/home/older_module_openers.h"
#include "platform/bundle/settings.h"
#include "platform/net/http_client.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

constexpr std::string_view kWeatherPath = "/web/server/weather/getWeather";
constexpr double kWeatherTimeout = 10;

std::shared_ptr<ui::Label> whiteLabel(const ui::Rect& frame, ui::Font font, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setTextColor(ui::Color::white());
    label->setFont(font);
    label->setText(text);
    return label;
}

}  // namespace

KQ_MainViewController::KQ_MainViewController() = default;
KQ_MainViewController::~KQ_MainViewController() = default;

OlderModuleOpeners& KQ_MainViewController::openers() {
    // Created at first use rather than in the constructor, where shared_from_this cannot yet give
    // an owner.
    if (!openers_) {
        auto self = std::static_pointer_cast<KQ_MainViewController>(shared_from_this());
        openers_ = std::make_unique<OlderModuleOpeners>(self, self, true);
    }
    return *openers_;
}

void KQ_MainViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    initView();
}

void KQ_MainViewController::initView() {
    const ui::Float W = ui::Screen::main().bounds().width();
    view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    auto background = ui::Image::named("topbg.png");
    // The header takes the picture's height, or 150 if the picture cannot be loaded. showMenu
    // later uses this height as the menu's top edge.
    const ui::Float height = background ? background->size().height : 150;
    auto header = std::make_shared<ui::ImageView>(ui::Rect(0, 0, W, height));
    header->setImage(background);
    // The position button sits inside this image view, so the view has to let touches through.
    header->setUserInteractionEnabled(true);
    header_ = header;
    view()->addSubview(header_);

    positionButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Leaves 10 points at the right edge: on a screen 375 wide the button runs from 285 to 365.
    positionButton_->setFrame({W - 90, 20, 80, 60});
    positionButton_->setImage(ui::Image::named("main_position"), ui::ControlState::Normal);
    positionButton_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
    positionButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    positionButton_->addTarget(std::static_pointer_cast<KQ_MainViewController>(shared_from_this()),
                               [this](ui::Control&) { positionAction(); }, ui::ControlEvents::TouchUpInside);
    header_->addSubview(positionButton_);

    // The "0°" texts are placeholders that stay until a weather reply has been read.
    tmpLabel_ = whiteLabel({20, 70, 80, 40}, ui::Font::boldSystemFont(30), "0°");
    header_->addSubview(tmpLabel_);
    auto bar = std::make_shared<ui::View>(ui::Rect(100, 70, 3, 40));
    bar->setBackgroundColor(ui::Color::white());
    header_->addSubview(bar);
    // The low and high rows share the 40 points beside the bar, 20 each. A 10-point icon is
    // centred in its row, so it starts 5 below the label: 75 against 70, and 95 against 90.
    auto low = std::make_shared<ui::ImageView>(ui::Rect(110, 75, 10, 10));
    low->setImage(ui::Image::named("zuidi"));
    header_->addSubview(low);
    tmpMinLabel_ = whiteLabel({124, 70, 50, 20}, ui::Font::systemFont(14), "0°");
    header_->addSubview(tmpMinLabel_);
    auto high = std::make_shared<ui::ImageView>(ui::Rect(110, 95, 10, 10));
    high->setImage(ui::Image::named("zuigao"));
    header_->addSubview(high);
    tmpMaxLabel_ = whiteLabel({124, 90, 50, 20}, ui::Font::systemFont(14), "0°");
    header_->addSubview(tmpMaxLabel_);
    tmpImgView_ = std::make_shared<ui::ImageView>(ui::Rect(180, 60, 40, 40));
    // Weather pictures are named after the condition text itself, which is how showWeather finds
    // the one to show.
    tmpImgView_->setImage(ui::Image::named("晴"));
    header_->addSubview(tmpImgView_);
    weatherLabel_ = whiteLabel({150, 100, 100, 40}, ui::Font::boldSystemFont(20), "");
    weatherLabel_->setTextAlignment(ui::TextAlignment::Center);
    // A long condition is shrunk to fit the 100-point label.
    weatherLabel_->setAdjustsFontSizeToFitWidth(true);
    header_->addSubview(weatherLabel_);

    // Has to follow the creation of header_, whose height it reads.
    showMenu();
    doLoad();
}

void KQ_MainViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Needed on each return, because positionAction, showZXC and the first menu item show the bar
    // before leaving.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    auto& defaults = platform::UserDefaults::standard();
    // A stored city name is kept; the hall's city is used only when there is none. If the hall has
    // no city either, the button's title stays empty.
    if (defaults.stringForKey("posName").value_or("").empty())
        if (auto city = HallAccounts::city()) {
            // Code and name are stored together, since the check above looks at the name alone.
            defaults.setString("pos", city->code);
            defaults.setString("posName", city->name);
        }
    positionButton_->setTitle(defaults.stringForKey("posName").value_or(""), ui::ControlState::Normal);
    requestWeather();
}

void KQ_MainViewController::positionAction() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(false, false);
    auto chooser = ScreenOpeners::make(ScreenOpeners::shared().citySelection, "KQ_CitySelectionViewController");
    // The opener may yield no screen, and then nothing is pushed.
    if (chooser) navigation->pushViewController(chooser, true);
}

void KQ_MainViewController::requestWeather() {
    auto request = platform::HttpRequest::postRaw(
        platform::Settings::shared().string(WebModlesVC::kWebServerSetting) + std::string(kWeatherPath), "");
    request.timeoutSeconds = kWeatherTimeout;
    // The reply may come after the page has gone, in which case it is dropped.
    std::weak_ptr<KQ_MainViewController> weak = std::static_pointer_cast<KQ_MainViewController>(shared_from_this());
    platform::HttpClient::shared().send(std::move(request), [weak](platform::HttpResult result) {
        auto page = weak.lock();
        // On a failed request the values already shown stay in place.
        if (page && result.ok()) page->showWeather(result.response->body);
    });
}

void KQ_MainViewController::showWeather(const std::string& body) {
    auto root = platform::Value::parseJSON(body);
    // A body that is not a JSON object leaves the labels unchanged.
    if (!root || !root->isObject()) return;
    const platform::Value& list = (*root)["HeWeather data service 3.0"];
    // Guards the index below: with no entries, count less one would not be a valid position.
    if (list.count() == 0) return;
    // Uses the last entry, so index 2 out of three. Its first forecast day supplies the low and
    // high temperatures.
    const platform::Value& last = list[list.count() - 1];
    const platform::Value& now = last["now"];
    const platform::Value& today = last["daily_forecast"][0];
    // A "tmp" of 21 is shown as "21°".
    tmpLabel_->setText(now["tmp"].description() + "°");
    const std::string condition = now["cond"]["txt"].stringValue();
    weatherLabel_->setText(condition);
    tmpMinLabel_->setText(today["tmp"]["min"].description() + "°");
    tmpMaxLabel_->setText(today["tmp"]["max"].description() + "°");
    // The condition comes from the server, so it is used as a picture name only if
    // isPlainPictureName accepts it. Otherwise the picture is cleared, so that an earlier one does
    // not stay beside the new text.
    tmpImgView_->setImage(HomeReplies::isPlainPictureName(condition) ? ui::Image::named(condition) : nullptr);
}

void KQ_MainViewController::doLoad() {
    // The storage bucket counts the fetch; the bytes are not used.
    const std::string base = platform::Settings::shared().string(kBucketSetting);
    // Without a configured bucket no request is sent. The path below starts with its own slash, so
    // the setting should not end in one.
    if (base.empty()) return;
    platform::HttpClient::shared().send(platform::HttpRequest::get(base + "/report/ios.png"), [](platform::HttpResult) {});
}

std::shared_ptr<KQ_BloomMenu> KQ_MainViewController::makeMenu(const std::string& listName, const ui::Rect& frame, int tag) {
    std::weak_ptr<KQ_MainViewController> weak = std::static_pointer_cast<KQ_MainViewController>(shared_from_this());
    // Both menus report through this handler, and a pick made after the page has gone does
    // nothing.
    return makeBloomMenu(listName, frame, tag, [weak](long long index, KQ_BloomMenu& menu) {
        if (auto page = weak.lock()) page->didSelectedMenu(index, menu);
    });
}

void KQ_MainViewController::showMenu() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float top = header_->frame().height();
    // The menu fills the space below the header less 108 points at the bottom. On a 375 by 667
    // screen with a header of 150, it starts at 150 and is 667 - 108 - 150 = 409 high.
    auto menu = makeMenu("BloomMenuList", {0, top, screen.width(), screen.height() - 108 - top}, kMainMenuTag);
    menu->show(std::static_pointer_cast<ui::ViewController>(shared_from_this()), {0, 0, screen.width(), top});
}

void KQ_MainViewController::showMenuItem() {
    // Made with an empty frame, unlike the main menu; only the header's height is passed on when
    // it is shown.
    auto menu = makeMenu("MenuItemList", ui::Rect::zero(), kSecondMenuTag);
    menu->addTapGestureRecognizer();
    menu->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    menu->show(std::static_pointer_cast<ui::ViewController>(shared_from_this()), {0, 0, 0, header_->frame().height()});
}

void KQ_MainViewController::showZXC() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(false, false);
    auto bike = ScreenOpeners::make(ScreenOpeners::shared().bikeMain, "BikeMainVC");
    if (!bike) return;
    // Set before the push, because navigation controllers read this flag when the screen is
    // pushed.
    bike->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(bike, true);
}

void KQ_MainViewController::didSelectedMenu(long long index, KQ_BloomMenu& menu) {
    auto& o = openers();
    // The same index means different modules in the two menus: 1 runs showZwt from the main menu
    // and showQyt from the second. The cases must therefore keep the order of the items in
    // "BloomMenuList" and "MenuItemList".
    if (menu.tag() == kMainMenuTag) {
        switch (index) {
        case 0:
            if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
            // The conversation page belongs to the delegate, so if that has gone only the
            // navigation bar changes.
            if (auto d = delegate_.lock()) d->switchConversation();
            break;
        case 1: o.showZwt(); break;
        case 2: o.showYun(); break;
        case 3: o.showTcg(); break;
        case 4: o.showZvq(); break;
        case 5: o.showQnm(); break;
        case 6: o.showWdEt(); break;
        case 7: showZXC(); break;
        case 8:
            // The second menu opens on this same page, so the bar is kept hidden instead of being
            // shown for a pushed screen.
            if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
            showMenuItem();
            break;
        default: break;
        }
    } else if (menu.tag() == kSecondMenuTag) {
        switch (index) {
        case 0: o.showCX(); break;
        case 1: o.showQyt(); break;
        case 2: o.showVsb(); break;
        case 3: o.showCsgj(); break;
        case 4: o.showHxtx(); break;
        case 5: o.showXv(); break;
        default: break;
        }
    }
}

void KQ_MainViewController::finishLoadData(std::optional<std::string> data, int action) {
    // Replies to other actions are ignored. The data may be absent and is passed on as it came.
    if (action == OlderModuleOpeners::kAssistantAction) openers().assistantReplied(data);
}
