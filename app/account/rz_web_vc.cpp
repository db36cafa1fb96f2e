/*
 * Shows a given HTML text in a web view and sends the back button through the page's history
 * before leaving the screen.
 */
#include "app/account/rz_web_vc.h"

#include "app/common/navigation_item_ex.h"
#include "platform/ui/screen.h"
#include "platform/ui/web_view.h"

RZWebVC::RZWebVC() = default;
RZWebVC::~RZWebVC() = default;

void RZWebVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("实名认证");
    auto me = sharedAs<RZWebVC>();
    std::weak_ptr<RZWebVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->goBack();
    });
    const ui::Rect screen = ui::Screen::main().bounds();
    webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    view()->addSubview(webView_);
    // No base address: relative references in the text resolve nowhere.
    webView_->loadHTMLString(urlStr_, std::nullopt);
}

void RZWebVC::goBack() {
    // The web view is null until viewDidLoad has run; a call before that goes straight to back().
    if (webView_ && webView_->canGoBack()) {
        webView_->goBack();
        return;
    }
    back();
}
