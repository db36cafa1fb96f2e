/*
 * Gives screens, search bars and the device a set of static helpers: a tap recogniser tied to the
 * keyboard notifications, timed and lasting HUDs, re-enabling of buttons, and a screen class
 * worked out from idiom, scale and height. The HUD builders follow one path: find a host view,
 * make a HUD for it, add it as a subview, show it, and for the timed ones schedule the hide at
 * once. What lives on between calls is the list of HUD entries, one per screen, and the keyboard
 * observers in the default notification center. The list has no lock and depends on callers
 * staying on the main thread.
 */
#include "app/common/screen_categories.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/device/device_info.h"
#include "platform/log/log.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

// --- DismissKeyboardCategory ---

namespace {

// Observers of the keyboard run on the main loop, whoever posts.
void onMain(std::function<void()> block) {
    // On the loop's own thread the block runs before onMain returns. From another thread it is
    // queued and runs later, so a block must own what it captures and not refer to the caller's
    // locals.
    auto& loop = platform::RunLoop::main();
    if (loop.isLoopThread())
        block();
    else
        loop.post(std::move(block));
}

}  // namespace

void DismissKeyboardCategory::setupForDismissKeyboard(const std::shared_ptr<ui::ViewController>& vc) {
    if (!vc) return;
    // The blocks below capture this weak pointer: a strong one, held by observers that stay
    // registered, would keep the screen alive for good.
    std::weak_ptr<ui::ViewController> weakVC = vc;
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
    recognizer->addTarget(vc, [weakVC](ui::GestureRecognizer&) {
        if (auto screen = weakVC.lock()) tapAnywhereToDismissKeyboard(*screen);
    });
    // Each call makes another recogniser and two more observers, so a second call for the same
    // screen would put two recognisers on its view at each keyboard show.
    auto& center = platform::NotificationCenter::defaultCenter();
    // Owned by the observers, which stay registered after the screen is gone.
    center.addObserver(recognizer.get(), ui::kKeyboardWillShowNotification,
                       [weakVC, recognizer](const platform::Notification&) {
                           onMain([weakVC, recognizer] {
                               // The screen is locked here, inside the block that may have been
                               // queued, because it can go away between the post and the run.
                               if (auto screen = weakVC.lock()) screen->view()->addGestureRecognizer(recognizer);
                           });
                       });
    center.addObserver(recognizer.get(), ui::kKeyboardWillHideNotification,
                       [weakVC, recognizer](const platform::Notification&) {
                           onMain([weakVC, recognizer] {
                               // Both observers share one recogniser, so this takes off the very
                               // object the show block put on.
                               if (auto screen = weakVC.lock()) screen->view()->removeGestureRecognizer(recognizer);
                           });
                       });
}

void DismissKeyboardCategory::tapAnywhereToDismissKeyboard(ui::ViewController& vc) {
    // A view that is not loaded has no editing to end, so the screen is then left as it is.
    if (auto view = vc.viewIfLoaded()) view->endEditing(true);
}

// --- HUDCategory ---

namespace {

// The activity hint each screen holds: the screen owns it in spirit, so the
// entry goes when the screen does (swept on every use).
struct HudEntry {
    // Compared as an address and not followed. A later screen can be given the same address, so
    // expired entries must be swept before any search by key.
    const ui::ViewController* key;
    // Tells when the screen has gone without keeping it alive.
    std::weak_ptr<const ui::Responder> owner;
    std::shared_ptr<ui::ProgressHUD> hud;
};

std::vector<HudEntry>& hudEntries() {
    static std::vector<HudEntry> entries;
    return entries;
}

void sweepHudEntries() {
    std::erase_if(hudEntries(), [](const HudEntry& e) { return e.owner.expired(); });
}

// The result can be null when neither source has a window, so the caller checks it.
std::shared_ptr<ui::View> hintWindow() {
    auto& app = ui::Application::shared();
    if (auto delegate = app.delegate())
        if (auto window = delegate->window()) return window;
    return app.frontmostNormalWindow();
}

}  // namespace

std::shared_ptr<ui::ProgressHUD> HUDCategory::showHint(const ui::ViewController& vc, const std::string& text) {
    return showHint(vc, text, 0);
}

std::shared_ptr<ui::ProgressHUD> HUDCategory::showHint(const ui::ViewController&, const std::string& text,
                                                       ui::Float yOffset) {
    auto window = hintWindow();
    if (!window) {
        platform::logWarning("showHint: no window to show the hint on");
        return nullptr;
    }
    auto hud = ui::ProgressHUD::forView(window);
    window->addSubview(hud);
    hud->setUserInteractionEnabled(false);
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->setLabelText(text);
    hud->setMargin(kHintMargin);
    // The tolerance is far smaller than the gap between neighbouring doubles near 568, so this
    // amounts to exact equality: 568 is tall, 568.5 and 667 are not.
    const bool tall = std::fabs(ui::Screen::main().bounds().height() - 568) < std::numeric_limits<double>::epsilon();
    // With a yOffset of -20 the hint sits at 180 on a 568-point screen and at 130 on others.
    hud->setYOffset((tall ? kHintOffsetTall : kHintOffsetOther) + yOffset);
    // Makes the hide scheduled below also take the HUD out of the window. Without it, spent hints
    // would pile up there as subviews.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->showAnimated(true);
    hud->hideAnimated(true, kHintDuration);
    return hud;
}

