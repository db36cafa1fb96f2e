/*
 * Lays out a payment-password screen when its view loads and wires the six-box entry to the screen
 * itself. A complete entry arrives at the subclass's zodozePasswordCompleteWithPassword, which may
 * move on through pushNext.
 */
#include "app/wallet/password/yp_password_entry_vc.h"

#include "app/common/navigation_item_ex.h"
#include "app/wallet/wallet_style.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

YPPasswordEntryVC::YPPasswordEntryVC(std::string title, std::string prompt)
    : title_(std::move(title)), prompt_(std::move(prompt)) {}

void YPPasswordEntryVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(title_);
    auto me = sharedAs<YPPasswordEntryVC>();
    std::weak_ptr<YPPasswordEntryVC> weak = me;
    // The action holds the screen weakly, so the back button does not keep it alive.
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->backClick();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    const ui::Float width = ui::Screen::main().bounds().width();
    promptLabel_ = WalletStyle::label(ui::Rect(0, 18, width, 30), prompt_, 16, WalletStyle::kAccent);
    promptLabel_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(promptLabel_);
    passwordView_ = ZodOzePasswordView::initWithFrame(ZodOzePasswordView::screenFrame(width));
    // The view keeps its delegate weakly, so screen and entry view do not own each other.
    passwordView_->setDelegate(std::static_pointer_cast<ZodOzePasswordComplete>(me));
    view()->addSubview(passwordView_);
    passwordView_->YPPasswordTextF()->becomeFirstResponder();
}

void YPPasswordEntryVC::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    // What was typed does not outlast the screen's time on top.
    if (passwordView_) passwordView_->clear();
}

// Does nothing without a navigation controller or with a null screen, so callers can pass an
// opener's result unchecked.
void YPPasswordEntryVC::pushNext(const std::shared_ptr<ui::ViewController>& next) {
    if (auto navigation = navigationController(); navigation && next) navigation->pushViewController(next, true);
}
