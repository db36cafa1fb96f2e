/*
 * Shows a coloured strip, a banner and a menu beneath them, and turns each menu choice into a call
 * on OlderModuleOpeners. viewDidLoad places the banner before the menu because the menu's position
 * is worked out from the banner's lower edge. Taps return through a weakly held callback to
 * didSelectedMenu, which tells the two menus apart by tag. The assistant's reply arrives in
 * finishLoadData and is passed on to the same openers object.
 */
#include "app/shell/kq_main_right_view_controller.h"

#include "app/shell/home/chat_filter_list.h"
#include "app/shell/home/kq_bloom_menu.h"
#include "app/shell/home/older_module_openers.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

namespace {

constexpr ui::Color kStripColor = ui::Color::rgb(71, 202, 189);
constexpr ui::Float kStatusBarHeight = 20;

}  // namespace

KQ_MainRightViewController::KQ_MainRightViewController() = default;
KQ_MainRightViewController::~KQ_MainRightViewController() = default;

// Built on first use, not in the constructor, because shared_from_this() works only once a
// shared_ptr owns the page.
OlderModuleOpeners& KQ_MainRightViewController::openers() {
    if (!openers_) {
        auto self = std::static_pointer_cast<KQ_MainRightViewController>(shared_from_this());
        openers_ = std::make_unique<OlderModuleOpeners>(self, self, false);
    }
    return *openers_;
}

void KQ_MainRightViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    const ui::Float W = ui::Screen::main().bounds().width();
    auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, W, kStatusBarHeight));
    strip->setBackgroundColor(kStripColor);
    view()->addSubview(strip);
    if (!bgImageView_) {
        auto banner = ui::Image::named("wxbanner.png");
        // Scales the banner to the screen width, less 20: a 750 x 400 image on a width of 375
        // gives 200 - 20 = 180, so it ends at 200. A missing image or zero width gives 0 and
        // avoids the division.
        const ui::Float height =
            banner && banner->size().width > 0 ? W * banner->size().height / banner->size().width - 20 : 0;
        bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, kStatusBarHeight, W, height));
        bgImageView_->setImage(banner);
    }
    view()->addSubview(bgImageView_);
    showMenu();
}

std::shared_ptr<KQ_BloomMenu> KQ_MainRightViewController::makeMenu(const std::string& listName, const ui::Rect& frame,
                                                                   int tag) {
    std::weak_ptr<KQ_MainRightViewController> weak = std::static_pointer_cast<KQ_MainRightViewController>(shared_from_this());
    return makeBloomMenu(listName, frame, tag, [weak](long long index, KQ_BloomMenu& menu) {
        if (auto page = weak.lock()) page->didSelectedMenu(index, menu);
    });
}

void KQ_MainRightViewController::showMenu() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float bannerBottom = bgImageView_ ? bgImageView_->frame().maxY() : kStatusBarHeight;
    auto menu = makeMenu("BloomMenuList", {0, bannerBottom, screen.width(), screen.height() - 108 - bannerBottom},
                         kMainMenuTag);
    // 540 on the lower screens, as the page always had it.
    const ui::Float G = screen.height() >= 568 ? 330 : 540;
    const ui::Float top = (screen.height() - 50 - bannerBottom - G) / 2 + bannerBottom;
    menu->show(std::static_pointer_cast<ui::ViewController>(shared_from_this()), {0, 0, screen.width(), top});
}

void KQ_MainRightViewController::showMenuItem() {
    auto menu = makeMenu("MenuItemList", ui::Rect::zero(), kSecondMenuTag);
    menu->addTapGestureRecognizer();
    menu->setBackgroundColor(ui::Color::rgb(238, 238, 238));
    const ui::Float height = bgImageView_ ? bgImageView_->frame().height() : 0;
    menu->show(std::static_pointer_cast<ui::ViewController>(shared_from_this()), {0, 0, 0, height});
}

// An index has meaning only together with the tag: 2 is showQnm in the main menu but showCsgj in
// the second. Indexes without a case do nothing.
void KQ_MainRightViewController::didSelectedMenu(long long index, KQ_BloomMenu& menu) {
    auto& o = openers();
    if (menu.tag() == kMainMenuTag) {
        switch (index) {
        case 0: o.showZK(); break;
        case 1: o.showZvq(); break;
        case 2: o.showQnm(); break;
        case 3: o.showZwt(); break;
        case 4: o.showTcg(); break;
        case 5: o.showHxtx(); break;
        case 6: o.showWdEt(); break;
        case 7: o.showCX(); break;
        case 8: o.showCsgj(); break;
        default: break;
        }
    } else if (menu.tag() == kSecondMenuTag) {
        switch (index) {
        case 0: o.showQyt(); break;
        case 1: o.showVsb(); break;
        case 2: o.showCsgj(); break;
        case 3: o.showHxtx(); break;
        case 4: o.showXv(); break;
        default: break;
        }
    }
}

void KQ_MainRightViewController::requestData() { openers().showCsgj(); }

void KQ_MainRightViewController::finishLoadData(std::optional<std::string> data, int action) {
    // Replies to other actions are ignored. A missing body is passed on as well, leaving that case
    // to the openers.
    if (action == OlderModuleOpeners::kAssistantAction) openers().assistantReplied(data);
}

void KQ_MainRightViewController::saveCurrentUser(const std::string& account) { ChatFilterList::save(account); }
