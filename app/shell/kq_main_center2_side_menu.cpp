// The home page's side menu of twelve city services: its mask and panel,
// opening and closing, and the openers of its items (the hall of the
// user's region, the web modules, the city assistant's chat).
#include "app/hall/hall_server.h"
#include "app/shell/home/chat_filter_list.h"
#include "app/shell/home/city_modules.h"
#include "app/shell/home/hall_accounts.h"
#include "app/shell/home/home_replies.h"
#include "app/shell/home/side_custom_view.h"
#include "app/shell/kq_main_center2_view_controller.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "platform/log/log.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }

}  // namespace

// The menu can be closed in several ways, and each leaves a different trace: hideSlideView moves
// the panel to x = W and fades the mask, closeWithArrow shrinks the panel to no width, and
// handleSideItem just sets the mask's alpha to 0. The mask must also be in a window to count as
// shown.
bool KQ_MainCenter2ViewController::isSideViewShown() const {
    return maskView_ && maskView_->alpha() > 0 && maskView_->window() && blackView_ &&
           blackView_->frame().minX() < screenWidth() && blackView_->frame().width() > 0;
}

void KQ_MainCenter2ViewController::showSideView() {
    const ui::Float W = screenWidth();
    const ui::Float height = view()->bounds().height();
    // The first opening builds the views and slides them in itself; later ones reuse them.
    if (!maskView_) {
        creatMaskView();
        return;
    }
    // Puts the panel back at its starting place before the slide. closeWithArrow leaves it with
    // width 0, and handleSideItem leaves it open under an invisible mask, so neither could slide
    // in properly. With W = 320 it moves from x = 320 to 64 and is 256 wide.
    blackView_->setFrame({W, 0, W * 4 / 5, height});
    auto mask = maskView_;
    auto panel = blackView_;
    ui::View::animate(kMenuSlide, [mask, panel, W, height] {
        mask->setAlpha(1);
        panel->setFrame({W / 5, 0, W * 4 / 5, height});
    });
}

// The mask goes on the key window and not on the page's view, so it also covers the bars around
// the page. The panel is a child of the mask, which is why the mask's alpha is enough to hide
// both.
void KQ_MainCenter2ViewController::creatMaskView() {
    const ui::Float W = screenWidth();
    const ui::Float height = view()->bounds().height();
    maskView_ = std::make_shared<ui::View>(ui::Rect(0, 0, W, height));
    maskView_->setBackgroundColor(ui::Color::white().withAlpha(0.4));
    maskView_->setAccessibilityLabel("side menu mask");
    blackView_ = std::make_shared<SideCustomView>(ui::Rect(W, 0, W * 4 / 5, height));
    blackView_->setBackgroundColor(ui::Color::black());
    blackView_->setAlpha(0.8);
    // The page owns the panel and the panel holds this callback, so a strong reference would keep
    // the page alive in a circle. The tap action below uses the same weak pointer.
    std::weak_ptr<KQ_MainCenter2ViewController> weak = self();
    blackView_->items(kMenuItems, [weak](int tag) {
        if (auto page = weak.lock()) page->handleSideItem(tag);
    });
    maskView_->addSubview(blackView_);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([weak](ui::GestureRecognizer& recognizer) {
        auto page = weak.lock();
        if (!page) return;
        // A tap on the panel belongs to the panel.
        const ui::Point at = recognizer.locationInView(page->maskView_.get());
        if (page->blackView_->frame().contains(at)) return;
        page->tapHandleAction();
    });
    maskView_->addGestureRecognizer(tap);
    if (auto window = ui::Application::shared().keyWindow()) window->addSubview(maskView_);
    auto panel = blackView_;
    // This first slide has its own duration and moves just the panel; the mask isn't faded in.
    ui::View::animate(kFirstMenuSlide, [panel, W, height] { panel->setFrame({W / 5, 0, W * 4 / 5, height}); });
}

void KQ_MainCenter2ViewController::tapHandleAction() { hideSlideView(); }

// The frame is told first, even if the menu was never built. The panel keeps its full width while
// it slides out to the right.
void KQ_MainCenter2ViewController::hideSlideView() {
    if (auto frame = mainVC_.lock()) frame->didTapIndex();
    if (!maskView_) return;
    const ui::Float W = screenWidth();
    const ui::Float height = view()->bounds().height();
    auto mask = maskView_;
    auto panel = blackView_;
    ui::View::animate(kMenuSlide, [mask, panel, W, height] {
        mask->setAlpha(0);
        panel->setFrame({W, 0, W * 4 / 5, height});
    });
}

// Closes in two steps: the panel shrinks into the right edge, and the mask starts to fade when
// that has finished, so the whole takes twice kMenuSlide. The frame isn't told here, unlike in
// hideSlideView. Both views must exist already.
void KQ_MainCenter2ViewController::closeWithArrow() {
    const ui::Float W = screenWidth();
    const ui::Float height = view()->bounds().height();
    auto mask = maskView_;
    auto panel = blackView_;
    ui::View::animate(
        kMenuSlide, [panel, W, height] { panel->setFrame({W, 0, 0, height}); },
        [mask](bool) { ui::View::animate(kMenuSlide, [mask] { mask->setAlpha(0); }); });
}