std::shared_ptr<ui::ProgressHUD> HUDCategory::showHudInView(const ui::ViewController& vc,
                                                            const std::shared_ptr<ui::View>& view,
                                                            const std::string& hint) {
    if (!view) return nullptr;
    auto hud = ui::ProgressHUD::forView(view);
    hud->setLabelText(hint);
    view->addSubview(hud);
    hud->showAnimated(true);

    // Sweeping comes before the search: a dead screen's entry at the same address would otherwise
    // be matched, keep its expired owner, and lose the new HUD at the next sweep.
    sweepHudEntries();
    auto owner = vc.weak_from_this();
    // A screen not owned by a shared pointer gives an empty weak pointer, and its entry would be
    // swept at the next use. The HUD is on view already, but hideHud cannot find it, so the caller
    // has to keep the returned pointer.
    if (owner.expired()) {
        platform::logWarning("showHudInView: the screen is not shared; its HUD is not kept");
        return hud;
    }
    auto& entries = hudEntries();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const HudEntry& e) { return e.key == &vc; });
    // A screen has one entry: the new HUD takes the old one's place, and hideHud acts on the new
    // one from then on.
    if (it != entries.end())
        it->hud = hud;
    else
        entries.push_back({&vc, owner, hud});
    return hud;
}

void HUDCategory::hideHud(const ui::ViewController& vc) {
    // The entry stays after the hide, so HUD() still returns the hidden HUD until it is replaced
    // or the screen goes.
    if (auto hud = HUD(vc)) hud->hideAnimated(true);
}

std::shared_ptr<ui::ProgressHUD> HUDCategory::HUD(const ui::ViewController& vc) {
    sweepHudEntries();
    for (const auto& e : hudEntries())
        if (e.key == &vc) return e.hud;
    return nullptr;
}

// --- ProgressViewAdd ---

namespace {

std::shared_ptr<ui::View> hudHost(const std::shared_ptr<ui::View>& view) {
    if (view) return view;
    return ui::Application::shared().keyWindow();
}

}  // namespace

std::shared_ptr<ui::ProgressHUD> ProgressViewAdd::show(const std::string& text, const std::string& icon,
                                                       const std::shared_ptr<ui::View>& view) {
    auto host = hudHost(view);
    if (!host) return nullptr;
    auto hud = ui::ProgressHUD::forView(host);
    host->addSubview(hud);
    hud->setLabelText(text);
    // The icon is a file name inside the bundle: "error.png" becomes
    // "ProgressHUD.bundle/error.png".
    hud->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named(std::string(kIconBundle) + icon)));
    hud->setMode(ui::ProgressHUDMode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->showAnimated(true);
    hud->hideAnimated(true, kIconDuration);
    return hud;
}

std::shared_ptr<ui::ProgressHUD> ProgressViewAdd::showError(const std::string& text,
                                                            const std::shared_ptr<ui::View>& view) {
    return show(text, "error.png", view);
}

std::shared_ptr<ui::ProgressHUD> ProgressViewAdd::showSuccess(const std::string& text,
                                                              const std::shared_ptr<ui::View>& view) {
    return show(text, "success.png", view);
}

// No hide is scheduled here, unlike in show(), so the caller needs the returned pointer to end it.
std::shared_ptr<ui::ProgressHUD> ProgressViewAdd::showMessag(const std::string& text,
                                                             const std::shared_ptr<ui::View>& view) {
    auto host = hudHost(view);
    if (!host) return nullptr;
    auto hud = ui::ProgressHUD::forView(host);
    host->addSubview(hud);
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(true);
    hud->showAnimated(true);
    return hud;
}

// --- SearchBarCancelFocus ---

void SearchBarCancelFocus::reGetCancelBtnFocus(ui::SearchBar& searchBar) {
    for (const auto& child : searchBar.subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(child)) button->setEnabled(true);
        // The walk goes two levels down; a button nested deeper keeps its state.
        for (const auto& grandChild : child->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(grandChild)) button->setEnabled(true);
    }
}

// --- DeviceResolutions ---

int DeviceResolutions::resolutionFor(bool isPhone, std::optional<ui::Float> scale, ui::Float heightPoints) {
    // For a tablet the presence of a scale decides alone; the height is not looked at.
    if (!isPhone) return scale ? kPadRetina : kPadStandard;
    if (!scale) return kPhoneSmall;
    // The limits are in pixels, not points: 480 points at scale 1 is 480, small; 480 at scale 2 is
    // 960, still retina; 568 at scale 2 is 1136, tall.
    const ui::Float pixels = heightPoints * *scale;
    if (pixels <= 480) return kPhoneSmall;
    if (pixels > 960) return kPhoneTall;
    return kPhoneRetina;
}

int DeviceResolutions::currentResolution() {
    // Every screen here reports a scale.
    const auto& screen = ui::Screen::main();
    return resolutionFor(isRunningOniPhone(), screen.scale(), screen.bounds().height());
}

// Holds for any phone above 960 pixels: 667 points at scale 2, which is 1334, counts too.
bool DeviceResolutions::isRunningOniPhone5() { return currentResolution() == kPhoneTall; }

bool DeviceResolutions::isRunningOniPhone() {
    // A device that reports no idiom counts as a phone.
    return platform::DeviceInfo::current().userInterfaceIdiom() != platform::UserInterfaceIdiom::Pad;
}

bool DeviceResolutions::isSystemVersioniOS8() {
    // Compared as a number, so 10 ranks above 8, which a comparison of texts would get the other
    // way round.
    return platform::DeviceInfo::versionNumber(platform::DeviceInfo::current().systemVersion()) >= 8.0;
}

bool DeviceResolutions::isAllowedNotification() {
    auto& app = ui::Application::shared();
    constexpr unsigned kinds = ui::kUserNotificationTypeBadge | ui::kUserNotificationTypeSound |
                               ui::kUserNotificationTypeAlert;
    // One of the three kinds is enough, and bits outside the mask do not count.
    if (isSystemVersioniOS8()) return (app.currentUserNotificationSettings() & kinds) != 0;
    return app.enabledRemoteNotificationTypes() != ui::kUserNotificationTypeNone;
}
