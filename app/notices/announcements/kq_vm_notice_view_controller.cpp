/*
 * Shows a page of the web server in a full-width web view under a back button. Loading the view
 * sets up the title and button, then creates the web view and starts its only request.
 */
#include "app/notices/announcements/kq_vm_notice_view_controller.h"

#include "app/common/navigation_item_ex.h"
#include "app/common/web_modles_vc.h"
#include "platform/bundle/settings.h"
#include "platform/ui/screen.h"
#include "platform/ui/url_request.h"
#include "platform/ui/web_view.h"

KQ_VMNoticeViewController::KQ_VMNoticeViewController() = default;

std::string KQ_VMNoticeViewController::pageAddress() {
    // The parts are joined without a separator; the slash comes from the start of kPagePath.
    return platform::Settings::shared().string(WebModlesVC::kWebServerSetting) + kPagePath;
}

void KQ_VMNoticeViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("Vimbo公告");
    // The button's action holds the screen weakly, so it does not keep the screen alive.
    std::weak_ptr<KQ_VMNoticeViewController> weak = sharedAs<KQ_VMNoticeViewController>();
    UINavigationItemEx::setBackButtonOn(*this, self(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    initView();
}

void KQ_VMNoticeViewController::initView() {
    const auto screen = ui::Screen::main().bounds();
    // The 64 points are left for the bars: a screen 667 high gives a web view of 603.
    webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    view()->addSubview(webView_);
    webView_->loadRequest(ui::UrlRequest(pageAddress()));
}