void KQ_MainCenter2ViewController::handleSideItem(int tag) {
    // The tag one past the last item belongs to the arrow that closes the menu.
    if (tag == SideCustomView::kFirstTag + kMenuItems) {
        closeWithArrow();
        return;
    }
    // Hidden at once, without animation: the mask lies on the window and would otherwise stay over
    // the screen about to be pushed.
    if (maskView_) maskView_->setAlpha(0);
    auto& openers = ScreenOpeners::shared();
    switch (tag - SideCustomView::kFirstTag) {
    case 0: framePush(ScreenOpeners::make(openers.messageHome, "KQ_VMessageViewController"), false); break;
    case 1: showZwt(); break;
    case 2: showHxtx(); break;
    case 3: showZvq(); break;
    case 4: showWebModule(CityModules::myEday()); break;
    case 5: framePush(ScreenOpeners::make(openers.photoConsultation, "VmViewController"), false); break;
    case 6: showWebModule(CityModules::tongcg()); break;
    case 7: showYun(); break;
    case 8: showWebModule(CityModules::quenmar()); break;
    case 9: showAlx(); break;
    case 10: requestAssistant(); break;
    case 11: showWebModule(CityModules::inquiry()); break;
    default: break;
    }
}

// Shows the page's bar first when asked, then lets the frame hide it again
// and push the screen on its own navigation controller.
void KQ_MainCenter2ViewController::framePush(const std::shared_ptr<ui::ViewController>& screen, bool showBarFirst) {
    // An opener may give no screen; then neither the bar nor the frame is touched.
    if (!screen) return;
    if (showBarFirst)
        if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    auto frame = mainVC_.lock();
    if (!frame) {
        platform::logInfo("home page: no logged-in frame to push on");
        return;
    }
    frame->pushViewController(screen, false);
}

// Chooses the hall's account by the stored region code. A row for the region wins, then the
// account chosen earlier, then the city's. After a region with a row for account A, a region
// without one therefore opens A again, not the city's hall.
void KQ_MainCenter2ViewController::showZwt() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("type", "type");
    const long long code = platform::Value(defaults.stringForKey("pos").value_or("")).integerValue();
    if (auto account = HallAccounts::accountFor(code)) {
        chatter_ = *account;
    } else if (!chatter_) {
        // No row and no earlier choice: the city's hall.
        if (auto city = HallAccounts::city()) chatter_ = city->account;
    }
    auto hall = ScreenOpeners::make(ScreenOpeners::shared().hallScreen, "KQ_ZWTMainViewController",
                                    chatter_.value_or(""), false);
    if (!hall) return;
    // framePush doesn't deal with the bottom bar, so it is set on the screen before the push.
    hall->setHidesBottomBarWhenPushed(true);
    framePush(hall, true);
}

// Goes through pushScreen and so onto the page's own navigation controller, not the frame's.
void KQ_MainCenter2ViewController::showHxtx() {
    pushScreen(ScreenOpeners::make(ScreenOpeners::shared().trafficHome, "ZKOldhomePageViewController"), false);
}

void KQ_MainCenter2ViewController::showZvq() {
    auto school = ScreenOpeners::make(ScreenOpeners::shared().school, "PommetVC");
    // The title is set on the screen right below, so a missing screen has to be caught here and
    // not left to framePush.
    if (!school) return;
    school->setTitle("Pommet");
    framePush(school, true);
}

// Shared by four menu items, which differ just in the module they pass.
void KQ_MainCenter2ViewController::showWebModule(const ScreenOpeners::WebModule& module) {
    auto web = ScreenOpeners::make(ScreenOpeners::shared().webModule, "WebModlesVC", module);
    if (!web) return;
    web->setHidesBottomBarWhenPushed(true);
    framePush(web, true);
}

// Opens the same wallet screen, with the same arguments, as the second header button, but on the
// frame and with the bar shown first.
void KQ_MainCenter2ViewController::showYun() {
    auto wallet = ScreenOpeners::make(ScreenOpeners::shared().walletHome, "ZodOze_mainVC", std::string("云支付"), 1);
    if (!wallet) return;
    wallet->setHidesBottomBarWhenPushed(true);
    framePush(wallet, true);
}

void KQ_MainCenter2ViewController::showAlx() {
    framePush(ScreenOpeners::make(ScreenOpeners::shared().travel, "LXMainVC"), true);
}

// Only sends the request. The answer comes back through finishLoadData under kAssistantAction,
// which hands it to openAssistant.
void KQ_MainCenter2ViewController::requestAssistant() {
    const std::string pos = platform::UserDefaults::standard().stringForKey("pos").value_or("");
    const std::string body = HallBody().add("pos", pos).add("depId", "").add("mark", 2).text();
    HallServer::send(kAssistantOperation, body, self(), kAssistantAction);
}

void KQ_MainCenter2ViewController::openAssistant(const std::optional<std::string>& body) {
    auto account = HomeReplies::assistantAccount(body);
    if (!account) return;
    // Saved before the check below, so the account is kept even when the chat isn't opened.
    ChatFilterList::save(*account);
    // The answer may arrive after the user has moved on to another screen; the chat is then
    // dropped instead of being pushed over it.
    if (!topsItsStack("the city assistant's chat")) return;
    ScreenOpeners::ChatOpening opening;
    opening.chatter = *account;
    opening.isHideenInfo = opening.isFromCSGJ = opening.isPingjia = true;
    opening.title = kAssistantTitle;
    auto chat = ScreenOpeners::make(ScreenOpeners::shared().chatScreen, "KQ_ChatViewController", opening);
    if (!chat) return;
    chat->setTitle(kAssistantTitle);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    pushScreen(chat, true);
}
